#pragma once

#include <QLoggingCategory>

// The logging category of the shared pieces: failures they handle are
// logged here ("lindora.base"), warnings on by default.
Q_DECLARE_LOGGING_CATEGORY(lcBase)
