#pragma once

#include <QLoggingCategory>

// Failures the word tools handle (the word book, dictation) are logged here
// once with their cause.
Q_DECLARE_LOGGING_CATEGORY(lcWords)
