#pragma once

#include <QString>
#include <QStringView>

// The phonetic transcriptions of the dictionary, in the one notation the
// learner sees: the plain IPA of current textbooks (/ɡəʊ/, /rɪˈkɔːd/,
// /ˈmɪnɪt / maɪˈnjuːt/).
//
// The dictionary source writes its transcriptions in the older notation of
// Chinese dictionaries, with look-alike letters from other alphabets (a
// Cyrillic ә for ə), ASCII marks for stress and length (' , . :), old vowel
// letters (i for both iː and ɪ, ou for əʊ, ɒ: for ɔː, ә: for ɜː), variants
// separated in several ways ("liv.laiv", "'minit. mai'nju:t") and a few
// damaged letters (^ for ɡ, \\\\: for ɜː, "(?@)" for "US"). normalisePhonetic
// turns such a field into textbook IPA, variants separated by " / ", without
// the enclosing slashes. What it cannot read (a partial variant like "-dəkt")
// is kept as it stands. Pure function, any thread.
QString normalisePhonetic(QStringView raw);

// A US pronunciation of an English word from the speech engine's own
// pronouncing lexicon (its letter-to-sound rules answer for words the lexicon
// lacks), in IPA with the stress mark before the stressed syllable
// ("including" gives "ɪnˈkludɪŋ"). Empty for a word that is not made of Latin
// letters (an apostrophe inside is allowed). Thread-safe; about 50 µs a word.
QString usPronunciation(QStringView word);
