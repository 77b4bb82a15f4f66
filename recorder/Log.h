#pragma once

#include <QLoggingCategory>

// The logging category of the recorder ("lindora.recorder"), warnings on by
// default.
Q_DECLARE_LOGGING_CATEGORY(lcRecorder)
