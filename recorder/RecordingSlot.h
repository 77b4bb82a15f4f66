#pragma once

#include <QString>
#include <QStringList>

// The file this running copy of the program records into, and the takes
// that copies which are no longer running left behind.
//
// Each copy records into its own folder below a private folder of its user
// in the temporary folder (ProgramFolders::recordingFolder(),
// <temporary folder>/lindora-<uid>), in <private folder>/<n>/, which
// holds the recording template under its usual name "domo.wav". The private
// folder is made with mode 0700 and used only when it is a real folder owned
// by the user. A copy holds a lock (flock) on <n>/lock for as long as it
// runs, so another copy never writes into its file, and a folder whose lock
// is free belongs to a copy that has ended (normally or not: the system
// drops the lock of a killed process). A take found in such a folder (its
// "domo.wav" differs from the template) is handed to the caller, never
// overwritten.
//
// User-interface thread only. The locks stay held for the whole run of the
// process, also after this object is gone, when a take is left in its folder.
class RecordingSlot
{
public:
    enum class Problem {
        None,
        NoTemporaryFolder,       // the temporary folder is missing
        UnusableTemporaryFolder, // not writable, or the private folder is not ours
    };

    RecordingSlot() = default;
    ~RecordingSlot();
    RecordingSlot(const RecordingSlot &) = delete;
    RecordingSlot &operator=(const RecordingSlot &) = delete;

    // Makes the private folder privateFolder when missing (its parent, the
    // temporary folder, must be there), claims a folder below it, locked for
    // this copy, and collects the takes left behind. Problem::None on success.
    Problem claim(const QString &privateFolder);
    Problem problem() const { return m_problem; }

    // This copy's recording file; empty when no folder could be claimed.
    QString wavePath() const;
    // Takes left by copies that are no longer running, oldest folder first;
    // this copy holds their locks until each is released.
    const QStringList &leftTakes() const { return m_leftTakes; }
    // A left take was saved or kept elsewhere: its folder goes.
    void releaseLeftTake(const QString &wavePath);
    // Removes this copy's own folder (at a normal end, nothing left to keep).
    // Without it, the folder and its take stay for the next start.
    void removeOwnFolder();

    // What the learner is told when recording cannot start for lack of a
    // usable temporary folder.
    static QString problemMessage(Problem problem, const QString &temporaryFolder);

private:
    struct Held
    {
        QString folder;
        int fd = -1;
    };
    bool tryLock(const QString &folder, Held &held);
    static void removeFolder(const Held &held);

    Problem m_problem = Problem::NoTemporaryFolder;
    Held m_own;
    QList<Held> m_left;
    QStringList m_leftTakes;
};
