#pragma once

#include <QByteArrayView>
#include <QString>

// Writing a file of the learner's (a lesson, a recording, a word book,
// settings) so that it is never lost or left half-written.
//
// The new content goes to a fresh file beside the target. Every step is
// checked: each write, the flush to the system, the sync to disk and the
// close. Only when all of them succeeded is the new file renamed over the
// target (atomically); on any failure it is removed and the target is left
// exactly as it was. A replaced file keeps its group and its mode, with the
// owner's write bit added (a read-only lesson saved over becomes writable by
// its owner, nothing more); a new file gets the usual mode for the user's
// umask. A target that is a symbolic link is written through the link.
//
//     SafeFile out(path);
//     if (!out.open() || !out.write(header) || !out.write(body) || !out.commit())
//         tell(out.errorString()); // path is untouched
//
// Or in one call: SafeFile::writeAll(path, bytes, &error),
// SafeFile::copy(source, target, &error).
//
// One object per write, used on one thread; any thread may write its own.
// Failures are logged under "lindora.base".
class SafeFile
{
public:
    explicit SafeFile(const QString &path);
    // Discards the new content unless commit() succeeded.
    ~SafeFile();
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // Creates the new file beside the target. False when the folder is
    // missing or not writable, or the target is a folder.
    bool open();
    // Appends bytes; false (and the write is spoiled) when they could not all
    // be written.
    bool write(QByteArrayView bytes);
    // Syncs, closes and renames over the target. False when any step failed
    // or an earlier write did; the target is then untouched.
    bool commit();
    // Drops the new content; the target stays as it was.
    void discard();

    // The system's description of the first failure, empty when none.
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

    // The whole content in one call.
    static bool writeAll(const QString &path, QByteArrayView bytes, QString *error = nullptr);
    // Like writeAll(), but never replaces anything: false when path exists.
    static bool writeNew(const QString &path, QByteArrayView bytes, QString *error = nullptr);
    // Copies source over target. Copying a file onto itself leaves it as it is.
    static bool copy(const QString &source, const QString &target, QString *error = nullptr);
    // Like copy(), but never replaces anything: false when target exists.
    static bool copyNew(const QString &source, const QString &target, QString *error = nullptr);

private:
    bool fail(const QString &step, int error);
    bool finish(bool replace);

    QString m_path;       // the target, symbolic links followed
    QString m_temporary;  // the new file beside it, while open
    int m_fd = -1;
    bool m_failed = false;
    bool m_noReplace = false;
    QString m_error;
};
