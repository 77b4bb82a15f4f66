#pragma once

#include <QLoggingCategory>

// The shared pieces: folders, data files, checked writes, temporary files,
// code pages.
Q_DECLARE_LOGGING_CATEGORY(lcBase)
