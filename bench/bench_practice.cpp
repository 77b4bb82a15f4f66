#include "base/TextArea.h"
#include "words/DictationCheck.h"
#include "words/WordBook.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Dictation checks of a line of words with typical mistakes, and the word
// book's costs: a hover on the window's thread, a listing, an export.
namespace {

QString lessonWords(int count)
{
    static const QStringList pool = QStringLiteral(
        "She sells sea shells by the sea shore and I don't know where he's gone with the well-known actor "
        "who arrived at 3 p.m. to receive the parcel on a bright cold day in April")
                                        .split(u' ');
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << pool[i % pool.size()] + ((i % 12 == 11) ? QStringLiteral(".") : QString());
    return out.join(u' ');
}

// The same words with every fifth misspelt, every seventh left out and an
// extra word now and then.
QString typedFrom(const QString &reference)
{
    QStringList words = reference.split(u' ');
    QStringList out;
    for (int i = 0; i < words.size(); ++i) {
        if (i % 7 == 3)
            continue;
        QString w = words[i];
        if (i % 5 == 1 && w.size() > 3)
            std::swap(w[1], w[2]);
        out << w;
        if (i % 11 == 5)
            out << QStringLiteral("the");
    }
    return out.join(u' ');
}

void BM_DictationCheck(benchmark::State &state)
{
    const QString reference = lessonWords(int(state.range(0)));
    const QString typed = typedFrom(reference);
    int right = 0;
    for (auto _ : state) {
        const DictationResult r = DictationCheck::check(reference, typed);
        right = r.right;
        benchmark::DoNotOptimize(right);
    }
    state.counters["right"] = right;
}
BENCHMARK(BM_DictationCheck)->Arg(25)->Arg(300)->Unit(benchmark::kMillisecond);

// What a hover costs the window's thread: the sentence and the queueing; the
// write itself runs on the word book's own thread.
void BM_WordBookHover(benchmark::State &state)
{
    QTemporaryDir dir;
    WordBook book;
    book.open(dir.filePath(QStringLiteral("wordbook.sqlite")));
    const StringTextArea area(lessonWords(2000));
    const qint64 at = area.text().indexOf(QStringLiteral("receive"));
    int n = 0;
    for (auto _ : state) {
        WordHit hit;
        hit.headword = QStringLiteral("w%1").arg(++n);
        hit.seenAs = hit.headword;
        hit.meaning = QStringLiteral("n. 记录, 履历");
        hit.sentence = WordBook::sentenceAt(area, at);
        book.record(std::move(hit));
    }
    // After the timed loop: the queue is written before the file goes.
    book.waitForWrites();
}
BENCHMARK(BM_WordBookHover)->Unit(benchmark::kMicrosecond);

WordBook &tenThousand(QTemporaryDir &dir)
{
    static WordBook book;
    book.open(dir.filePath(QStringLiteral("wordbook.sqlite")));
    if (book.count() < 10000) {
        for (int i = 0; i < 10000; ++i)
            book.record({QStringLiteral("word%1").arg(i), {}, QStringLiteral("wɜːd"), QStringLiteral("n. 单词, 话; 消息"),
                         QStringLiteral("This is \"sentence\" number %1, with a comma.").arg(i), QStringLiteral("/x/lesson.txt"),
                         i % 3 == 0, 1000 + i});
        book.waitForWrites();
    }
    return book;
}

void BM_WordBookList10k(benchmark::State &state)
{
    static QTemporaryDir dir;
    WordBook &book = tenThousand(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(book.entries().size());
}
BENCHMARK(BM_WordBookList10k)->Unit(benchmark::kMillisecond);

void BM_WordBookExport10k(benchmark::State &state)
{
    static QTemporaryDir dir;
    WordBook &book = tenThousand(dir);
    const bool anki = state.range(0) == 1;
    for (auto _ : state) {
        const bool ok = anki ? book.exportAnki(dir.filePath(QStringLiteral("out.txt")))
                             : book.exportCsv(dir.filePath(QStringLiteral("out.csv")));
        benchmark::DoNotOptimize(ok);
    }
    state.SetLabel(anki ? "Anki" : "CSV");
}
BENCHMARK(BM_WordBookExport10k)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
