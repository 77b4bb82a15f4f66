#include "translation/TranslateWord.h"

#include "translation/CorrectionGlossary.h"
#include "words/EcBridge.h"
#include "words/Glossary.h"

#include <algorithm>

namespace {
bool keptByFilter(char16_t c)
{
    if (c > 127)
        return true;
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'))
        return true;
    switch (c) {
    // clang-format off
    case u'\n': case u'\r': case u'!': case u'"': case u'(': case u')': case u'+':
    case u'-': case u'/': case u':': case u'?': case u'_':
    // clang-format on
        return true;
    default:
        return false;
    }
}

QString asciiLowerWord(const QString &word)
{
    // A word without capitals is shared, not copied.
    const auto isCapital = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    if (std::none_of(word.cbegin(), word.cend(), isCapital))
        return word;
    QString lower = word;
    for (QChar &c : lower)
        c = QChar(asciiLower(c.unicode()));
    return lower;
}


// Looks the text up in the dictionary; its gloss when found.
template <typename Text>
bool lookUp(EcBridge &dictionary, const Text &text, QString &gloss)
{
    dictionary.setWord(text);
    if (!dictionary.Lookup())
        return false;
    gloss = firstSenseGloss(dictionary.meaningUtf8());
    return true;
}
} // namespace

QString firstDictionarySense(const QString &meaning)
{
    for (qsizetype i = 0; i < meaning.size(); ++i) {
        const char16_t c = meaning[i].unicode();
        if (c == u';' || c == u',' || c == u'；')
            return meaning.left(i + 1);
    }
    return meaning;
}

QString outputFilter(const QString &meaning)
{
    QString out;
    out.reserve(meaning.size());
    for (const QChar c : meaning) {
        if (keptByFilter(c.unicode()))
            out += c;
    }
    return out;
}

// The marks that end the first sense are ASCII or the full-width semicolon,
// and no byte of another character's UTF-8 equals them: the sense ends where
// it ends in the decoded text.
QString firstSenseGloss(QByteArrayView meaning)
{
    qsizetype end = meaning.size();
    for (qsizetype i = 0; i < meaning.size(); ++i) {
        const char c = meaning[i];
        if (c == ';' || c == ',') {
            end = i + 1;
            break;
        }
        // U+FF1B "；"
        if (c == '\xEF' && i + 2 < meaning.size() && meaning[i + 1] == '\xBC' && meaning[i + 2] == '\x9B') {
            end = i + 3;
            break;
        }
    }
    QString gloss = QString::fromUtf8(meaning.first(end));
    gloss.removeIf([](QChar c) { return !keptByFilter(c.unicode()); });
    return gloss;
}

QString TranslateWord(const QString &word, EcBridge &dictionary, Glossary &glossary)
{
    // The empty word matches no row and no source: nothing to ask.
    if (word.isEmpty())
        return {};
    const QString w = asciiLowerWord(word);
    if (const QString corrected = correctionFor(w); !corrected.isNull())
        return corrected;

    QString gloss;
    if (lookUp(dictionary, w, gloss))
        return gloss;
    // An inflected or compound word the dictionary lacks is glossed by its
    // longest known beginning ("walked" by "walk"); short words are too
    // likely to hit an unrelated stem, so they try none.
    if (w.size() >= 4) {
        for (qsizetype k = w.size() - 1; k >= 2; --k) {
            if (lookUp(dictionary, QStringView(w).left(k), gloss))
                return gloss;
        }
    }

    glossary.GlossaryWord = w;
    glossary.c2e();
    // Not found leaves the word itself, all lower-case letters, which the
    // filter drops entirely.
    return outputFilter(glossary.GlossaryMeaning);
}
