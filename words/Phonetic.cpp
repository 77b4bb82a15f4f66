#include "words/Phonetic.h"

#include <QStringList>

namespace {

bool isVowel(QChar c)
{
    static const QString vowels = QStringLiteral("aeiouəɪʊɒɔɑæʌɜɛ");
    return vowels.contains(c);
}

// The number of vowel groups: the syllables of a plain transcription.
int syllables(QStringView text)
{
    int count = 0;
    bool inVowel = false;
    for (const QChar c : text) {
        const bool vowel = isVowel(c);
        if (vowel && !inVowel)
            ++count;
        inVowel = vowel;
    }
    return count;
}

// One letter of the source's notation as a letter of the plain IPA set.
QChar mapped(QChar c)
{
    switch (c.unicode()) {
    case 0x04D9: return QChar(0x0259); // Cyrillic schwa ә
    case 0x0454: return u'e'; // Cyrillic є, in єә for eə
    case 0x03B5: return u'e'; // Greek ε, the same
    case u':': return QChar(0x02D0); // length
    case u'g': return QChar(0x0261); // script g
    case u'^': return QChar(0x0261); // a damaged ɡ
    case u'\'': return QChar(0x02C8); // primary stress
    case u'c': return u'k'; // a slip for k
    case u'y': return u'i'; // a slip for i
    default: return c;
    }
}

// Splits a transcription into its variants. The source separates them with
// ";", with "." or "," before a blank, with "," or "." before a partial variant
// ("әb'sesiv,ɔb-"), and with a bare "." between two one-syllable variants of a
// word that has no stress mark ("liv.laiv"). Any other "." or "," marks
// secondary stress.
QStringList variants(const QString &text)
{
    const bool stressed = text.contains(QChar(0x02C8));
    QStringList out;
    QString current;
    const qsizetype n = text.size();
    auto split = [&] {
        out << current.trimmed();
        current.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u';' || ((c == u'.' || c == u',') && i + 1 < n && text[i + 1].isSpace())) {
            split();
            continue;
        }
        if (c != u'.' && c != u',') {
            current += c;
            continue;
        }
        if (current.trimmed().isEmpty()) {
            current += QChar(0x02CC);
            continue;
        }
        // What follows, up to the next separator.
        qsizetype end = i + 1;
        while (end < n && text[end] != u';' && text[end] != u'.' && text[end] != u',' && !text[end].isSpace())
            ++end;
        const QStringView rest = QStringView(text).mid(i + 1, end - i - 1);
        const bool partial = rest.startsWith(u'-') || rest.endsWith(u'-');
        const bool pairOfSyllables =
            c == u'.' && !stressed && syllables(current) == 1 && syllables(rest) == 1 && end == n;
        if (partial || pairOfSyllables)
            split();
        else
            current += QChar(0x02CC);
    }
    split();
    out.removeAll(QString());
    return out;
}

// The old vowel letters of one variant as textbook IPA, left to right, two
// letters at a time where they make one sound.
QString plainVowels(const QString &v)
{
    const QChar long_(0x02D0);
    QString out;
    out.reserve(v.size() + 4);
    const qsizetype n = v.size();
    auto at = [&](qsizetype k) { return k < n ? v[k] : QChar(); };
    auto isLong = [&](qsizetype k) { return at(k) == long_ || v.mid(k, 3) == QStringLiteral("(ː)"); };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = v[i];
        const QChar d = at(i + 1);
        auto pair = [&](const char16_t *sound) {
            out += QStringView(sound);
            ++i;
        };
        if (c == u'ɒ' && d == long_) {
            pair(u"ɔː");
        } else if (c == u'ə' && d == long_) {
            pair(u"ɜː");
        } else if ((c == u'ɔ' || c == u'ɒ') && (d == u'i' || d == u'ɪ')) {
            pair(u"ɔɪ");
        } else if (c == u'a' && (d == u'i' || d == u'ɪ')) {
            pair(u"aɪ");
        } else if (c == u'e' && (d == u'i' || d == u'ɪ')) {
            pair(u"eɪ");
        } else if (c == u'a' && (d == u'u' || d == u'ʊ')) {
            pair(u"aʊ");
        } else if ((c == u'ə' || c == u'o') && (d == u'u' || d == u'ʊ')) {
            pair(u"əʊ");
        } else if ((c == u'a' || c == u'ə') && d == u'j' && i + 2 < n && !isVowel(v[i + 2]) && v[i + 2] != long_) {
            // A damaged ʊ ("'dajtidli" for doubtedly).
            pair(c == u'a' ? u"aʊ" : u"əʊ");
        } else if (c == u'i' && d == u'ə') {
            pair(u"ɪə");
        } else if (c == u'u' && d == u'ə') {
            pair(u"ʊə");
        } else if (c == u'a' && d == long_) {
            pair(u"ɑː");
        } else if (c == u'ɔ' && d != long_) {
            out += u'ɒ';
        } else if (c == u'i') {
            out += isLong(i + 1) ? u'i' : u'ɪ';
        } else if (c == u'u') {
            out += isLong(i + 1) ? u'u' : u'ʊ';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString normalisePhonetic(QStringView raw)
{
    QString text = raw.trimmed().toString();
    if (text.isEmpty())
        return text;
    text.replace(QStringLiteral("(?@)"), QStringLiteral("US"));
    // A run of backslashes before a length mark stands for ɜ; other
    // backslashes are noise.
    QString cleaned;
    cleaned.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            cleaned += mapped(text[i]);
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end] == u'\\')
            ++end;
        if (end < text.size() && text[end] == u':')
            cleaned += u'ɜ';
        i = end - 1;
    }
    QStringList parts = variants(cleaned);
    for (QString &part : parts)
        part = plainVowels(part).simplified();
    return parts.join(QStringLiteral(" / "));
}
