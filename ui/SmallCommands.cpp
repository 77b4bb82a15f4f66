/*
 * Carries out the small commands: volume control, help page and download page. Each one first
 * works out what to open, then hands it to the caller's DesktopLauncher. A launch that fails ends
 * in a log warning and is not passed back to the caller.
 */
#include "ui/SmallCommands.h"

#include "base/ProgramFolders.h"
#include "ui/Log.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#ifndef LINDORA_DOWNLOAD_PAGE
// A build may define its own address; it has to be a string literal, because QStringLiteral below
// needs one.
#define LINDORA_DOWNLOAD_PAGE "https://github.com/lindora/lindora/releases/latest"
#endif

QString findOnSearchPath(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

std::optional<ProgramStart> VolumeControlProgram(const FindExecutable &find)
{
    struct Candidate
    {
        const char *name;
        QStringList arguments;
    };
    const Candidate candidates[] = {
        {"pavucontrol", {}},
        {"gnome-control-center", {QStringLiteral("sound")}},
        {"kmix", {}},
    };
    // The order of the table is the order of preference, and the path found is what gets started,
    // not the bare name.
    for (const Candidate &c : candidates) {
        const QString path = find(QString::fromLatin1(c.name));
        if (!path.isEmpty())
            return ProgramStart{path, c.arguments};
    }
    return std::nullopt;
}

QString HelpPagePath(const QString &programDir)
{
    ProgramFolders folders;
    folders.programDir = programDir;
    return folders.helpPage();
}

QUrl DefaultDownloadPageAddress()
{
    return QUrl(QStringLiteral(LINDORA_DOWNLOAD_PAGE));
}

QUrl DownloadPageAddress()
{
    const QSettings settings(QStringLiteral("Lindora"), QStringLiteral("Lindora"));
    // A missing setting gives an empty address, which has no host and so falls through to the
    // built-in page.
    QUrl chosen(settings.value(QStringLiteral("DownloadPage")).toString(), QUrl::StrictMode);
    // Only a web page: a settings file cannot make the double click open a
    // local file or start a handler for some other scheme.
    const QString scheme = chosen.scheme().toLower();
    if (chosen.isValid() && !chosen.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
        return chosen;
    return DefaultDownloadPageAddress();
}

void StartVolumeControl(DesktopLauncher &launcher, const FindExecutable &find)
{
    // When no candidate is installed, nothing is started and nothing is logged.
    if (const std::optional<ProgramStart> start = VolumeControlProgram(find))
        if (!launcher.startProgram(start->program, start->arguments))
            qCWarning(lcUi) << "the volume control" << start->program << "did not start";
}

void OpenHelpPage(DesktopLauncher &launcher, const QString &page)
{
    // A missing page is not handed to the desktop, which would complain.
    if (!QFileInfo(page).isFile())
        qCWarning(lcUi) << "no help page at" << page;
    else if (!launcher.openUrl(QUrl::fromLocalFile(page)))
        qCWarning(lcUi) << "the desktop did not open the help page" << page;
}

void OpenDownloadPage(DesktopLauncher &launcher)
{
    // The setting is read again on each call, so a changed address takes effect without a restart.
    const QUrl page = DownloadPageAddress();
    if (!launcher.openUrl(page))
        qCWarning(lcUi) << "the desktop did not open the download page" << page;
}
