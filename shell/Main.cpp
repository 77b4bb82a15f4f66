#include "shell/Main.h"

#include "shell/StartPhases.h"

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

std::unique_ptr<Lindora1> Main(Lindora11 &module, Lindora1Services services)
{
    module.reset();
    auto window = std::make_unique<Lindora1>(module, std::move(services));
    markStartPhase("window built");
    markFirstPaint(window.get());
    window->load();
    markStartPhase("window loaded");
    // Restored, the window sits in the middle of the screen.
    if (const QScreen *screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->showMaximized();
    return window;
}

namespace {
int terminatePipe[2] = {-1, -1};
bool terminateSeen = false;

void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(terminatePipe[1], &byte, 1);
}
} // namespace

bool terminateRequested()
{
    return terminateSeen;
}

void installTerminateHandler()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminatePipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(terminatePipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(terminatePipe[0], &byte, 1);
        notifier->setEnabled(false);
        terminateSeen = true;
        QApplication::closeAllWindows();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
