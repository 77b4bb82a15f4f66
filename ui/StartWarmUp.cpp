/*
 * Runs slow font and picture look-ups on worker threads, which are joined before their owners go
 * away.
 */
#include "ui/StartWarmUp.h"

#include "ui/Command.h"
#include "ui/Fonts.h"

#include <QFontDatabase>

StartWarmUp::StartWarmUp()
    : m_fonts([] { QFontDatabase::families(); })
    , m_looks([] { Command::lookStrip(0); })
{
}

StartWarmUp::~StartWarmUp()
{
    m_fonts.join();
    m_looks.join();
}

CaptionFaceWarmUp::CaptionFaceWarmUp(const QString &fontsFolder)
    : m_faces([fontsFolder] { addCaptionFaces(fontsFolder); })
{
}

CaptionFaceWarmUp::~CaptionFaceWarmUp()
{
    wait();
}

void CaptionFaceWarmUp::wait()
{
    // A thread can be joined once only; this check lets the destructor follow an earlier wait().
    if (m_faces.joinable())
        m_faces.join();
}
