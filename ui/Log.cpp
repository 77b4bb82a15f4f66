/*
 * Defines the log category, with debug and info messages off by default.
 */
#include "ui/Log.h"

Q_LOGGING_CATEGORY(lcUi, "lindora.ui", QtWarningMsg)
