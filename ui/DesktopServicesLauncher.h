#pragma once

#include "ui/SmallCommands.h"

// The desktop's own launcher: programs start detached from their argument
// list (no shell in between), pages open in the desktop's viewer or browser.
// User-interface thread.
class DesktopServicesLauncher : public DesktopLauncher
{
public:
    bool startProgram(const QString &program, const QStringList &arguments) override;
    bool openUrl(const QUrl &url) override;
};
