#pragma once

#include <QLoggingCategory>

// The speech control, the reading and lines made into audio.
Q_DECLARE_LOGGING_CATEGORY(lcSpeech)
