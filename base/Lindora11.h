#pragma once

#include <QString>
#include <array>
#include <optional>

class TextArea;

// Shared variables and small routines of the start-up module. The module
// object is created by the program's entry routine and lives for the whole
// run; only the user-interface thread touches it.
struct Lindora11
{
    // The release, from the project's version in the top CMakeLists.txt.
    static constexpr int VersionMajor = LINDORA_VERSION_MAJOR;
    static constexpr int VersionMinor = LINDORA_VERSION_MINOR;
    static constexpr int VersionRevision = LINDORA_VERSION_PATCH;

    std::array<QString, 5> TitleLines; // window titles shown in rotation; entry 4 stays empty
    QString UserName; // the logged-on user
    bool AnimationShown = false; // the animated character window is loaded

    // Resets the shared variables as the program's entry routine does before
    // the main window loads.
    void reset();

    // The program's title, used as the caption of its message boxes.
    static QString programTitle() { return QStringLiteral("Lindora"); }
    static QString versionText(); // "3.6.2"
    static QString startupCaption(); // "《Lindora》 V3.6.2  设计：Tarnel "
};

// Places the caret after the last character of the area and inserts text there.
void AppendToEditArea(TextArea &editArea, const QString &text);
void AppendToReadArea(TextArea &readArea, const QString &text);

// Writes the recording template (a complete 22050 Hz mono 16-bit PCM wave file
// with a "fact" chunk) over the start of path, creating the file if needed.
// A longer existing file is not shortened: the RIFF sizes tell readers where
// the template ends. Returns false when the file cannot be written.
bool WriteDemoWave(const QString &path);

// The bytes of the recording template, from the program's resources.
QByteArray demoWaveBytes();

// The program's per-user data folder, created when missing; nothing when it
// cannot be had (the caller's value then stays as it was), and nothing
// without a usable home: HOME unset, empty, the root folder or missing, and
// no XDG_DATA_HOME naming another place. Where it is comes from
// ProgramFolders::userDataDirFor().
std::optional<QString> SystemDirectory();

// The name of the user logged on to this session; nothing when the system
// cannot tell.
std::optional<QString> LogonUserName();

qint32 MinLong(qint32 a, qint32 b);
qint32 MaxLong(qint32 a, qint32 b);

// A quotient converted to a whole number with halves going to the even
// neighbour (60000 / 150 = 400, 50000 / 160 = 312.5 -> 312).
qint64 RoundHalfEven(double value);
