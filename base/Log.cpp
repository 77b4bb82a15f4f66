/*
 * Defines the shared log category; by default warnings show and information messages do not.
 */
#include "base/Log.h"

Q_LOGGING_CATEGORY(lcBase, "lindora.base", QtWarningMsg)
