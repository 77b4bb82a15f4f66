/*
 * Defines the audio logging category, which by default shows warnings and worse.
 */
#include "audio/Log.h"

Q_LOGGING_CATEGORY(lcAudio, "lindora.audio", QtWarningMsg)
