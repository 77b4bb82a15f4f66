// A report on what the full-text translation writes for a text, run by hand
// when the dictionary data changes:
//
//   lindora-glossreport ecb.dat tarnel.dat TEXT [--dump]
//
// Every word of two letters or more (runs of the letters a-z, taken in lower
// case as the translation run collects them) is glossed with the real
// TranslateWord. The report counts the words that came out as Chinese, those
// that came out as only a grammatical note or only punctuation, and those that
// came out as nothing, with the most frequent words of each failing group.
// With --dump it prints each distinct word and its gloss instead, one per line,
// so that two data builds can be compared word by word.
#include "translation/TranslateWord.h"
#include "words/EcBridge.h"
#include "words/Glossary.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: lindora-glossreport ECB.DAT TARNEL.DAT TEXT [--dump]\n");
        return 2;
    }
    const bool dump = args.contains(QStringLiteral("--dump"));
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

    QFile text(args[3]);
    if (!text.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lindora-glossreport: cannot read %s\n", qPrintable(args[3]));
        return 1;
    }
    const QString content = QString::fromUtf8(text.readAll()).toLower();
    static const QRegularExpression wordPattern(QStringLiteral("[a-z]{2,}"));

    QHash<QString, QString> glossOf;
    QHash<QString, int> noteOnly, nothing, labelled;
    QHash<QString, int> withNote;
    qint64 tokens = 0, chinese = 0, notes = 0, empty = 0, chineseWithNote = 0;
    for (auto it = wordPattern.globalMatch(content); it.hasNext();) {
        const QString word = it.next().captured();
        auto known = glossOf.constFind(word);
        if (known == glossOf.cend())
            known = glossOf.insert(word, TranslateWord(word, dictionary, glossary));
        const QString &gloss = *known;
        ++tokens;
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
    return 0;
}
