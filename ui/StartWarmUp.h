#pragma once

#include <thread>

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
