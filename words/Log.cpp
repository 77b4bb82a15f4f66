/*
 * Defines the words logging category, which by default prints warnings and worse.
 */
#include "words/Log.h"

Q_LOGGING_CATEGORY(lcWords, "lindora.words", QtWarningMsg)
