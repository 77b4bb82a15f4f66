#pragma once

#include <QLoggingCategory>

// The logging category of the dictionary, the glossary, the word under the
// pointer, the level table, the word book and dictation.
Q_DECLARE_LOGGING_CATEGORY(lcWords)
