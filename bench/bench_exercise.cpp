#include "audio/AudioOutput.h"
#include "recorder/ExerciseTimeline.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

// The shadowing exercise measured on the program's sound device (SDL's dummy
// driver, which takes blocks at a real device's pace): from the press to the
// device taking the piece's first sample (an MP3, read from before A), the
// producer thread's processor time, how late the phase label changes, and
// how often the device ran dry with the queue the producer keeps, on a quiet
// machine and with every core kept busy.

namespace {

using Clock = std::chrono::steady_clock;

QString lessonMp3()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lesson.mp3"));
    if (QFile::exists(path))
        return path;
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return {};
    std::vector<short> block(44100 * 2);
    for (int second = 0; second < 60; ++second) {
        for (std::size_t i = 0; i < block.size() / 2; ++i) {
            const double t = double(second) + double(i) / 44100;
            // Speech-like: a voice at 180 Hz with its harmonics, in bursts.
            const double env = std::sin(M_PI * std::fmod(t, 1.5) / 1.5);
            const double v = 6000 * env
                * (std::sin(2 * M_PI * 180 * t) + 0.5 * std::sin(2 * M_PI * 360 * t)
                   + 0.3 * std::sin(2 * M_PI * 540 * t));
            block[2 * i] = block[2 * i + 1] = static_cast<short>(v);
        }
        sf_writef_short(f, block.data(), 44100);
    }
    sf_close(f);
    return path;
}

AudioOutput &output()
{
    static AudioOutput out;
    return out;
}

// Every core busy with arithmetic while it lives.
struct Load
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    explicit Load(bool on)
    {
        if (!on)
            return;
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            threads.emplace_back([this] {
                volatile double x = 1;
                while (!stop.load(std::memory_order_relaxed))
                    x = x * 1.0000001 + 1e-9;
            });
    }
    ~Load()
    {
        stop = true;
        for (std::thread &t : threads)
            t.join();
    }
};

// One exercise from the press to its end, with its figures.
struct Measured
{
    double pressToFirstMs = 0;
    double producerCpuPercent = 0;
    double phaseLateMaxMs = 0;
    double phaseLateMeanMs = 0;
    double underruns = 0;
    double queueMs = 0;
};

Measured runOnce(double tempo, int repeats, double gap)
{
    Measured m;
    ExerciseTimeline t(&output());
    std::vector<double> late;
    QObject::connect(&t, &ExerciseTimeline::phaseChanged, &t, [&](ExerciseTimeline::Phase phase, int) {
        if (phase == ExerciseTimeline::Phase::Idle)
            return;
        // How far the device had gone into the phase when the label changed,
        // plus the device buffer it is heard within.
        const std::int64_t played = t.framesPlayed();
        for (const ExerciseTimeline::Span &span : t.plan())
            if (span.phase == phase && span.start <= played && (span.length < 0 || played < span.start + span.length))
                late.push_back(double(played - span.start) * 1000 / t.sampleRate() + 512.0 * 1000 / 44100);
    });
    ExerciseTimeline::Settings s;
    s.path = lessonMp3();
    s.a = 44100 * 30 + 1234; // half a minute in: read from before A
    s.b = s.a + 44100 * 3 / 2;
    s.tempo = tempo;
    s.repeats = repeats;
    s.gapFactor = gap;
    bool finished = false;
    QObject::connect(&t, &ExerciseTimeline::finished, &t, [&] { finished = true; });
    const Clock::time_point press = Clock::now();
    if (!t.start(s))
        return m;
    while (t.framesPlayed() == 0 && Clock::now() - press < std::chrono::seconds(2))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    m.pressToFirstMs = std::chrono::duration<double, std::milli>(Clock::now() - press).count();
    const Clock::time_point started = Clock::now();
    while (!finished) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double wallUs = std::chrono::duration<double, std::micro>(Clock::now() - started).count();
    m.producerCpuPercent = 100.0 * double(t.producerCpuUs()) / wallUs;
    if (!late.empty()) {
        m.phaseLateMaxMs = *std::max_element(late.begin(), late.end());
        double sum = 0;
        for (const double l : late)
            sum += l;
        m.phaseLateMeanMs = sum / double(late.size());
    }
    m.underruns = double(t.underruns());
    m.queueMs = t.queueMs();
    return m;
}

// Args: tempo in per cent, whole machine busy (0/1).
void BM_ShadowingExercise(benchmark::State &state)
{
    if (lessonMp3().isEmpty()) {
        state.SkipWithError("libsndfile cannot write MP3 here");
        return;
    }
    const double tempo = double(state.range(0)) / 100;
    Load load(state.range(1) != 0);
    Measured m;
    for (auto _ : state)
        m = runOnce(tempo, 3, 1.0);
    state.counters["press_to_first_ms"] = m.pressToFirstMs;
    state.counters["producer_cpu_pct"] = m.producerCpuPercent;
    state.counters["phase_late_max_ms"] = m.phaseLateMaxMs;
    state.counters["phase_late_mean_ms"] = m.phaseLateMeanMs;
    state.counters["underruns"] = m.underruns;
    state.counters["queue_ms_after"] = m.queueMs;
    state.SetLabel(std::string("1.5 s MP3 piece x3, gap 1.0, ") + (state.range(1) ? "every core busy" : "quiet"));
}
BENCHMARK(BM_ShadowingExercise)
    ->Args({100, 0})
    ->Args({75, 0})
    ->Args({100, 1})
    ->Args({75, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
