/*
 * Gives this process a numbered folder to record into and sorts out the folders that ended
 * processes left. claim() checks the private folder, then tries the lock of each numbered folder
 * in it: one with a take is kept for the caller, the first without becomes this process's own, and
 * further ones without are removed. A lock lasts as long as its descriptor stays open, so the Held
 * records carry the descriptors until removeFolder() closes them. m_left and m_leftTakes run in
 * parallel, one index for both.
 */
#include "recorder/RecordingSlot.h"

#include "base/Lindora11.h"
#include "recorder/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString WaveName = QStringLiteral("domo.wav");
const QString LockName = QStringLiteral("lock");

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// A take is a recording file that is not the bare template.
bool holdsTake(const QString &wave)
{
    // A missing or empty file counts as no take; the sizes are compared first, so a longer
    // recording is not read into memory.
    QFile file(wave);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return false;
    const QByteArray bytes = demoWaveBytes();
    return file.size() != bytes.size() || file.readAll() != bytes;
}
} // namespace

// The locks are not given back here: a folder that still holds a take stays
// locked by the process, so that no other window of this same run offers it
// as left behind; the system drops the locks when the process ends.
RecordingSlot::~RecordingSlot() = default;

QString RecordingSlot::wavePath() const
{
    return m_own.folder.isEmpty() ? QString() : m_own.folder + u'/' + WaveName;
}

bool RecordingSlot::tryLock(const QString &folder, Held &held)
{
    // O_CLOEXEC keeps a program started from this one from inheriting the descriptor, which would
    // hold the lock after this process ends. O_NOFOLLOW refuses a lock file that is a link.
    const int fd = ::open(native(folder + u'/' + LockName).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // LOCK_NB makes a held lock fail at once instead of waiting for its owner to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    held.folder = folder;
    held.fd = fd;
    return true;
}

// rmdir only takes an empty folder, so both files go first; a folder with anything else in it
// stays. Closing the descriptor then drops the lock.
void RecordingSlot::removeFolder(const Held &held)
{
    QFile::remove(held.folder + u'/' + WaveName);
    QFile::remove(held.folder + u'/' + LockName);
    QDir().rmdir(held.folder);
    if (held.fd >= 0)
        ::close(held.fd);
}

RecordingSlot::Problem RecordingSlot::claim(const QString &privateFolder)
{
    // The parent of the private folder: for /tmp/lindora-1000 this is /tmp, which must exist
    // already and is not made here.
    const QString temporaryFolder = privateFolder.isEmpty() ? QString() : QFileInfo(privateFolder).absolutePath();
    if (temporaryFolder.isEmpty() || !QFileInfo(temporaryFolder).isDir()) {
        qCWarning(lcRecorder) << "The temporary folder" << temporaryFolder << "is missing";
        return m_problem = Problem::NoTemporaryFolder;
    }
    const QString root = QDir::cleanPath(privateFolder);
    const QByteArray rootPath = native(root);
    // A folder that is already there is the usual case after the first run; the checks below
    // decide whether it can be used.
    if (::mkdir(rootPath.constData(), 0700) != 0 && errno != EEXIST) {
        qCWarning(lcRecorder) << "Cannot make" << root << ":" << std::strerror(errno);
        return m_problem = Problem::UnusableTemporaryFolder;
    }
    // Only a real folder of this user is used; another user's, or a link,
    // would let someone else read or replace the recordings.
    struct stat st = {};
    // lstat looks at the link itself, where stat would follow it and accept the folder it points
    // to.
    if (::lstat(rootPath.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        qCWarning(lcRecorder) << root << "is not a folder of this user";
        return m_problem = Problem::UnusableTemporaryFolder;
    }
    // A folder found with wider rights, such as 0755, is narrowed to 0700 before anything is put
    // in it.
    if ((st.st_mode & 07777) != 0700 && ::chmod(rootPath.constData(), 0700) != 0) {
        qCWarning(lcRecorder) << "Cannot make" << root << "private:" << std::strerror(errno);
        return m_problem = Problem::UnusableTemporaryFolder;
    }

    QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted by value, since by text "10" would come before "9"; this puts the left takes in order
    // of folder number.
    std::sort(folders.begin(), folders.end(),
              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    int highest = 0;
    for (const QString &name : std::as_const(folders)) {
        bool number = false;
        // Counted before the lock is tried, so folders in use by others also raise it and a new
        // number lies above them all.
        highest = std::max(highest, name.toInt(&number));
        if (!number)
            continue;
        Held held;
        if (!tryLock(root + u'/' + name, held))
            continue; // a running copy's
        // With 1 locked elsewhere, a take in 2 and none in 3 and 5, folder 2 is kept for the
        // caller, 3 becomes our own, 5 is removed and highest is 5.
        if (holdsTake(held.folder + u'/' + WaveName)) {
            m_left << held;
            m_leftTakes << held.folder + u'/' + WaveName;
        } else if (m_own.folder.isEmpty()) {
            m_own = held;
        } else {
            removeFolder(held);
        }
    }
    // Runs only when no existing folder could be taken over. With highest 5 it tries 6 to 1004,
    // moving on when a number has just been made or locked by another process.
    for (int n = highest + 1; m_own.folder.isEmpty() && n < highest + 1000; ++n) {
        const QString folder = root + u'/' + QString::number(n);
        if (::mkdir(native(folder).constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            qCWarning(lcRecorder) << "Cannot make" << folder << ":" << std::strerror(errno);
            return m_problem = Problem::UnusableTemporaryFolder;
        }
        // Another copy starting at the same moment may take it first.
        Held held;
        if (tryLock(folder, held))
            m_own = held;
    }
    if (m_own.folder.isEmpty())
        return m_problem = Problem::UnusableTemporaryFolder;
    return m_problem = Problem::None;
}

void RecordingSlot::releaseLeftTake(const QString &wavePath)
{
    // A path that is not among the left takes changes nothing, so a second release of the same
    // take does no harm.
    const qsizetype i = m_leftTakes.indexOf(wavePath);
    if (i < 0)
        return;
    removeFolder(m_left.takeAt(i));
    m_leftTakes.removeAt(i);
}

void RecordingSlot::removeOwnFolder()
{
    if (m_own.folder.isEmpty())
        return;
    removeFolder(m_own);
    // Clears the folder and descriptor, so wavePath() turns empty and a second call does not close
    // the same descriptor again.
    m_own = Held();
}

QString RecordingSlot::problemMessage(Problem problem, const QString &temporaryFolder)
{
    const QString where = QDir::toNativeSeparators(temporaryFolder);
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::NoTemporaryFolder:
        return QStringLiteral("无法录音：临时文件夹不存在。\n%1\n\n(Cannot record: the temporary folder is missing.)")
            .arg(where);
    case Problem::UnusableTemporaryFolder:
        return QStringLiteral("无法录音：临时文件夹无法使用（没有写入权限，或空间已满）。\n%1\n\n"
                              "(Cannot record: the temporary folder cannot be used.)")
            .arg(where);
    }
    return {};
}
