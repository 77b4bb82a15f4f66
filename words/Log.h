#pragma once

#include <QLoggingCategory>

// The words subsystem's log: the dictionary, the glossary and the level table.
Q_DECLARE_LOGGING_CATEGORY(lcWords)
