/*
 * Defines the recorder's log category; by default only warnings and worse appear.
 */
#include "recorder/Log.h"

Q_LOGGING_CATEGORY(lcRecorder, "lindora.recorder", QtWarningMsg)
