#pragma once

#include <QString>

// Where the program finds each of its files and folders. Two layouts:
//
// - Beside the program (the build folder, a copied portable folder): the
//   data files, the help page and the learner's "Music" and "Textfile"
//   folders all sit in the program folder, the folder of the program file.
// - Installed (the program in <prefix>/bin with no data beside it): the
//   read-only data comes from <prefix>/share/lindora and the learner's
//   "Music" and "Textfile" folders live in the per-user data folder
//   ($XDG_DATA_HOME/Lindora, by default ~/.local/share/Lindora), beside the
//   glossary letter files. Nothing is ever written below the prefix.
//
// In both layouts the per-user data folder holds the glossary, and the
// recording template goes into the user's private folder in the temporary
// folder.
struct ProgramFolders
{
    enum class Layout { BesideProgram, Installed };

    // What decides the places: the process's environment, or a test's own.
    struct Environment
    {
        QString home; // HOME
        QString xdgDataHome; // XDG_DATA_HOME; a relative one is ignored
        QString tempDir; // the temporary folder
        bool testMode = false; // QStandardPaths' test mode: data below ~/.qttest/share
        static Environment fromProcess();
    };

    // The places for a program file in programDir. The layout is "beside the
    // program" when a data file or the help page is there; otherwise the
    // program is installed and reads its data from installedDataDir (by
    // default <programDir>/../share/lindora, as installed).
    static ProgramFolders locate(const QString &programDir, const Environment &env = Environment::fromProcess(),
                                 const QString &installedDataDir = {});
    // The folder of the running program, as the application object gives it,
    // found before there is one.
    static QString runningProgramDir();

    Layout layout = Layout::BesideProgram;
    QString programDir;
    // Set by locate(); empty means the program folder (beside) or none.
    QString installedDataDir;
    QString userDataFolder; // the per-user data folder; empty without a usable home
    QString temporaryDir;

    // Read-only data.
    QString dataDir() const { return layout == Layout::Installed ? installedDataDir : programDir; }
    QString dictionaryFile() const { return dataDir() + QStringLiteral("/ecb.dat"); }
    // The glossary master as set-up builds it; start-up copies it into the
    // per-user data folder when it is not there yet.
    QString glossarySource() const { return dataDir() + QStringLiteral("/tarnel.dat"); }
    QString helpPage() const { return dataDir() + QStringLiteral("/Lindora.html"); }
    // The caption faces.
    QString fontsDir() const { return dataDir() + QStringLiteral("/fonts"); }

    // The learner's own folders: recordings and lessons, and documents.
    // Installed without a usable home there are none (empty).
    QString musicDir() const { return workFolder(QStringLiteral("Music")); }
    QString textfileDir() const { return workFolder(QStringLiteral("Textfile")); }

    // The per-user data folder (not created here; see SystemDirectory()).
    QString userDataDir() const { return userDataFolder; }
    // The temporary folder.
    QString tempDir() const;
    // The temporary folder as the environment names it (TMPDIR, else /tmp),
    // also when it is missing: to name it to the learner.
    static QString requestedTempDir();
    // The user's private folder in the temporary folder, which holds each
    // running copy's recording file: <temporary folder>/lindora-<uid>.
    QString recordingFolder() const { return recordingFolderIn(tempDir()); }
    // The same below a given temporary folder; empty when that is empty.
    static QString recordingFolderIn(const QString &temporaryFolder);

    // The desktop's own folders of the learner (~/Music, ~/Documents, or
    // what the desktop names them). The music folder is empty in a test
    // (QStandardPaths' test mode), which never writes into the learner's
    // real folders.
    static QString desktopMusicDir();
    static QString desktopDocumentsDir();
    // The General MIDI sound font the program plays MIDI files with (the
    // timgm6mb-soundfont package).
    static QString soundFontFile();

    // Creates "Music" and then "Textfile" when missing; existing folders are
    // left as they are. A folder that cannot be made is skipped.
    void createWorkFolders() const;

    // The per-user data folder for env: $XDG_DATA_HOME/Lindora when that is
    // an absolute path, else $HOME/.local/share/Lindora; empty without a
    // usable home (HOME unset, empty, relative, the root folder or missing).
    static QString userDataDirFor(const Environment &env);
    // The data folder an installed program in programDir reads from.
    static QString installedDataDirFor(const QString &programDir);

private:
    QString workFolder(const QString &name) const;
};
