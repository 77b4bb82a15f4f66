#pragma once

#include <QLoggingCategory>

// Failures the speech side handles (lines made into audio) are logged here
// once with their cause.
Q_DECLARE_LOGGING_CATEGORY(lcSpeech)
