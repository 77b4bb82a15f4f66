#include "shell/Main.h"

#include "shell/StartPhases.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Ends a wait once the window it watches has painted itself, or has closed.
class PaintWait : public QObject
{
public:
    PaintWait(QWidget &window, QEventLoop &loop)
        : m_loop(loop)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            markStartPhase("first paint");
        if (event->type() == QEvent::Paint || event->type() == QEvent::Close)
            // What was painted reaches the screen once this event is done.
            QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        return false;
    }

private:
    QEventLoop &m_loop;
};

// Shows the window maximised and lets it reach the screen and paint itself
// once. The learner's input waits meanwhile: it reaches the window once the
// load sequence has ended. A display that never paints it is given up on
// after a second.
void showAndPaint(Lindora1 &window)
{
    // Restored, the window sits in the middle of the screen.
    if (const QScreen *screen = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.showMaximized();
    markStartPhase("window shown");
    QEventLoop loop;
    const PaintWait wait(window, loop);
    QTimer::singleShot(std::chrono::seconds(1), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    markStartPhase("painted");
}

} // namespace

std::unique_ptr<Lindora1> Main(Lindora11 &module, Lindora1Services services)
{
    module.reset();
    auto window = std::make_unique<Lindora1>(module, std::move(services));
    markStartPhase("window built");
    window->load([w = window.get()] { showAndPaint(*w); });
    markStartPhase("window loaded");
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
