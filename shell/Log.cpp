/*
 * Defines the logging category for the windows, with messages below warning level off by default.
 */
#include "shell/Log.h"

Q_LOGGING_CATEGORY(lcShell, "lindora.shell", QtWarningMsg)
