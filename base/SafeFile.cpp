/*
 * Replaces or creates files through a temporary sibling, so that the target's name switches to the
 * complete content in one rename or link. open() makes the temporary, write() appends to it, and
 * commit() goes through finish(), which syncs, closes and then publishes it. The first failure is
 * remembered and makes later writes and the commit fail until open() starts afresh. The static
 * one-call helpers run this same sequence on a local object, whose destructor removes whatever was
 * not committed.
 */
#include "base/SafeFile.h"

#include "base/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes the folder's entry of a renamed file durable; a folder that cannot be
// synced (some file systems refuse) loses nothing that rename promised.
void syncFolder(const QString &folder)
{
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

SafeFile::SafeFile(const QString &path)
{
    const QFileInfo info(path);
    // A link is followed: the file it names is replaced, the link stays.
    m_path = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

SafeFile::~SafeFile()
{
    discard();
}

// Keeps only the first error, so the EBADF of a later refused write cannot hide the real cause,
// such as a full disk. The result is always false, which lets callers return it directly.
bool SafeFile::fail(const QString &step, int error)
{
    if (!m_failed) {
        m_failed = true;
        m_error = systemMessage(error);
        qCWarning(lcBase) << "Writing" << m_path << "failed at" << step << ":" << m_error;
    }
    return false;
}

bool SafeFile::open()
{
    discard();
    m_failed = false;
    m_error.clear();
    const QFileInfo target(m_path);
    // Refused before anything is written; otherwise the folder would only be noticed at the final
    // rename.
    if (target.isDir())
        return fail(QStringLiteral("open"), EISDIR);
    const QString folder = target.absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The temporary shares the target's folder because rename() and link() cannot cross file
        // systems. For "a.txt" a candidate looks like ".a.txt.3fa9c1.part".
        const QString candidate = folder + QStringLiteral("/.") + target.fileName() + u'.'
            + QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16) + QStringLiteral(".part");
        const int fd = ::open(native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = candidate;
            return true;
        }
        // O_EXCL makes a taken name fail with EEXIST instead of opening another writer's file.
        // Only that error is cured by a new random name, so any other ends the loop.
        if (errno != EEXIST)
            return fail(QStringLiteral("open"), errno);
    }
    return fail(QStringLiteral("open"), EEXIST);
}

bool SafeFile::write(QByteArrayView bytes)
{
    if (m_fd < 0 || m_failed)
        return fail(QStringLiteral("write"), EBADF);
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // The system may take fewer bytes than offered: if 4096 of 10000 are written, data moves
        // on by 4096 and 5904 are left for the next round.
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(QStringLiteral("write"), errno);
        }
        // No progress and no error would otherwise keep the loop running for ever.
        if (n == 0)
            return fail(QStringLiteral("write"), EIO);
        data += n;
        left -= n;
    }
    return true;
}

bool SafeFile::commit()
{
    return finish(!m_noReplace);
}

bool SafeFile::finish(bool replace)
{
    if (m_fd < 0 || m_failed) {
        // Reached without a recorded failure when open() was never called or the file is already
        // committed. After a failed write the earlier error stands.
        if (!m_failed)
            fail(QStringLiteral("commit"), EBADF);
        discard();
        return false;
    }
    // A file replaced keeps its group and its mode, writable by its owner.
    struct stat old = {};
    if (replace && ::stat(native(m_path).constData(), &old) == 0) {
        // The group goes first because changing it can clear the set-user-ID and set-group-ID
        // bits, which the mode change then restores. Failing at either is only logged, since the
        // content matters more.
        if (::fchown(m_fd, uid_t(-1), old.st_gid) != 0)
            qCWarning(lcBase) << "Cannot give" << m_path << "its group back:" << systemMessage(errno);
        // An old mode of 0444 becomes 0644.
        if (::fchmod(m_fd, (old.st_mode & 07777) | S_IWUSR) != 0)
            qCWarning(lcBase) << "Cannot give" << m_path << "its mode back:" << systemMessage(errno);
    }
    // Some file systems cannot sync (EINVAL); they hold nothing back either.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) {
        fail(QStringLiteral("sync"), errno);
        discard();
        return false;
    }
    const int fd = m_fd;
    // Forgotten before close(), so that discard() after a failed close does not close the same
    // number again; another thread may have been given it by then.
    m_fd = -1;
    if (::close(fd) != 0) {
        fail(QStringLiteral("close"), errno);
        discard();
        return false;
    }
    if (replace) {
        if (::rename(native(m_temporary).constData(), native(m_path).constData()) != 0) {
            fail(QStringLiteral("rename"), errno);
            discard();
            return false;
        }
    } else {
        // link() never replaces: a file that appeared meanwhile stays.
        if (::link(native(m_temporary).constData(), native(m_path).constData()) != 0) {
            fail(QStringLiteral("link"), errno);
            discard();
            return false;
        }
        ::unlink(native(m_temporary).constData());
    }
    // From here the content belongs to the target, and the destructor has nothing left to remove.
    m_temporary.clear();
    syncFolder(QFileInfo(m_path).absolutePath());
    return true;
}

// May be called repeatedly, as both members are reset. The error state is kept, so errorString()
// still tells the cause afterwards.
void SafeFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(native(m_temporary).constData());
        m_temporary.clear();
    }
}

bool SafeFile::writeAll(const QString &path, QByteArrayView bytes, QString *error)
{
    SafeFile file(path);
    const bool ok = file.open() && file.write(bytes) && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

bool SafeFile::writeNew(const QString &path, QByteArrayView bytes, QString *error)
{
    SafeFile file(path);
    // An existing path is only detected by link() in finish(), after the content has been written
    // to the temporary.
    file.m_noReplace = true;
    const bool ok = file.open() && file.write(bytes) && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

namespace {
bool copyInto(SafeFile &out, const QString &source, QString *error)
{
    auto failed = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // The source is opened before the output, so an unreadable source creates no temporary.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        qCWarning(lcBase) << "Cannot read" << source << ":" << in.errorString();
        return failed(in.errorString());
    }
    if (!out.open())
        return failed(out.errorString());
    for (;;) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty())
            break;
        if (!out.write(chunk))
            return failed(out.errorString());
    }
    // An empty chunk means either the end or a read error; without this check a partly read source
    // would be committed as a whole one.
    if (in.error() != QFileDevice::NoError) {
        qCWarning(lcBase) << "Reading" << source << "failed:" << in.errorString();
        out.discard();
        return failed(in.errorString());
    }
    if (!out.commit())
        return failed(out.errorString());
    return true;
}
} // namespace

bool SafeFile::copy(const QString &source, const QString &target, QString *error)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    // Both must exist, because canonicalFilePath() is empty for a missing file and two missing
    // paths would compare equal and count as copied.
    if (to.exists() && from.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return true;
    SafeFile out(target);
    return copyInto(out, source, error);
}

bool SafeFile::copyNew(const QString &source, const QString &target, QString *error)
{
    SafeFile out(target);
    out.m_noReplace = true;
    return copyInto(out, source, error);
}
