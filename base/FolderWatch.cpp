/*
 * Turns inotify events into a program-wide count that a signal handler raises. Setting up a watch
 * opens a non-blocking inotify descriptor, adds the folders to it and has the kernel send SIGIO to
 * the calling thread. The handler only counts and passes the signal on to an earlier handler.
 * Callers compare two readings of the count; settling empties the event queue and leaves the count
 * alone.
 */
#include "base/FolderWatch.h"

#include "base/Log.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
std::atomic<quint64> noticeCount{0};
static_assert(std::atomic<quint64>::is_always_lock_free, "the signal handler counts without a lock");

struct sigaction previousAction = {};

void countNotice(int signal, siginfo_t *info, void *context)
{
    noticeCount.fetch_add(1, std::memory_order_relaxed);
    // Whoever handled SIGIO before still gets it.
    if (previousAction.sa_handler == SIG_DFL || previousAction.sa_handler == SIG_IGN)
        return;
    if (previousAction.sa_flags & SA_SIGINFO)
        previousAction.sa_sigaction(signal, info, context);
    else
        previousAction.sa_handler(signal);
}

// The handler is installed once for the whole program. The outcome is kept, so after a failure
// later calls return false without another attempt.
bool installHandler()
{
    static bool installed = false;
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action = {};
        action.sa_sigaction = countNotice;
        // Calls the signal interrupts are started again where they can be.
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        installed = sigaction(SIGIO, &action, &previousAction) == 0;
        if (!installed)
            qCWarning(lcBase) << "no handler for SIGIO:" << strerror(errno);
    });
    return installed;
}

constexpr uint32_t Changes = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE
    | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
} // namespace

FolderWatch::~FolderWatch()
{
    stop();
}

quint64 FolderWatch::notices()
{
    return noticeCount.load(std::memory_order_acquire);
}

bool FolderWatch::watch(const QList<QByteArray> &folders)
{
    stop();
    sigset_t blocked;
    // With a null set this only reads the thread's mask. A blocked SIGIO would stay pending and
    // the count would stand still although files had changed.
    if (pthread_sigmask(SIG_BLOCK, nullptr, &blocked) != 0 || sigismember(&blocked, SIGIO)) {
        qCInfo(lcBase) << "folders not watched: SIGIO is blocked on this thread";
        return false;
    }
    if (!installHandler())
        return false;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        qCInfo(lcBase) << "folders not watched:" << strerror(errno);
        return false;
    }
    for (const QByteArray &folder : folders) {
        // One folder that cannot be watched fails the whole set; closing the descriptor also drops
        // the watches already added. IN_ONLYDIR makes a path that is not a folder fail here.
        if (inotify_add_watch(fd, folder.constData(), Changes) < 0) {
            qCInfo(lcBase) << "folder" << folder << "not watched:" << strerror(errno);
            close(fd);
            return false;
        }
    }
    // Each change sends SIGIO to this thread as the kernel notes it.
    const f_owner_ex owner = {F_OWNER_TID, gettid()};
    const int flags = fcntl(fd, F_GETFL);
    // The owner is set before O_ASYNC turns the signals on, so they go to this thread from the
    // first one.
    if (fcntl(fd, F_SETOWN_EX, &owner) != 0 || flags < 0 || fcntl(fd, F_SETFL, flags | O_ASYNC) != 0) {
        qCInfo(lcBase) << "folders not watched: no signal for changes:" << strerror(errno);
        close(fd);
        return false;
    }
    // The members are set only after every step has worked, so a failed call leaves the object not
    // watching.
    m_fd = fd;
    m_thread = pthread_self();
    return true;
}

void FolderWatch::stop()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

void FolderWatch::settle()
{
    if (m_fd < 0)
        return;
    alignas(inotify_event) char buffer[4096];
    bool gone = false;
    for (;;) {
        const ssize_t read = ::read(m_fd, buffer, sizeof buffer);
        if (read < 0 && errno == EINTR)
            continue;
        // The descriptor does not block: an empty queue gives an error here and ends the loop.
        if (read <= 0)
            break;
        for (ssize_t at = 0; at < read;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // The folder removed, its file system unmounted or the folder
            // moved: the watch no longer follows the folder's name.
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT))
                gone = true;
            // Events vary in length: a 16-byte header, then a padded name of len bytes. With len
            // 16 the next event starts 32 bytes on.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    // Acted on only after the loop, because stop() closes the descriptor the loop reads from.
    if (gone) {
        qCInfo(lcBase) << "a watched folder is gone or moved: no longer watched";
        stop();
    }
}
