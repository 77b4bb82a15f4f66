#include "translation/TranslateWord.h"

#include "translation/CorrectionGlossary.h"
#include "words/EcBridge.h"
#include "words/Glossary.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>

namespace {
constexpr bool keptByFilter(char16_t c)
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
    default: return false;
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
// it ends in the decoded text. The filter drops only ASCII characters, and in
// UTF-8 an ASCII byte is always a whole character: the bytes are filtered on
// the way, before the one decoding.
QString firstSenseGloss(QByteArrayView meaning)
{
    static constexpr auto kept = [] {
        std::array<bool, 256> table{};
        for (int b = 0; b < 256; ++b)
            table[size_t(b)] = keptByFilter(char16_t(b));
        return table;
    }();
    QVarLengthArray<char, 256> gloss;
    for (qsizetype i = 0; i < meaning.size(); ++i) {
        const char c = meaning[i];
        if (kept[uchar(c)])
            gloss.append(c);
        if (c == ';' || c == ',')
            break;
        // U+FF1B "；", whose first byte is already kept
        if (c == '\xEF' && i + 2 < meaning.size() && meaning[i + 1] == '\xBC' && meaning[i + 2] == '\x9B') {
            gloss.append(meaning.data() + i + 1, 2);
            break;
        }
    }
    return QString::fromUtf8(gloss.constData(), gloss.size());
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
