#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// The desktop's ways of starting another program and opening a page. The
// window hands the small commands one of these; tests hand in one that only
// records what it was asked. Called on the user-interface thread; neither
// call waits for the started program.
class DesktopLauncher
{
public:
    virtual ~DesktopLauncher() = default;
    // Starts program with its own argument list, never through a shell.
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;
    // Opens a file or web address in the desktop's viewer or browser.
    virtual bool openUrl(const QUrl &url) = 0;
};

struct ProgramStart
{
    QString program; // full path, as found on the search path
    QStringList arguments;
};

// Finds a program by name on the search path; empty when it is not there.
using FindExecutable = std::function<QString(const QString &name)>;
QString findOnSearchPath(const QString &name);

// The desktop's volume control: the first of pavucontrol, "gnome-control-center
// sound" and kmix that is on the search path; nothing when none is.
std::optional<ProgramStart> VolumeControlProgram(const FindExecutable &find = findOnSearchPath);

// The help page of a program run from programDir with its data beside it.
QString HelpPagePath(const QString &programDir);

// The address of the program's download page: the "DownloadPage" value of the
// program's settings (Lindora/Lindora.conf in the user's configuration
// folder) when it is a web address, otherwise the address the program was
// built with.
QUrl DownloadPageAddress();
QUrl DefaultDownloadPageAddress();

// What the small commands do; each ignores its own failure and reports
// nothing. The launcher is not owned.
void StartVolumeControl(DesktopLauncher &launcher, const FindExecutable &find = findOnSearchPath);
void OpenHelpPage(DesktopLauncher &launcher, const QString &page);
void OpenDownloadPage(DesktopLauncher &launcher);
