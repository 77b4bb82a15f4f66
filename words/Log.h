#pragma once

#include <QLoggingCategory>

// The logging category of the dictionary, the glossary, the word under the
// pointer and the level table.
Q_DECLARE_LOGGING_CATEGORY(lcWords)
