#pragma once

#include <QByteArray>
#include <QList>

#include <pthread.h>

// Tells, without a system call per question, whether anything in a few
// folders may have changed: an entry made, removed, renamed, written or
// changed, or a folder itself moved or removed.
//
// The kernel notes each such change and at once sends SIGIO to the thread
// that set up the watch. A change that thread makes itself is known when the
// call that made it returns; one made by another thread or program is known
// as soon as that signal reaches the thread, which is before any call of its
// that waits for the other (a finished process, a lock) returns.
//
// The count of notices is shared by the whole program: a change in any
// watched folder, or a SIGIO from anywhere else, counts for every watch, and
// costs a look at the files where none was needed.
//
// Set up, ask and settle a watch on one thread. Not watching (no such
// folder, no inotify, SIGIO blocked on the thread, another thread asking)
// means nothing can be assumed unchanged.
class FolderWatch
{
public:
    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    // Watches these folders, as the file system names them, on the calling
    // thread; an earlier watch ends. False, and nothing watched, when one of
    // them cannot be watched.
    bool watch(const QList<QByteArray> &folders);
    void stop();
    // Watching, and asked on the thread that set the watch up.
    bool isWatching() const { return m_fd >= 0 && pthread_equal(m_thread, pthread_self()); }

    // Grows with every notice. Read it before looking at the files: when it
    // is the same later, nothing watched has changed since that look.
    static quint64 notices();

    // Reads what the kernel has noted for this watch, so that it does not
    // pile up; a watched folder that is gone, or moved away from its name,
    // ends the watch.
    void settle();

private:
    int m_fd = -1;
    pthread_t m_thread = {};
};
