#include "audio/AudioOutput.h"
#include "base/TextArea.h"
#include "recorder/LessonCues.h"
#include "speech/FliteSpeech.h"
#include "speech/LineRenderer.h"
#include "words/DictationCheck.h"
#include "words/WordBook.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>

// Dictation checks of a line of words with typical mistakes, the word
// book's costs (a hover on the window's thread, a listing, an export), and a
// lesson line made into repeater audio.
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

// A lesson line made into audio with the real voice, from the command to
// the finished wav and lyrics in the Music folder with the title read back
// as the play list reads it.
struct Renderer
{
    int argc = 1;
    char name[8] = "bench";
    char *argv[1] = {name};
    QCoreApplication app{argc, argv};
    AudioOutput out;
    FliteSpeech speech{&out};
    LineRenderer renderer{speech};
    QTemporaryDir music;
    Renderer()
    {
        // The voices load at the first words; that is start-up, not a command.
        speech.Speak(QStringLiteral("ready"));
        while (speech.IsSpeaking())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    LineRendering render(const QString &text)
    {
        QEventLoop loop;
        LineRendering result;
        const QMetaObject::Connection c =
            QObject::connect(&renderer, &LineRenderer::finished, &loop, [&](const LineRendering &r) {
                result = r;
                loop.quit();
            });
        if (renderer.start(text, music.path(), 1, 150))
            loop.exec();
        QObject::disconnect(c);
        return result;
    }
};

Renderer &renderer()
{
    static Renderer r;
    return r;
}

void BM_LineToPlayList_12Words(benchmark::State &state)
{
    Renderer &r = renderer();
    const QString line = QStringLiteral("Excuse me, could you tell me the way to the station, please?");
    double audioSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const LineRendering done = r.render(line);
        benchmark::DoNotOptimize(LessonCues::title(done.wavePath));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!done.ok) {
            state.SkipWithError("the line was not rendered");
            break;
        }
        audioSeconds = double(done.frames) / done.sampleRate;
    }
    state.counters["audio_s"] = audioSeconds;
    state.SetLabel("target <= 150 ms");
}
BENCHMARK(BM_LineToPlayList_12Words)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A long lesson: how many seconds of audio one second of rendering makes,
// all on the speech thread (one core).
void BM_RenderLongLesson(benchmark::State &state)
{
    Renderer &r = renderer();
    static const QStringList sentences = {
        QStringLiteral("Good morning, everyone."),
        QStringLiteral("Today we will learn how to ask for directions in a city we do not know."),
        QStringLiteral("Excuse me, could you tell me the way to the station?"),
        QStringLiteral("Go straight ahead and turn left at the second traffic light."),
        QStringLiteral("It takes about ten minutes on foot, or you can take the number five bus."),
    };
    QStringList text;
    for (int i = 0; i < state.range(0); ++i)
        text << sentences[i % sentences.size()];
    const QString lesson = text.join(u' ');
    double audioSeconds = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const LineRendering done = r.render(lesson);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(wall);
        if (!done.ok) {
            state.SkipWithError("the lesson was not rendered");
            break;
        }
        audioSeconds += double(done.frames) / done.sampleRate;
        wallSeconds += wall;
    }
    state.counters["audio_s"] = audioSeconds / double(state.iterations());
    state.counters["x_realtime"] = wallSeconds > 0 ? audioSeconds / wallSeconds : 0;
    state.SetLabel("target >= 40x real time");
}
BENCHMARK(BM_RenderLongLesson)->Arg(40)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
