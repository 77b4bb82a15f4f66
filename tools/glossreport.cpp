// A report on what the full-text translation writes for a text, run by hand
// when the dictionary data changes:
//
//   lindora-glossreport ecb.dat tarnel.dat TEXT... [--dump] [--sense KEY.json]
//   lindora-glossreport ecb.dat tarnel.dat --firsts > firsts.tsv
//   lindora-glossreport ecb.dat tarnel.dat --diff OLD.tsv
//
// Every word of two letters or more (runs of the letters a-z, taken in lower
// case as the translation run collects them) is glossed with the real
// TranslateWord. The report counts the words that came out as Chinese, those
// that came out as only a grammatical note or only punctuation, and those that
// came out as nothing, with the most frequent words of each failing group.
// With --dump it prints each distinct word and its gloss instead, one per line,
// so that two data builds can be compared word by word.
//
// With --sense it scores the texts against a key of acceptable meanings,
// {"word": ["acceptable", ...]}: a word's gloss is accepted when, with its
// brackets, notes and part-of-speech labels taken out, it holds one of the
// acceptable strings or lies inside one. Words the key lacks are not judged.
//
// --firsts writes every headword of the dictionary with the first sense the
// translation writes for it, one "word<TAB>sense" a line; --diff reads such a
// file from an older build and lists every headword whose first sense is not
// the same in this one (word, old, new), for reviewing a change of the data.
#include "translation/TranslateWord.h"
#include "words/EcBridge.h"
#include "words/Glossary.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

bool isIdeograph(QChar c)
{
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
}

// What is left of a gloss once grammatical notes ("的过去式", "（的复数）") and
// marks are taken out: empty when the gloss said nothing of the meaning.
const QRegularExpression &notePattern()
{
    static const QRegularExpression note(
        QStringLiteral("[（(]的[^；;,，（）()]*?(式|分词|复数|单数|级|变形|变体|所有格|人称|形式)[）)]|"
                       "^的[^；;,，（）()]*?(式|分词|复数|单数|级|变形|变体|所有格|人称|形式)$"));
    return note;
}

QString meaningPart(const QString &gloss)
{
    const QRegularExpression &note = notePattern();
    QString rest = gloss;
    rest.remove(note);
    QString ideographs;
    for (const QChar c : rest) {
        if (isIdeograph(c))
            ideographs += c;
    }
    return ideographs;
}

void printTop(const char *title, const QHash<QString, int> &counts)
{
    QList<std::pair<int, QString>> sorted;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::printf("%s (%lld distinct):", title, static_cast<long long>(sorted.size()));
    for (qsizetype i = 0; i < std::min<qsizetype>(30, sorted.size()); ++i)
        std::printf(" %s×%d", qPrintable(sorted[i].second), sorted[i].first);
    std::printf("\n");
}

// The Chinese of a gloss or of an acceptable meaning as the key compares
// them: brackets with what they hold, notes, labels and marks taken out.
QString comparable(const QString &text)
{
    QString out;
    int depth = 0;
    for (const QChar c : text) {
        if (c == u'（' || c == u'(' || c == u'[' || c == u'【')
            ++depth;
        else if ((c == u'）' || c == u')' || c == u']' || c == u'】') && depth > 0)
            --depth;
        else if (depth == 0 && isIdeograph(c))
            out += c;
    }
    return out;
}

// Every headword of the dictionary with the first sense the translation
// writes from its meaning.
bool readFirsts(const QString &path, QList<std::pair<QString, QString>> *firsts)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *rows = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT word, meaning FROM entries ORDER BY word", -1, &rows, nullptr) == SQLITE_OK;
    while (ok && sqlite3_step(rows) == SQLITE_ROW) {
        const QString word = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(rows, 0)));
        const QString meaning = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(rows, 1)));
        firsts->append({word, outputFilter(firstDictionarySense(meaning))});
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return ok;
}

int firstsReport(const QString &dataFile, const QString &oldPath)
{
    QList<std::pair<QString, QString>> firsts;
    if (!readFirsts(dataFile, &firsts)) {
        std::fprintf(stderr, "lindora-glossreport: cannot read %s\n", qPrintable(dataFile));
        return 1;
    }
    if (oldPath.isEmpty()) {
        for (const auto &[word, sense] : firsts)
            std::printf("%s\t%s\n", qPrintable(word), qPrintable(sense));
        return 0;
    }
    QFile old(oldPath);
    if (!old.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "lindora-glossreport: cannot read %s\n", qPrintable(oldPath));
        return 1;
    }
    QHash<QString, QString> before;
    while (!old.atEnd()) {
        const QString line = QString::fromUtf8(old.readLine()).chopped(1);
        const qsizetype tab = line.indexOf(u'\t');
        if (tab > 0)
            before.insert(line.left(tab), line.mid(tab + 1));
    }
    qint64 changed = 0, added = 0;
    for (const auto &[word, sense] : firsts) {
        const auto was = before.constFind(word);
        if (was == before.cend()) {
            ++added;
            std::printf("%s\t\t%s\n", qPrintable(word), qPrintable(sense));
        } else if (*was != sense) {
            ++changed;
            std::printf("%s\t%s\t%s\n", qPrintable(word), qPrintable(*was), qPrintable(sense));
        }
        before.remove(word);
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        std::printf("%s\t%s\t\n", qPrintable(it.key()), qPrintable(it.value()));
    std::fprintf(stderr, "first sense changed: %lld; new headwords: %lld; headwords gone: %lld\n",
                 static_cast<long long>(changed), static_cast<long long>(added), static_cast<long long>(before.size()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    auto option = [&](const QString &name) {
        const qsizetype at = args.indexOf(name);
        if (at < 0 || at + 1 >= args.size())
            return QString();
        const QString value = args[at + 1];
        args.remove(at, 2);
        return value;
    };
    const QString diffPath = option(QStringLiteral("--diff"));
    const QString keyPath = option(QStringLiteral("--sense"));
    const bool dump = args.removeAll(QStringLiteral("--dump")) > 0;
    const bool firsts = args.removeAll(QStringLiteral("--firsts")) > 0;
    if (args.size() >= 3 && (firsts || !diffPath.isEmpty()))
        return firstsReport(args[1], diffPath);
    if (args.size() < 4) {
        std::fprintf(stderr,
                     "usage: lindora-glossreport ECB.DAT TARNEL.DAT TEXT... [--dump] [--sense KEY.json]\n"
                     "       lindora-glossreport ECB.DAT TARNEL.DAT --firsts | --diff OLD.TSV\n");
        return 2;
    }
    QHash<QString, QStringList> key;
    if (!keyPath.isEmpty()) {
        QFile keyFile(keyPath);
        QJsonParseError parsed;
        const QJsonDocument document =
            keyFile.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(keyFile.readAll(), &parsed) : QJsonDocument();
        if (!document.isObject()) {
            std::fprintf(stderr, "lindora-glossreport: cannot read the key %s\n", qPrintable(keyPath));
            return 1;
        }
        const QJsonObject object = document.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            QStringList accepted;
            for (const QJsonValue &value : it.value().toArray()) {
                const QString text = comparable(value.toString());
                if (!text.isEmpty())
                    accepted << text;
            }
            key.insert(it.key().toLower(), accepted);
        }
    }
    EcBridge dictionary;
    dictionary.setDataFile(args[1]);
    if (!dictionary.isOpen()) {
        std::fprintf(stderr, "lindora-glossreport: cannot open %s\n", qPrintable(args[1]));
        return 1;
    }
    QTemporaryDir folder;
    if (!folder.isValid() || !QFile::copy(args[2], folder.filePath(QStringLiteral("tarnel.dat")))) {
        std::fprintf(stderr, "lindora-glossreport: cannot read %s\n", qPrintable(args[2]));
        return 1;
    }
    Glossary glossary(folder.path());
    QuietSplitProgress progress;
    glossary.SplitGlossary(progress);

    QString content;
    for (qsizetype i = 3; i < args.size(); ++i) {
        QFile text(args[i]);
        if (!text.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "lindora-glossreport: cannot read %s\n", qPrintable(args[i]));
            return 1;
        }
        content += QString::fromUtf8(text.readAll()).toLower() + u'\n';
    }
    static const QRegularExpression wordPattern(QStringLiteral("[a-z]{2,}"));

    QHash<QString, QString> glossOf;
    QHash<QString, int> noteOnly, nothing, labelled;
    QHash<QString, int> withNote, refused;
    qint64 judged = 0, accepted = 0, unjudged = 0;
    qint64 tokens = 0, chinese = 0, notes = 0, empty = 0, chineseWithNote = 0;
    for (auto it = wordPattern.globalMatch(content); it.hasNext();) {
        const QString word = it.next().captured();
        auto known = glossOf.constFind(word);
        if (known == glossOf.cend())
            known = glossOf.insert(word, TranslateWord(word, dictionary, glossary));
        const QString &gloss = *known;
        ++tokens;
        if (!key.isEmpty()) {
            const auto acceptable = key.constFind(word);
            if (acceptable == key.cend()) {
                ++unjudged;
            } else {
                ++judged;
                const QString mine = comparable(gloss);
                bool ok = false;
                for (const QString &text : *acceptable)
                    ok = ok || (!mine.isEmpty() && (mine.contains(text) || text.contains(mine)));
                if (ok)
                    ++accepted;
                else
                    ++refused[word + u'=' + gloss];
            }
        }
        if (gloss.isEmpty()) {
            ++empty;
            ++nothing[word];
        } else if (meaningPart(gloss).isEmpty()) {
            ++notes;
            ++noteOnly[word + u'=' + gloss];
        } else {
            ++chinese;
            if (gloss.contains(notePattern())) {
                ++chineseWithNote;
                ++withNote[word + u'=' + gloss];
            }
        }
        // A field label that reached the first sense of the whole word's meaning.
        dictionary.setWord(word);
        if (dictionary.Lookup() && firstDictionarySense(dictionary.Meaning()).contains(u'['))
            ++labelled[word + u'=' + gloss];
    }
    if (dump) {
        QStringList words = glossOf.keys();
        words.sort();
        for (const QString &word : words)
            std::printf("%s\t%s\n", qPrintable(word), qPrintable(glossOf.value(word)));
        return 0;
    }
    auto share = [&](qint64 n) { return tokens ? 100.0 * double(n) / double(tokens) : 0.0; };
    std::printf("word tokens of two letters or more: %lld (%lld distinct)\n", static_cast<long long>(tokens),
                static_cast<long long>(glossOf.size()));
    std::printf("Chinese meaning:            %lld (%.2f %%)\n", static_cast<long long>(chinese), share(chinese));
    std::printf("  of which with a note left in it: %lld (%.2f %%)\n", static_cast<long long>(chineseWithNote),
                share(chineseWithNote));
    std::printf("only a note or punctuation: %lld (%.2f %%)\n", static_cast<long long>(notes), share(notes));
    std::printf("nothing:                    %lld (%.2f %%)\n", static_cast<long long>(empty), share(empty));
    qint64 labelledTokens = 0;
    for (const int n : labelled)
        labelledTokens += n;
    std::printf("field label in the first sense: %lld\n", static_cast<long long>(labelledTokens));
    printTop("Chinese with a note left in it", withNote);
    printTop("only a note or punctuation", noteOnly);
    printTop("nothing", nothing);
    printTop("field label", labelled);
    if (!key.isEmpty()) {
        std::printf("meaning accepted by the key: %lld of %lld judged tokens (%.1f %%); %lld tokens not in the key\n",
                    static_cast<long long>(accepted), static_cast<long long>(judged),
                    judged ? 100.0 * double(accepted) / double(judged) : 0.0, static_cast<long long>(unjudged));
        printTop("not accepted", refused);
    }
    return 0;
}
