#pragma once

#include <QString>

#include <array>
#include <string_view>

// The built-in correction glossary: words whose dictionary meaning would
// mislead a learner reading a word-for-word gloss, with the Chinese text to
// write instead. Keys are upper-case and used exactly as listed, the
// misspelt ones included (learners' texts carry those misspellings). No key
// stands in two rows, so at most one row matches a word.
struct CorrectionRow
{
    std::array<std::u16string_view, 4> keys; // unused places are empty
    std::u16string_view written;
};

inline constexpr int CorrectionRowCount = 58;

// The rows in the order they are tested. Constant data; any thread.
const std::array<CorrectionRow, CorrectionRowCount> &correctionRows();

// The row text for a word whose upper-case form equals one of a row's keys;
// a null string when no row matches (the empty word matches none).
QString correctionFor(const QString &word);
