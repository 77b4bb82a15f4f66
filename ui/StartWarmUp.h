#pragma once

#include <QString>

#include <thread>

// The caption faces added to the font list (see addCaptionFaces) on a worker
// thread, which reads the system's font configuration on the way. It needs no
// application object: made first thing in main(), it is done by the time the
// application object is. wait() before the first font is looked up.
class CaptionFaceWarmUp
{
public:
    explicit CaptionFaceWarmUp(const QString &fontsFolder);
    ~CaptionFaceWarmUp();
    CaptionFaceWarmUp(const CaptionFaceWarmUp &) = delete;
    CaptionFaceWarmUp &operator=(const CaptionFaceWarmUp &) = delete;

    void wait();

private:
    std::thread m_faces;
};

// Work the window's first controls would otherwise wait for, done on worker
// threads while start-up goes on: the system's list of fonts (shared by all
// threads), and the first button look, whose reading also looks through the
// picture readers installed here. Made once the application object exists;
// waits for its workers when destroyed.
class StartWarmUp
{
public:
    StartWarmUp();
    ~StartWarmUp();
    StartWarmUp(const StartWarmUp &) = delete;
    StartWarmUp &operator=(const StartWarmUp &) = delete;

private:
    std::thread m_fonts;
    std::thread m_looks;
};
