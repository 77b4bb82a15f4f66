#include "words/Phonetic.h"

#include "speech/FliteLibrary.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <QSet>

#include <cstring>
#include <mutex>

namespace {

// The phones of the lexicon (ARPAbet) in the IPA of US dictionaries.
const QHash<QByteArray, QString> &ipaOfPhone()
{
    static const QHash<QByteArray, QString> table = {
        {"aa", QStringLiteral("ɑ")},  {"ae", QStringLiteral("æ")},  {"ao", QStringLiteral("ɔ")},
        {"aw", QStringLiteral("aʊ")}, {"ax", QStringLiteral("ə")},  {"ay", QStringLiteral("aɪ")},
        {"eh", QStringLiteral("ɛ")},  {"ey", QStringLiteral("eɪ")}, {"ih", QStringLiteral("ɪ")},
        {"iy", QStringLiteral("i")},  {"ow", QStringLiteral("oʊ")}, {"oy", QStringLiteral("ɔɪ")},
        {"uh", QStringLiteral("ʊ")},  {"uw", QStringLiteral("u")},  {"b", QStringLiteral("b")},
        {"ch", QStringLiteral("tʃ")}, {"d", QStringLiteral("d")},   {"dh", QStringLiteral("ð")},
        {"f", QStringLiteral("f")},   {"g", QStringLiteral("ɡ")},   {"hh", QStringLiteral("h")},
        {"jh", QStringLiteral("dʒ")}, {"k", QStringLiteral("k")},   {"l", QStringLiteral("l")},
        {"m", QStringLiteral("m")},   {"n", QStringLiteral("n")},   {"ng", QStringLiteral("ŋ")},
        {"p", QStringLiteral("p")},   {"r", QStringLiteral("r")},   {"s", QStringLiteral("s")},
        {"sh", QStringLiteral("ʃ")},  {"t", QStringLiteral("t")},   {"th", QStringLiteral("θ")},
        {"v", QStringLiteral("v")},   {"w", QStringLiteral("w")},   {"y", QStringLiteral("j")},
        {"z", QStringLiteral("z")},   {"zh", QStringLiteral("ʒ")},
    };
    return table;
}

// The consonant groups an English syllable may start with, in the lexicon's
// phones: the stress mark goes before the longest of them that ends a group
// of consonants between two vowels ("ih0 n k l uw1" gives ɪnˈklu).
bool isOnset(const QList<QByteArray> &consonants)
{
    static const QSet<QByteArray> groups = {
        "p l", "p r", "b l", "b r", "k l", "k r", "g l",  "g r",   "f l",   "f r",   "t r",   "d r",   "th r",  "sh r",
        "s p", "s t", "s k", "s m", "s n", "s l", "s w",  "s f",   "t w",   "d w",   "k w",   "g w",   "th w",  "p y",
        "b y", "k y", "g y", "f y", "v y", "m y", "hh y", "s p r", "s t r", "s k r", "s p l", "s k w", "s p y", "s k y",
    };
    if (consonants.isEmpty())
        return true;
    if (consonants.size() == 1)
        return consonants.first() != "ng";
    return groups.contains(consonants.join(' '));
}

struct Phone
{
    QByteArray name;
    int stress = -1; // -1 for a consonant, else 0, 1 or 2
};

// A phone of the lexicon: its name, and the stress digit of a vowel.
Phone phone(QByteArray name)
{
    Phone p;
    if (!name.isEmpty() && name.back() >= '0' && name.back() <= '9') {
        p.stress = name.back() - '0';
        name.chop(1);
    }
    p.name = name;
    return p;
}

// The names of the letters, for abbreviations said letter by letter.
// clang-format off
const QByteArray letterNames[26] = {
    "ey1", "b iy1", "s iy1", "d iy1", "iy1", "eh1 f", "jh iy1", "ey1 ch", "ay1", "jh ey1", "k ey1", "eh1 l", "eh1 m",
    "eh1 n", "ow1", "p iy1", "k y uw1", "aa1 r", "eh1 s", "t iy1", "y uw1", "v iy1", "d ah1 b ah0 l y uw0",
    "eh1 k s", "w ay1", "z iy1",
};
// clang-format on

// The CMU lexicon of Flite's US English voices; nullptr when Flite's
// libraries cannot be opened.
cst_lexicon *lexicon(const FliteLibrary *flite)
{
    // The speech worker may set up the same lexicon on its thread; setting
    // it up is idempotent and lookups only read it.
    static cst_lexicon *lex = flite ? flite->cmu_lex_init() : nullptr;
    return lex;
}

// The phones in IPA; with marks, the stress marks go before each stressed
// syllable's onset, unless there is only one syllable.
QString ipaOf(const QList<Phone> &phones, bool marks)
{
    int vowels = 0;
    for (const Phone &p : phones)
        vowels += p.stress >= 0;
    marks = marks && vowels > 1;
    QString out;
    QList<QByteArray> cluster;
    QList<qsizetype> clusterStarts;
    bool seenVowel = false;
    for (const Phone &p : phones) {
        if (p.stress < 0) {
            clusterStarts << out.size();
            cluster << p.name;
            out += ipaOfPhone().value(p.name);
            continue;
        }
        QString vowel;
        if (p.name == "ah")
            vowel = p.stress == 0 ? QStringLiteral("ə") : QStringLiteral("ʌ");
        else if (p.name == "er")
            vowel = p.stress == 0 ? QStringLiteral("ɚ") : QStringLiteral("ɝ");
        else
            vowel = ipaOfPhone().value(p.name);
        if (marks && p.stress >= 1) {
            qsizetype onset = 0;
            if (seenVowel) {
                onset = cluster.size();
                for (qsizetype k = 0; k < cluster.size(); ++k) {
                    if (isOnset(cluster.mid(k))) {
                        onset = k;
                        break;
                    }
                }
            }
            const qsizetype at = onset < cluster.size() ? clusterStarts[onset] : out.size();
            out.insert(at, p.stress == 1 ? QChar(0x02C8) : QChar(0x02CC));
        }
        out += vowel;
        cluster.clear();
        clusterStarts.clear();
        seenVowel = true;
    }
    return out;
}

} // namespace

QString usPronunciation(QStringView word)
{
    if (word.isEmpty() || word.size() > 64)
        return {};
    QByteArray ascii;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        const bool inner = i > 0 && i + 1 < word.size();
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            ascii += char(c | 0x20);
        else if (!((c == u'\'' || c == u'’') && inner))
            return {};
    }
    if (ascii.isEmpty())
        return {};

    // An abbreviation in capitals that the lexicon does not hold as a word
    // and that cannot be read as one ("DNA", "HTML") is said letter by
    // letter: each letter a syllable, the last one stressed.
    bool capitals = word.size() >= 2;
    for (const QChar c : word)
        capitals = capitals && c.isUpper();
    const FliteLibrary *flite = fliteLibrary();
    if (!flite)
        return {};
    static std::mutex guard;
    std::unique_lock lock(guard);
    cst_lexicon *lex = lexicon(flite);
    if (!lex)
        return {};
    if (capitals && (ascii.size() <= 3 || std::strpbrk(ascii.constData(), "aeiouy") == nullptr)
        && !flite->in_lex(lex, ascii.constData(), nullptr, nullptr)) {
        lock.unlock();
        QString out;
        for (qsizetype i = 0; i < ascii.size(); ++i) {
            QList<Phone> letter;
            for (const QByteArray &name : letterNames[ascii[i] - 'a'].split(' '))
                letter << phone(name);
            out += (i + 1 == ascii.size() ? QChar(0x02C8) : QChar(0x02CC)) + ipaOf(letter, false);
        }
        return out;
    }
    QList<Phone> phones;
    cst_val *list = flite->lex_lookup(lex, ascii.constData(), nullptr, nullptr);
    for (const cst_val *p = list; p; p = flite->val_cdr(p))
        phones << phone(flite->val_string(flite->val_car(p)));
    flite->delete_val(list);
    lock.unlock();

    // One primary stress, the first; the lexicon gives compounds two
    // ("website" ˈwɛbˌsaɪt).
    bool primarySeen = false;
    for (Phone &p : phones) {
        if (p.stress == 1 && primarySeen)
            p.stress = 2;
        primarySeen = primarySeen || p.stress == 1;
    }
    return ipaOf(phones, true);
}
