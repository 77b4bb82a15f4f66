#pragma once

#include <QLoggingCategory>

// The windows.
Q_DECLARE_LOGGING_CATEGORY(lcShell)
