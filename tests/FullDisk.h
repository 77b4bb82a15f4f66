#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// A really full file system for tests: a small tmpfs mounted in a mount
// namespace of this process alone, so nothing outside the test sees it and it
// goes with the process. As root the namespace is made directly; otherwise an
// unprivileged user namespace is tried (as `unshare -rm` does). The process
// must still be single-threaded the first time.
namespace FullDisk {

inline bool writeText(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// Enters a private mount namespace once; empty on success, else why not.
inline QString enterNamespace()
{
    static QString reason = [] {
        if (::geteuid() != 0) {
            const QByteArray uid = QByteArray::number(::geteuid());
            const QByteArray gid = QByteArray::number(::getegid());
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return QStringLiteral("no unprivileged user namespace: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
            if (!writeText("/proc/self/setgroups", "deny") || !writeText("/proc/self/uid_map", "0 " + uid + " 1")
                || !writeText("/proc/self/gid_map", "0 " + gid + " 1"))
                return QStringLiteral("cannot map the user into its namespace");
        } else if (::unshare(CLONE_NEWNS) != 0) {
            return QStringLiteral("no mount namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("cannot make mounts private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }();
    return reason;
}

// Mounts a tmpfs of sizeKb on folder; empty on success, else why not.
inline QString mountTmpfs(const QString &folder, int sizeKb)
{
    if (const QString reason = enterNamespace(); !reason.isEmpty())
        return reason;
    const QByteArray options = "size=" + QByteArray::number(sizeKb) + "k";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
        return QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

inline void unmount(const QString &folder)
{
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

// Fills the file system of folder with a file "filler" so that exactly
// leaveBytes stay free (a multiple of the page size). False when it cannot.
inline bool fillLeaving(const QString &folder, qint64 leaveBytes)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const QByteArray page(4096, 'f');
    qint64 written = 0;
    for (;;) {
        const ssize_t n = ::write(fd, page.constData(), size_t(page.size()));
        if (n <= 0)
            break;
        written += n;
    }
    const bool ok = errno == ENOSPC && written >= leaveBytes && ::ftruncate(fd, written - leaveBytes) == 0;
    ::close(fd);
    return ok;
}

} // namespace FullDisk
