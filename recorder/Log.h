#pragma once

#include <QLoggingCategory>

// The media device, the play list, the play modes and recording.
Q_DECLARE_LOGGING_CATEGORY(lcRecorder)
