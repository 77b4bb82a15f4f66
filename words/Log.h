#pragma once

#include <QLoggingCategory>

// The logging category of the dictionary, the glossary and the word under the pointer.
Q_DECLARE_LOGGING_CATEGORY(lcWords)
