#pragma once

#include <QString>

// Builds the glossary master "tarnel.dat" from CC-CEDICT (the cc-cedict
// package's data/all.js: entries of traditional and simplified headword,
// pinyin and English glosses). The dictionary is turned round: every gloss
// that is a single English word ("boat", "to eat" gives "eat") or an
// abbreviation ("Mr.") becomes a key, and the simplified headwords glossed by
// it become its meaning, the most common first, separated by "；".
//
// Which Chinese word is most common for a key: one that the English-Chinese
// dictionary at dictionaryPath (may be empty) gives for that key, earliest
// first; then a headword whose own first gloss the key is; then the shorter
// headword.
//
// The master is written in code page 936, one record a line in the
// sequential-output convention. Returns the number of keys, or -1 on failure.
qint64 buildGlossaryMaster(const QString &cedictJsPath, const QString &dictionaryPath, const QString &outPath,
                           QString *error = nullptr);
