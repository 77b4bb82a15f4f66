#pragma once

#include <QLoggingCategory>

// Sound output and capture, and the file decoders.
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
