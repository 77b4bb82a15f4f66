#pragma once

#include <QString>

struct sqlite3;

// The exam level of a word's tags: 中考 1, 高考 2, 四级 3, 六级 4, 考研 5,
// 托福 and 雅思 6, GRE 7; the lowest of them. 0 for no known tag.
int examLevel(QStringView tags);

// Writes the table "levels(lower, level)" into the dictionary being built,
// from its entries (word, lower, tags, frq, exchange): every lower-case word
// of Latin letters (and apostrophes) that has an exam level: its own or its
// base word's (exchange "0:"), the lower; and the common words (frequency
// rank 1 to 10,000) of no list: with the level of the listed word they add an
// ending to (see LevelTable), else with level 0, so that the program can tell
// them from rare words. Called inside the
// builder's transaction. Returns false, with the reason, when SQLite fails.
bool writeLevelTable(sqlite3 *db, QString *error);
