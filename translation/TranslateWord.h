#pragma once

#include <QByteArrayView>
#include <QString>

class EcBridge;
class Glossary;

// The Chinese gloss of one English word, as the full-text translation writes
// it. Needs no window: a command-line tool can hand it a dictionary and a
// glossary of its own and print what it returns.
//
// Four sources are tried in this order, and the first that answers wins:
//   1. the built-in correction glossary (its text is written as it stands);
//   2. the dictionary with the whole word;
//   3. for words of four letters or more, the dictionary with the word's
//      prefixes from its length - 1 letters down to 2 letters;
//   4. the glossary (c2e).
// A dictionary meaning is cut to its first sense (firstDictionarySense) and a
// dictionary or glossary meaning is passed through outputFilter. A word that
// no source knows gives an empty string; so does the empty word.
//
// The word is taken in lower case (the translation run collects only a-z).
// The dictionary's Word and the glossary's GlossaryWord/GlossaryMeaning are
// left as the last lookup set them. Runs on the thread that owns the
// dictionary and the glossary (the user-interface thread in the program).
QString TranslateWord(const QString &word, EcBridge &dictionary, Glossary &glossary);

// A dictionary meaning up to and including its first ";", "," or "；"; the
// whole meaning without one. The full-width comma does not end a sense here:
// "v. 喜欢，爱好" is one sense.
QString firstDictionarySense(const QString &meaning);

// Keeps the characters of a meaning that belong in a Chinese gloss: every
// non-ASCII character, line breaks, upper-case letters, digits and
// ! " ( ) + - / : ? _ . Lower-case letters, blanks and other ASCII marks go,
// so part-of-speech labels ("n.", "vt.") and English notes vanish.
QString outputFilter(const QString &meaning);

// outputFilter(firstDictionarySense(meaning)) for a meaning given as the
// dictionary stores it, in UTF-8; only the first sense is decoded.
QString firstSenseGloss(QByteArrayView utf8Meaning);

// Lower case for the Latin letters A-Z only; every other character as it is.
constexpr char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}
