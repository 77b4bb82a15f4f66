/*
 * Works out where the program's data, work and temporary folders are. locate() looks for data
 * files next to the program and, from what it finds, chooses between a layout beside the program
 * and an installed one; the work folders follow from that choice. The environment is passed in as
 * a value, so the same rules can be run on settings other than the process's own. An empty path
 * means that there is no such folder.
 */
#include "base/ProgramFolders.h"

#include "base/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#ifndef LINDORA_DATADIR_FROM_BINDIR
// Relative to the program's folder: /usr/bin gives /usr/share/lindora once the path is cleaned.
#define LINDORA_DATADIR_FROM_BINDIR "../share/lindora"
#endif

ProgramFolders::Environment ProgramFolders::Environment::fromProcess()
{
    Environment env;
    env.home = qEnvironmentVariable("HOME");
    env.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    env.tempDir = QDir::tempPath();
    env.testMode = QStandardPaths::isTestModeEnabled();
    return env;
}

QString ProgramFolders::userDataDirFor(const Environment &env)
{
    // The per-user data folder is made only below a place the user has: the
    // data home they named, else their home folder, which must exist. Without
    // HOME the folder would land at the root of the file system, and with HOME
    // naming a missing folder that whole path would be created.
    if (!env.testMode && QDir::isAbsolutePath(env.xdgDataHome) && !QDir(env.xdgDataHome).isRoot())
        return QDir::cleanPath(env.xdgDataHome) + QStringLiteral("/Lindora");
    const QString home = QDir::cleanPath(env.home);
    if (!QDir::isAbsolutePath(home) || QDir(home).isRoot() || !QFileInfo(home).isDir())
        return {};
    return home + (env.testMode ? QStringLiteral("/.qttest/share/Lindora") : QStringLiteral("/.local/share/Lindora"));
}

QString ProgramFolders::installedDataDirFor(const QString &programDir)
{
    return QDir::cleanPath(programDir + u'/' + QStringLiteral(LINDORA_DATADIR_FROM_BINDIR));
}

QString ProgramFolders::runningProgramDir()
{
    // The link /proc/self/exe leads to the running executable, so the result does not depend on
    // the current folder or on a symbolic link used to start the program.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

ProgramFolders ProgramFolders::locate(const QString &programDir, const Environment &env,
                                      const QString &installedDataDir)
{
    ProgramFolders folders;
    folders.programDir = QDir::cleanPath(programDir);
    bool beside = false;
    // One of these files is enough to choose the layout beside the program.
    for (const char *name : {"ecb.dat", "tarnel.dat", "Lindora.html"})
        beside = beside || QFileInfo::exists(folders.programDir + u'/' + QLatin1String(name));
    folders.layout = beside ? Layout::BesideProgram : Layout::Installed;
    // Beside the program, installedDataDir stays empty and the argument is not used.
    if (!beside)
        folders.installedDataDir =
            installedDataDir.isEmpty() ? installedDataDirFor(folders.programDir) : QDir::cleanPath(installedDataDir);
    folders.userDataFolder = userDataDirFor(env);
    folders.temporaryDir = QDir::cleanPath(env.tempDir.isEmpty() ? QStringLiteral("/tmp") : env.tempDir);
    return folders;
}

QString ProgramFolders::workFolder(const QString &name) const
{
    if (layout == Layout::BesideProgram)
        return programDir + u'/' + name;
    // Empty is passed on rather than joined, since joining would give a path such as /name at the
    // root.
    return userDataFolder.isEmpty() ? QString() : userDataFolder + u'/' + name;
}

QString ProgramFolders::tempDir() const
{
    return temporaryDir.isEmpty() ? QDir::cleanPath(QDir::tempPath()) : temporaryDir;
}

QString ProgramFolders::requestedTempDir()
{
    const QString asked = qEnvironmentVariable("TMPDIR");
    return QDir::cleanPath(asked.isEmpty() ? QStringLiteral("/tmp") : asked);
}

QString ProgramFolders::recordingFolderIn(const QString &temporaryFolder)
{
    // An empty folder would otherwise put the private folder at the root.
    if (temporaryFolder.isEmpty())
        return {};
    // The user's number keeps the users of a shared temporary folder apart: user 1000 gets
    // /tmp/lindora-1000.
    return QDir::cleanPath(temporaryFolder) + QStringLiteral("/lindora-") + QString::number(::getuid());
}

QString ProgramFolders::desktopMusicDir()
{
    // In test mode no folder is named, so a test does not reach the learner's real music folder
    // through this.
    if (QStandardPaths::isTestModeEnabled())
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

QString ProgramFolders::desktopDocumentsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString ProgramFolders::soundFontFile()
{
    return QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
}

void ProgramFolders::createWorkFolders() const
{
    // mkdir() makes only the last level, so the parent folder must already exist. A failure is
    // logged and the other folder is still tried.
    for (const QString &dir : {musicDir(), textfileDir()})
        if (!dir.isEmpty() && !QDir(dir).exists() && !QDir().mkdir(dir))
            qCWarning(lcBase) << "cannot make the folder" << dir;
}
