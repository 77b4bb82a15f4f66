#include "base/StateFields.h"
#include "shell/Lindora1.h"
#include "shell/TranslationBinder.h"
#include "shell/TextBoxAdapter.h"
#include "translation/CorrectionGlossary.h"
#include "translation/TranslateWord.h"
#include "translation/TranslationRun.h"
#include "words/EcBridge.h"
#include "words/Glossary.h"

#include <cmath>
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStandardPaths>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <time.h>

// The translation run with the dictionary and glossary that set-up builds,
// writing into real text boxes (offscreen).
namespace {

const QString Lesson = QStringLiteral(
    "Tom and his sister went to the market on Saturday morning. They bought some apples, two loaves of bread "
    "and a bottle of milk. It was a sunny day, so they walked home through the park.");
// Sixteen letters that neither the dictionary nor any of its prefixes knows,
// down to the two-letter one, so the glossary is read too.
const QString Unknown16 = QStringLiteral("zqxwvutsrqponmlk");

struct Sources
{
    EcBridge dictionary;
    Glossary glossary;
    bool ready = false;
    Sources()
    {
        static QTemporaryDir dir;
        static const bool split = [] {
            QFile::copy(QStringLiteral(LINDORA_BUILD_DIR "/tarnel.dat"), dir.filePath("tarnel.dat"));
            QuietSplitProgress quiet;
            Glossary(dir.path()).SplitGlossary(quiet);
            return true;
        }();
        Q_UNUSED(split);
        dictionary.setDataFile(QStringLiteral(LINDORA_BUILD_DIR "/ecb.dat"));
        glossary.setFolder(dir.path());
        ready = dictionary.isOpen();
    }
};

struct QuietHost : TranslationHost
{
    bool confirmLongText(const QString &, const QString &) override { return true; }
    void setEditAreaEnabled(bool) override { }
    void restoreEditArea() override { }
    void focusEditArea() override { }
    void refreshEditArea() override { }
    void setProgressRange(int, int) override { }
    void setProgressValue(int) override { }
    void letEventsRun() override { }
    void mediaCommand(const QString &) override { }
    void stopReading() override { }
};

// A run over text in a shown edit area and read area.
struct Run
{
    Sources sources;
    QPlainTextEdit edit;
    QPlainTextEdit read;
    TextBoxAdapter editArea{&edit};
    TextBoxAdapter readArea{&read};
    StringTextArea sourceCopy;
    StateFields fields;
    QTimer timer9;
    QuietHost host;
    TranslationRun run{fields,           editArea, readArea, sourceCopy, nullptr, sources.dictionary,
                       sources.glossary, &timer9,  host};

    explicit Run(const QString &text)
    {
        edit.resize(800, 500);
        edit.show();
        read.resize(800, 100);
        read.show();
        edit.setPlainText(text);
        timer9.setInterval(3);
        timer9.setTimerType(Qt::PreciseTimer);
    }

    // Every tick of the run, called directly and timed, in microseconds.
    std::vector<double> timedTicks()
    {
        std::vector<double> us;
        run.Start();
        while (timer9.isActive()) {
            const auto t0 = std::chrono::steady_clock::now();
            run.Tick();
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        return us;
    }
};

enum class Breaks { AfterParagraphs, None };

// CPU time of the calling thread, in microseconds.
double threadCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

QString textOfLength(int length, bool withUnknown, Breaks breaks = Breaks::AfterParagraphs)
{
    const QString end = breaks == Breaks::None ? QStringLiteral(" ") : QStringLiteral("\n");
    QString text;
    while (text.size() < length)
        text += Lesson + (withUnknown ? QStringLiteral(" ") + Unknown16 + QStringLiteral(".") : QString()) + end;
    text.truncate(length);
    return text;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(std::lround(p * double(v.size() - 1))))];
}

double mean(const std::vector<double> &v, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += v[i];
    return to > from ? sum / double(to - from) : 0;
}

} // namespace

// One word's gloss by the path it takes.
static void BM_TranslateWord(benchmark::State &state, const char *word)
{
    Sources s;
    if (!s.ready) {
        state.SkipWithError("no ecb.dat: run setup.sh");
        return;
    }
    const QString w = QString::fromLatin1(word);
    for (auto _ : state)
        benchmark::DoNotOptimize(TranslateWord(w, s.dictionary, s.glossary));
}
BENCHMARK_CAPTURE(BM_TranslateWord, correction, "market")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TranslateWord, dictionary, "bread")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TranslateWord, prefix_of_16_letters, "saturdaymorningx")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TranslateWord, unknown_16_letters, "zqxwvutsrqponmlk")->Unit(benchmark::kMicrosecond);
// Three letters the dictionary lacks, under the largest letter file.
BENCHMARK_CAPTURE(BM_TranslateWord, glossary_miss_letter_s, "sxq")->Unit(benchmark::kMicrosecond);

// Every tick of a 15,000-character lesson with a 16-letter unknown word after
// each paragraph.
static void BM_TranslationTicks_15000(benchmark::State &state)
{
    std::vector<double> all;
    for (auto _ : state) {
        Run r(textOfLength(15000, true));
        if (!r.sources.ready) {
            state.SkipWithError("no ecb.dat: run setup.sh");
            return;
        }
        const std::vector<double> us = r.timedTicks();
        all.insert(all.end(), us.begin(), us.end());
    }
    state.counters["ticks"] = double(all.size()) / double(state.iterations());
    state.counters["p50_us"] = percentile(all, 0.50);
    state.counters["p99_us"] = percentile(all, 0.99);
    state.counters["max_us"] = percentile(all, 1.0);
}
BENCHMARK(BM_TranslationTicks_15000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 40,000-character text (confirmed with OK): the first and the last 2,000
// ticks cost the same when appending to the edit area does not grow with it.
static void BM_TranslationTicks_40000_StartAndEnd(benchmark::State &state, Breaks breaks)
{
    std::vector<double> us;
    for (auto _ : state) {
        Run r(textOfLength(40000, false, breaks));
        if (!r.sources.ready) {
            state.SkipWithError("no ecb.dat: run setup.sh");
            return;
        }
        us = r.timedTicks();
    }
    const size_t n = std::min<size_t>(2000, us.size() / 2);
    state.counters["ticks"] = double(us.size());
    state.counters["first_mean_us"] = mean(us, 0, n);
    state.counters["last_mean_us"] = mean(us, us.size() - n, us.size());
    state.counters["first_p99_us"] = percentile(std::vector<double>(us.begin(), us.begin() + n), 0.99);
    state.counters["last_p99_us"] = percentile(std::vector<double>(us.end() - n, us.end()), 0.99);
}
BENCHMARK_CAPTURE(BM_TranslationTicks_40000_StartAndEnd, paragraphs, Breaks::AfterParagraphs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// One paragraph without a line break: the gloss grows as one line.
BENCHMARK_CAPTURE(BM_TranslationTicks_40000_StartAndEnd, one_paragraph, Breaks::None)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The whole run of a 15,000-character lesson on its real 3 ms timer, with
// the event loop painting between ticks: its time against ticks x 3 ms, and
// the interval the platform's timer delivers.
static void BM_TranslationRun_15000_OnTimer(benchmark::State &state)
{
    double wallMs = 0;
    double ticks = 0;
    for (auto _ : state) {
        Run r(textOfLength(15000, true));
        if (!r.sources.ready) {
            state.SkipWithError("no ecb.dat: run setup.sh");
            return;
        }
        QEventLoop loop;
        QObject::connect(&r.timer9, &QTimer::timeout, &loop, [&] {
            ++ticks;
            r.run.Tick();
            if (!r.timer9.isActive())
                loop.quit();
        });
        QElapsedTimer clock;
        clock.start();
        r.run.Start();
        loop.exec();
        wallMs += double(clock.nsecsElapsed()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["ticks"] = ticks / n;
    state.counters["wall_ms"] = wallMs / n;
    state.counters["ticks_x_3ms"] = 3.0 * ticks / n;
    state.counters["ratio"] = wallMs / (3.0 * ticks);
    state.counters["interval_ms"] = wallMs / ticks;
}
BENCHMARK(BM_TranslationRun_15000_OnTimer)->Unit(benchmark::kMillisecond)->Iterations(1);

// The lesson paragraph: the share of its words whose gloss holds Chinese.
static void BM_LessonWordsWithChinese(benchmark::State &state)
{
    Sources s;
    if (!s.ready) {
        state.SkipWithError("no ecb.dat: run setup.sh");
        return;
    }
    const QStringList words = Lesson.split(QRegularExpression(QStringLiteral("[^A-Za-z]+")), Qt::SkipEmptyParts);
    int withChinese = 0;
    for (auto _ : state) {
        withChinese = 0;
        for (const QString &w : words) {
            const QString gloss = w.size() == 1 ? w.toLower() : TranslateWord(w, s.dictionary, s.glossary);
            withChinese += std::any_of(gloss.begin(), gloss.end(), [](QChar c) { return c.unicode() > 127; });
        }
    }
    state.counters["words"] = double(words.size());
    state.counters["with_chinese"] = withChinese;
    state.counters["share_pct"] = 100.0 * withChinese / double(words.size());
}
BENCHMARK(BM_LessonWordsWithChinese)->Unit(benchmark::kMicrosecond);

// Long texts on the real 3 ms timer, the event loop painting the edit area
// between ticks as the window does: the run's time against its floor, ticks x
// 3 ms, measured in the same run. The work of each tick (the tick itself and
// the painting and layout it causes, as the window thread's CPU time) is
// compared between the first and the last 2,000 ticks: it must not grow with
// the output. Shapes: lines of a lesson, one paragraph with no line break,
// and one line of words with no blank between them (16 letters a piece).
enum class Shape { Paragraphs, OneParagraph, NoBlanks };

QString longText(int length, Shape shape)
{
    if (shape == Shape::NoBlanks) {
        QString text;
        const QString letters = QStringLiteral("walkedmarketbreadsundaymorning");
        while (text.size() < length)
            text += letters;
        text.truncate(length);
        return text;
    }
    return textOfLength(length, false, shape == Shape::Paragraphs ? Breaks::AfterParagraphs : Breaks::None);
}

static void BM_TranslationRun_LongText_OnTimer(benchmark::State &state, Shape shape)
{
    const int length = int(state.range(0));
    double wallMs = 0;
    std::vector<double> work;
    std::vector<double> interval;
    for (auto _ : state) {
        Run r(longText(length, shape));
        if (!r.sources.ready) {
            state.SkipWithError("no ecb.dat: run setup.sh");
            return;
        }
        QEventLoop loop;
        double lastCpu = 0;
        QElapsedTimer clock;
        qint64 lastWallNs = 0;
        QObject::connect(&r.timer9, &QTimer::timeout, &loop, [&] {
            const double now = threadCpuUs();
            const qint64 wallNs = clock.nsecsElapsed();
            if (lastCpu > 0) {
                work.push_back(now - lastCpu);
                interval.push_back(double(wallNs - lastWallNs) / 1e3);
            }
            lastCpu = now;
            lastWallNs = wallNs;
            r.run.Tick();
            if (!r.timer9.isActive())
                loop.quit();
        });
        clock.start();
        r.run.Start();
        loop.exec();
        wallMs = double(clock.nsecsElapsed()) / 1e6;
    }
    const double ticks = double(work.size() + 1);
    const size_t n = std::min<size_t>(2000, work.size() / 2);
    state.counters["ticks"] = ticks;
    state.counters["wall_s"] = wallMs / 1e3;
    state.counters["floor_s"] = 3.0 * ticks / 1e3;
    state.counters["ratio"] = wallMs / (3.0 * ticks);
    state.counters["first_work_us"] = mean(work, 0, n);
    state.counters["last_work_us"] = mean(work, work.size() - n, work.size());
    // Where the time beyond ticks x 3 ms goes: work between two ticks that
    // outlasts the interval (the timer cannot fire before the work is done),
    // and ticks that come late although the work left time to spare (the
    // timer's or the scheduler's lateness).
    double overrunMs = 0;
    double lateMs = 0;
    int overrunTicks = 0;
    for (size_t i = 0; i < work.size(); ++i) {
        overrunMs += std::max(0.0, work[i] - 3000.0) / 1e3;
        overrunTicks += work[i] > 3000.0;
        lateMs += std::max(0.0, interval[i] - std::max(3000.0, work[i])) / 1e3;
    }
    state.counters["overrun_s"] = overrunMs / 1e3;
    state.counters["overrun_ticks"] = overrunTicks;
    state.counters["late_s"] = lateMs / 1e3;
    state.counters["work_p50_us"] = percentile(work, 0.5);
    state.counters["work_p99_us"] = percentile(work, 0.99);
    state.counters["late_p50_us"] = percentile(interval, 0.5) - 3000.0;
}
BENCHMARK_CAPTURE(BM_TranslationRun_LongText_OnTimer, paragraphs, Shape::Paragraphs)
    ->Arg(200000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_TranslationRun_LongText_OnTimer, one_paragraph, Shape::OneParagraph)
    ->Arg(200000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_TranslationRun_LongText_OnTimer, no_blanks, Shape::NoBlanks)
    ->Arg(200000)
    ->Arg(1000000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The words of a lesson glossed one by one, against a floor measured in the
// same run: the bare SQLite probes that the same words make (the word, then
// for a word the dictionary lacks each shorter beginning), on a prepared
// statement opened as the dictionary opens it, with nothing else. The lesson
// is the 15,000 characters of the translation benchmarks: a 16-letter word
// after each paragraph goes to the glossary.
namespace {
QStringList lessonWords()
{
    return textOfLength(15000, true).split(QRegularExpression(QStringLiteral("[^A-Za-z]+")), Qt::SkipEmptyParts);
}
} // namespace

static void BM_LessonGloss_TranslateWord(benchmark::State &state)
{
    Sources s;
    if (!s.ready) {
        state.SkipWithError("no ecb.dat: run setup.sh");
        return;
    }
    const QStringList words = lessonWords();
    for (const QString &w : words) // the letter files are read once, before the timing
        TranslateWord(w, s.dictionary, s.glossary);
    for (auto _ : state) {
        for (const QString &w : words)
            benchmark::DoNotOptimize(TranslateWord(w, s.dictionary, s.glossary));
    }
    state.counters["words"] = double(words.size());
}
BENCHMARK(BM_LessonGloss_TranslateWord)->Unit(benchmark::kMicrosecond);

// The dictionary's own lookups for the probes of the floor below: what the
// dictionary adds to SQLite, apart from the rest of TranslateWord.
static void BM_LessonGloss_DictionaryLookups(benchmark::State &state)
{
    Sources s;
    if (!s.ready) {
        state.SkipWithError("no ecb.dat: run setup.sh");
        return;
    }
    QStringList probes;
    for (const QString &word : lessonWords()) {
        const QString w = word.toLower();
        // A word the corrections know makes no probe; every other one,
        // single letters included, is looked up.
        if (!correctionFor(w).isNull())
            continue;
        probes << w;
        s.dictionary.setWord(w);
        if (s.dictionary.Lookup())
            continue;
        bool found = false;
        for (qsizetype k = w.size() - 1; k >= 2 && w.size() >= 4 && !found; --k) {
            probes << w.left(k);
            s.dictionary.setWord(w.left(k));
            found = s.dictionary.Lookup();
        }
    }
    for (auto _ : state) {
        for (const QString &p : probes) {
            s.dictionary.setWord(p);
            if (s.dictionary.Lookup())
                benchmark::DoNotOptimize(s.dictionary.meaningUtf8().data());
        }
    }
    state.counters["probes"] = double(probes.size());
}
BENCHMARK(BM_LessonGloss_DictionaryLookups)->Unit(benchmark::kMicrosecond);

static void BM_LessonGloss_Floor_BareSqliteProbes(benchmark::State &state)
{
    Sources s;
    if (!s.ready) {
        state.SkipWithError("no ecb.dat: run setup.sh");
        return;
    }
    // The probes TranslateWord makes for these words, worked out beforehand.
    std::vector<QByteArray> probes;
    int toGlossary = 0;
    for (const QString &word : lessonWords()) {
        const QString w = word.toLower();
        // A word the corrections know makes no probe; every other one,
        // single letters included, is looked up.
        if (!correctionFor(w).isNull())
            continue;
        probes.push_back(w.toUtf8());
        s.dictionary.setWord(w);
        if (s.dictionary.Lookup())
            continue;
        bool found = false;
        for (qsizetype k = w.size() - 1; k >= 2 && w.size() >= 4 && !found; --k) {
            probes.push_back(w.left(k).toUtf8());
            s.dictionary.setWord(w.left(k));
            found = s.dictionary.Lookup();
        }
        toGlossary += found ? 0 : 1;
    }
    sqlite3 *db = nullptr;
    sqlite3_stmt *probe = nullptr;
    // Opened as the dictionary opens it: immutable, read through a memory map.
    if (sqlite3_open_v2("file:" LINDORA_BUILD_DIR "/ecb.dat?immutable=1", &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr)
            != SQLITE_OK
        || sqlite3_exec(db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v3(db, "SELECT word, meaning FROM entries WHERE lower = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                              &probe, nullptr)
            != SQLITE_OK) {
        state.SkipWithError("cannot open ecb.dat");
        sqlite3_close(db);
        return;
    }
    for (auto _ : state) {
        for (const QByteArray &p : probes) {
            sqlite3_reset(probe);
            sqlite3_bind_text(probe, 1, p.constData(), int(p.size()), SQLITE_STATIC);
            while (sqlite3_step(probe) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_text(probe, 0));
                benchmark::DoNotOptimize(sqlite3_column_text(probe, 1));
            }
        }
    }
    sqlite3_finalize(probe);
    sqlite3_close(db);
    state.counters["probes"] = double(probes.size());
    state.counters["glossary_words"] = toGlossary;
}
BENCHMARK(BM_LessonGloss_Floor_BareSqliteProbes)->Unit(benchmark::kMicrosecond);

// The same runs in the real main window: its edit and read areas, progress
// bar, title rotation and player watch, with the dictionary and glossary
// beside the program. The long-text question is answered with OK.
static void BM_TranslationRun_Window_OnTimer(benchmark::State &state, Shape shape)
{
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir program;
    for (const char *name : {"ecb.dat", "tarnel.dat"})
        QFile::link(QStringLiteral(LINDORA_BUILD_DIR "/") + QLatin1String(name), program.filePath(QLatin1String(name)));
    Lindora11 module;
    Lindora1Services services;
    services.folders.programDir = program.path();
    services.logonUserName = [] { return std::optional<QString>(QStringLiteral("learner")); };
    module.reset();
    Lindora1 window(module, std::move(services));
    window.load();
    window.resize(1280, 860);
    window.show();
    if (!window.EcBridge1().isOpen()) {
        state.SkipWithError("no ecb.dat: run setup.sh");
        return;
    }
    QTimer *timer9 = window.timer(9);
    double ticks = 0;
    // Each tick's wall time and the window thread's CPU time since the last.
    std::vector<double> work;
    std::vector<double> interval;
    double lastCpu = 0;
    qint64 lastWallNs = 0;
    QElapsedTimer clock;
    QObject::connect(timer9, &QTimer::timeout, [&] {
        ++ticks;
        const double now = threadCpuUs();
        const qint64 wallNs = clock.nsecsElapsed();
        if (lastCpu > 0) {
            work.push_back(now - lastCpu);
            interval.push_back(double(wallNs - lastWallNs) / 1e3);
        }
        lastCpu = now;
        lastWallNs = wallNs;
    });
    double wallMs = 0;
    for (auto _ : state) {
        window.editArea().setText(longText(int(state.range(0)), shape));
        ticks = 0;
        work.clear();
        interval.clear();
        lastCpu = 0;
        std::function<void()> answer = [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box->objectName() == TranslationBinder::LongTextBoxName)
                box->button(QMessageBox::Ok)->click();
            else
                QTimer::singleShot(1, answer);
        };
        QTimer::singleShot(0, answer);
        clock.start();
        window.findChild<QAbstractButton *>(QStringLiteral("Command8"))->click();
        while (timer9->isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        wallMs = double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["ticks"] = ticks;
    state.counters["wall_s"] = wallMs / 1e3;
    state.counters["floor_s"] = 3.0 * ticks / 1e3;
    state.counters["ratio"] = wallMs / (3.0 * ticks);
    double overrunMs = 0;
    double lateMs = 0;
    for (size_t i = 0; i < work.size(); ++i) {
        overrunMs += std::max(0.0, work[i] - 3000.0) / 1e3;
        lateMs += std::max(0.0, interval[i] - std::max(3000.0, work[i])) / 1e3;
    }
    state.counters["overrun_s"] = overrunMs / 1e3;
    state.counters["late_s"] = lateMs / 1e3;
    state.counters["work_p50_us"] = percentile(work, 0.5);
    state.counters["work_p99_us"] = percentile(work, 0.99);
    const size_t n = std::min<size_t>(2000, work.size() / 2);
    state.counters["first_work_us"] = mean(work, 0, n);
    state.counters["last_work_us"] = mean(work, work.size() - n, work.size());
    window.close();
}
BENCHMARK_CAPTURE(BM_TranslationRun_Window_OnTimer, paragraphs, Shape::Paragraphs)
    ->Arg(200000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_TranslationRun_Window_OnTimer, no_blanks, Shape::NoBlanks)
    ->Arg(200000)
    ->Arg(1000000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
