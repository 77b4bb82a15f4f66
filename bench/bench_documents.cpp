#include "documents/DocumentBox.h"
#include "documents/DocumentFile.h"
#include "documents/Rtf.h"
#include "shell/TextBoxAdapter.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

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

// Opening a lesson as "打开" does it (read and decode, the hidden document
// box, the edit area), against a floor measured in the same run: reading the
// file, decoding it and showing the text in the same kind of widget, nothing
// else. Plain text (UTF-8) and RTF, 1 MB and 10 MB.
enum class Kind { Plain, Rtf };

QString lessonPath(Kind kind, int megabytes)
{
    const QString path =
        files().dir.filePath(QStringLiteral("lesson%1.%2").arg(megabytes).arg(kind == Kind::Rtf ? "rtf" : "txt"));
    if (!QFile::exists(path)) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly)) {
            if (kind == Kind::Rtf) {
                // An RTF file of the size asked for.
                const QByteArray whole = Rtf::fromText(files().text);
                const QString part = files().text.left(files().text.size() * (1024 * 1024) / whole.size());
                const QByteArray one = Rtf::fromText(part.repeated(megabytes));
                out.write(one);
            } else {
                out.write(files().text.toUtf8().repeated(megabytes));
            }
        }
    }
    return path;
}

void openAsTheProgram(benchmark::State &state, Kind kind)
{
    const QString path = lessonPath(kind, int(state.range(0)));
    QPlainTextEdit edit;
    TextBoxAdapter area(&edit);
    DocumentBox box;
    for (auto _ : state) {
        const DocumentRead read = readDocument(path);
        box.setText(read.text);
        area.setText(box.text());
        benchmark::DoNotOptimize(area.length());
        state.PauseTiming();
        edit.clear();
        box.setText(QString());
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(QFile(path).size()) / (1024 * 1024);
}

void openFloor(benchmark::State &state, Kind kind)
{
    const QString path = lessonPath(kind, int(state.range(0)));
    QPlainTextEdit edit;
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the lesson");
            return;
        }
        const QByteArray data = file.readAll();
        const QString text = kind == Kind::Rtf ? Rtf::toText(data).value_or(QString()) : QString::fromUtf8(data);
        edit.setPlainText(text);
        benchmark::DoNotOptimize(edit.document()->characterCount());
        state.PauseTiming();
        edit.clear();
        state.ResumeTiming();
    }
}

// clang-format off
void BM_OpenLesson_Plain(benchmark::State &state) { openAsTheProgram(state, Kind::Plain); }
void BM_OpenLesson_Plain_Floor(benchmark::State &state) { openFloor(state, Kind::Plain); }
void BM_OpenLesson_Rtf(benchmark::State &state) { openAsTheProgram(state, Kind::Rtf); }
void BM_OpenLesson_Rtf_Floor(benchmark::State &state) { openFloor(state, Kind::Rtf); }
// clang-format on
// Each pair in turn, floor first; the 10 MB ones five times over.
BENCHMARK(BM_OpenLesson_Plain_Floor)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLesson_Plain)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLesson_Rtf_Floor)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLesson_Rtf)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLesson_Plain_Floor)->Arg(10)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLesson_Plain)->Arg(10)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLesson_Rtf_Floor)->Arg(10)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLesson_Rtf)->Arg(10)->Iterations(5)->Unit(benchmark::kMillisecond);

// The peak memory of opening a 60 MB plain-text lesson, in a child process
// of its own so that nothing measured before counts: its growth over the
// memory it started with, against the size of the file.
void BM_OpenLesson_60MB_PeakMemory(benchmark::State &state)
{
    const QString path = files().dir.filePath(QStringLiteral("lesson60.txt"));
    {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly)) {
            const QByteArray mb = files().text.toUtf8();
            while (out.size() + mb.size() <= 60 * 1024 * 1024)
                out.write(mb);
        }
    }
    const double fileMB = double(QFile(path).size()) / (1024 * 1024);
    double growthMB = 0;
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            rusage before{};
            getrusage(RUSAGE_SELF, &before);
            {
                QPlainTextEdit edit;
                TextBoxAdapter area(&edit);
                DocumentBox box;
                const DocumentRead read = readDocument(path);
                box.setText(read.text);
                area.setText(box.text());
            }
            rusage after{};
            getrusage(RUSAGE_SELF, &after);
            const double grown = double(after.ru_maxrss - before.ru_maxrss) / 1024.0;
            [[maybe_unused]] const ssize_t n = write(pipeEnds[1], &grown, sizeof grown);
            _exit(0);
        }
        close(pipeEnds[1]);
        [[maybe_unused]] const ssize_t n = read(pipeEnds[0], &growthMB, sizeof growthMB);
        close(pipeEnds[0]);
        waitpid(child, nullptr, 0);
    }
    state.counters["file_MB"] = fileMB;
    state.counters["peak_growth_MB"] = growthMB;
    state.counters["times_file"] = growthMB / fileMB;
}
BENCHMARK(BM_OpenLesson_60MB_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
