#include "documents/DocumentBox.h"
#include "documents/DocumentFile.h"
#include "documents/Rtf.h"
#include "shell/TextBoxAdapter.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Opening a 1 MB document into the edit area (read, decode, show) and saving
// 1 MB of text, on real files and a real text box (offscreen).
namespace {

// About 1 MB of lesson text: English lines with their Chinese glosses.
QString lessonText()
{
    const QString line = QStringLiteral("Tom and his sister went to the market on Saturday morning.\t"
                                        "汤姆和他的妹妹星期六早上去了市场。\r\n");
    QString text;
    while (text.toUtf8().size() < 1024 * 1024 && text.size() < 1024 * 1024)
        text += line.repeated(64);
    return text;
}

struct Files
{
    QTemporaryDir dir;
    QString rtfPath = dir.filePath(QStringLiteral("lesson.rtf"));
    QString textPath = dir.filePath(QStringLiteral("lesson.txt"));
    QString savePath = dir.filePath(QStringLiteral("saved.txt"));
    QString text = lessonText();
    Files()
    {
        // An RTF file of 1 MB: Chinese takes eight bytes a character in it.
        const QByteArray whole = Rtf::fromText(text);
        QFile rtf(rtfPath);
        if (rtf.open(QIODevice::WriteOnly))
            rtf.write(Rtf::fromText(text.left(text.size() * (1024 * 1024) / whole.size())));
        QFile plain(textPath);
        if (plain.open(QIODevice::WriteOnly))
            plain.write(text.toUtf8());
    }
};

Files &files()
{
    static Files f;
    return f;
}

void openIntoEditArea(benchmark::State &state, const QString &path)
{
    QPlainTextEdit edit;
    TextBoxAdapter area(&edit);
    qint64 bytes = 0;
    for (auto _ : state) {
        const DocumentRead read = readDocument(path);
        area.setText(read.text);
        bytes = read.sizeBytes;
        benchmark::DoNotOptimize(area.length());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_bytes"] = double(bytes);
}

void BM_OpenRtf1MB(benchmark::State &state)
{
    openIntoEditArea(state, files().rtfPath);
}
BENCHMARK(BM_OpenRtf1MB)->Unit(benchmark::kMillisecond);

void BM_OpenPlainText1MB(benchmark::State &state)
{
    openIntoEditArea(state, files().textPath);
}
BENCHMARK(BM_OpenPlainText1MB)->Unit(benchmark::kMillisecond);

void BM_Save1MB(benchmark::State &state)
{
    DocumentBox box(files().text);
    for (auto _ : state) {
        if (box.SaveFile(files().savePath) != DocumentError::None)
            state.SkipWithError("save failed");
    }
    state.counters["file_bytes"] = double(QFile(files().savePath).size());
}
BENCHMARK(BM_Save1MB)->Unit(benchmark::kMillisecond);

// The reader and writer alone, without the file or the text box.
void BM_RtfRead1MB(benchmark::State &state)
{
    const QByteArray rtf = Rtf::fromText(files().text);
    for (auto _ : state)
        benchmark::DoNotOptimize(Rtf::toText(rtf));
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_RtfRead1MB)->Unit(benchmark::kMillisecond);

void BM_RtfWrite1MB(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Rtf::fromText(files().text));
}
BENCHMARK(BM_RtfWrite1MB)->Unit(benchmark::kMillisecond);

// A 10 MB lesson: reading and decoding it (off the window's thread), and
// laying it out in the edit area (on the window's thread, under the busy cursor).
void BM_Read10MB(benchmark::State &state)
{
    const QString path = files().dir.filePath(QStringLiteral("big.txt"));
    QFile big(path);
    if (big.open(QIODevice::WriteOnly))
        big.write(files().text.toUtf8().repeated(10));
    big.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(readDocument(path));
}
BENCHMARK(BM_Read10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Show10MBInEditArea(benchmark::State &state)
{
    const QString text = files().text.repeated(10);
    QPlainTextEdit edit;
    TextBoxAdapter area(&edit);
    for (auto _ : state) {
        area.setText(text);
        benchmark::DoNotOptimize(area.length());
    }
}
BENCHMARK(BM_Show10MBInEditArea)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
