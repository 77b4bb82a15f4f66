#include "ui/StartWarmUp.h"

#include "ui/Command.h"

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
