#pragma once

#include <QString>

// Builds the dictionary's data file from ECDICT's CSV (columns word,
// phonetic, definition, translation, pos, collins, oxford, tag, bnc, frq,
// exchange, detail, audio). Headwords without a Chinese translation are left
// out. The meaning kept for each headword is its translation with the lines
// joined by "; ", so that its first sense ends at the first separator. The
// phonetic, exam tags, frequency ranks and inflections are kept beside it.
//
// Returns the number of entries written, or -1 when the CSV cannot be read or
// the database cannot be written (then no partial file is left at outPath).
qint64 buildDictionary(const QString &csvPath, const QString &outPath, QString *error = nullptr);

// One translation field of the CSV as the dictionary's meaning text.
QString meaningFromTranslation(const QString &translation);
