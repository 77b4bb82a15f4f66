#pragma once

#include <QLoggingCategory>

// The speech control and the reading.
Q_DECLARE_LOGGING_CATEGORY(lcSpeech)
