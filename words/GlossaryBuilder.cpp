/*
 * Turns a Chinese-English dictionary held as JSON into the English-keyed records that Glossary
 * splits and searches. A first pass over the entries gathers, under each lower-case key, the
 * headwords glossed by it and where the key stood. A second pass ranks each key's headwords with
 * the help of EcBridge and writes one record. The output is opened only once the input has parsed,
 * so bad input leaves an earlier master as it was.
 */
#include "words/GlossaryBuilder.h"

#include "base/CodePage936.h"
#include "words/EcBridge.h"
#include "words/Glossary.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// The same headword may stand under a key more than once, for each gloss part that named it;
// repeats are dropped when the record is written.
struct Candidate
{
    QString headword;
    int glossIndex; // which gloss of the entry named the key
    int partIndex; // which "; " part of that gloss
    int entryIndex;
};

bool isChineseWord(const QString &s)
{
    if (s.isEmpty() || s.size() > 8)
        return false;
    // Chinese characters only (no marks, no placeholders for missing
    // characters), and each one writable in code page 936.
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        // Sizes and characters here are UTF-16 units: an ideograph beyond U+FFFF comes as two
        // surrogates, which lie outside both ranges, so its headword is refused.
        const bool ideograph = (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF);
        if (!ideograph || !CodePage936::isDoubleByte(u))
            return false;
    }
    return true;
}

} // namespace

qint64 buildGlossaryMaster(const QString &cedictJsPath, const QString &dictionaryPath, const QString &outPath,
                           QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return qint64(-1);
    };
    QFile js(cedictJsPath);
    if (!js.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(cedictJsPath));
    QByteArray text = js.readAll();
    // The data is a script, not bare JSON: what precedes the first brace, and the semicolon after
    // the last, would make the parser fail.
    const qsizetype brace = text.indexOf('{');
    if (brace < 0)
        return fail(QStringLiteral("no data in %1").arg(cedictJsPath));
    text.remove(0, brace);
    while (!text.isEmpty() && (text.endsWith(';') || text.endsWith('\n') || text.endsWith(' ')))
        text.chop(1);
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (doc.isNull())
        return fail(parseError.errorString());
    const QJsonArray entries = doc.object().value(QStringLiteral("all")).toArray();

    // At least two letters and no blanks, so a gloss of several words gives no key.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z][A-Za-z'\\-]*[A-Za-z]$"));
    static const QRegularExpression abbreviation(QStringLiteral("^[A-Za-z]{1,5}\\.$"));
    static const QRegularExpression bracketed(QStringLiteral("\\([^)]*\\)|\\[[^\\]]*\\]"));
    // "mister (Mr.)": an abbreviation in brackets after the words it
    // shortens. Usage labels such as "(coll.)" stand first and are lower case.
    static const QRegularExpression bracketedAbbreviation(QStringLiteral("\\S.*\\(([A-Z][A-Za-z]{0,4}\\.)\\)\\s*$"));

    std::map<QString, QList<Candidate>> byKey; // lower-case key, in key order
    for (qsizetype e = 0; e < entries.size(); ++e) {
        const QJsonArray entry = entries.at(e).toArray();
        if (entry.size() < 4)
            continue;
        const QString headword = entry.at(1).toString();
        if (!isChineseWord(headword))
            continue;
        QStringList glosses;
        if (entry.at(3).isArray())
            for (const QJsonValue &g : entry.at(3).toArray())
                glosses << g.toString();
        else
            glosses << entry.at(3).toString();
        for (int g = 0; g < glosses.size(); ++g) {
            const QStringList parts = glosses[g].split(u';');
            for (int p = 0; p < parts.size(); ++p) {
                QString part = parts[p];
                // Matched before the brackets are removed, since "mister (Mr.)" gives two keys:
                // "mr." here and "mister" below.
                const QRegularExpressionMatch abbr = bracketedAbbreviation.match(part);
                if (abbr.hasMatch())
                    byKey[abbr.captured(1).toLower()].append({headword, g, p, int(e)});
                part.remove(bracketed);
                part = part.simplified();
                if (part.startsWith(QStringLiteral("to ")))
                    part = part.mid(3);
                if (word.match(part).hasMatch() || abbreviation.match(part).hasMatch())
                    byKey[part.toLower()].append({headword, g, p, int(e)});
            }
        }
    }

    EcBridge dictionary;
    if (!dictionaryPath.isEmpty())
        dictionary.setDataFile(dictionaryPath);

    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1").arg(outPath));
    qint64 keys = 0;
    for (auto &[key, candidates] : byKey) {
        // Fresh for each key: without a dictionary answer it stays empty, and the later fields of
        // the rank decide.
        QString known;
        dictionary.setWord(key);
        if (dictionary.Lookup())
            known = dictionary.Meaning();
        auto rank = [&](const Candidate &c) {
            const qsizetype at = known.indexOf(c.headword);
            // A headword the dictionary lacks gets 2^40, beyond any real position. With "小船；船"
            // known, "小船" ranks 0, "船" 1 and "舟" last.
            return std::make_tuple(at < 0 ? qsizetype(1) << 40 : at, c.glossIndex, c.headword.size(), c.partIndex,
                                   c.entryIndex);
        };
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](const Candidate &a, const Candidate &b) { return rank(a) < rank(b); });
        QStringList meanings;
        for (const Candidate &c : candidates)
            if (!meanings.contains(c.headword) && meanings.size() < 4)
                meanings << c.headword;
        // The full-width semicolon is a stop for Glossary::firstSense, so a lookup of "船；舟" shows
        // only the best headword, as "船；".
        out.write(sequentialLine(CodePage936::encode(key), CodePage936::encode(meanings.join(u'；'))));
        ++keys;
    }
    // QSaveFile replaces the target only here, and a failed write above makes the commit fail too,
    // so write results need no check of their own.
    if (!out.commit())
        return fail(QStringLiteral("cannot write %1").arg(outPath));
    return keys;
}
