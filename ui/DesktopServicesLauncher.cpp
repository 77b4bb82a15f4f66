/*
 * Passes both requests straight to Qt and returns its success flag, without waiting for a started
 * program to finish.
 */
#include "ui/DesktopServicesLauncher.h"

#include <QDesktopServices>
#include <QProcess>

bool DesktopServicesLauncher::startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool DesktopServicesLauncher::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
