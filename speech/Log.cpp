/*
 * Defines the speech log category, by default silent below warning level.
 */
#include "speech/Log.h"

Q_LOGGING_CATEGORY(lcSpeech, "lindora.speech", QtWarningMsg)
