#include "audio/AudioOutput.h"
#include "speech/FliteSpeech.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>
#include <thread>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

struct Engine
{
    AudioOutput out;
    FliteSpeech speech{&out};
    Engine()
    {
        // The voices load at the first words; that is start-up, not a keystroke.
        speech.Speak(QStringLiteral("ready"));
        waitSilent();
    }
    void waitSilent()
    {
        while (speech.IsSpeaking())
            std::this_thread::sleep_for(1ms);
    }
};

Engine &engine()
{
    static Engine e;
    return e;
}

template <typename Counter>
double secondsUntil(Clock::time_point t0, Counter counter, std::uint64_t before)
{
    while (counter() == before)
        std::this_thread::yield();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void speakToFirstSample(benchmark::State &state, const QString &text)
{
    Engine &e = engine();
    for (auto _ : state) {
        const std::uint64_t before = e.out.samplesWritten();
        const auto t0 = Clock::now();
        e.speech.Speak(text);
        state.SetIterationTime(secondsUntil(
            t0, [&] { return e.out.samplesWritten(); }, before));
        e.speech.StopSpeaking();
        e.waitSilent();
    }
}

} // namespace

// From Speak to the first samples queued for the device.
static void BM_SpeakToFirstSample_12Words(benchmark::State &state)
{
    speakToFirstSample(state, QStringLiteral("The quick brown fox jumps over the lazy dog near the river bank."));
}
BENCHMARK(BM_SpeakToFirstSample_12Words)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

static void BM_SpeakToFirstSample_OneCharacter(benchmark::State &state)
{
    speakToFirstSample(state, QStringLiteral("k"));
}
BENCHMARK(BM_SpeakToFirstSample_OneCharacter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// From StopSpeaking until the device is handed nothing more of the speech.
static void BM_StopToSilence(benchmark::State &state)
{
    Engine &e = engine();
    for (auto _ : state) {
        e.speech.Speak(QStringLiteral("A long line keeps the voice busy while the learner decides to stop it."));
        const std::uint64_t before = e.out.samplesPlayed();
        while (e.out.samplesPlayed() == before)
            std::this_thread::sleep_for(1ms);
        const auto t0 = Clock::now();
        e.speech.StopSpeaking();
        while (e.speech.IsSpeaking())
            std::this_thread::yield();
        // What the device took before the stop still sounds for one buffer.
        const double bufferSeconds = 256.0 / 16000.0;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count() + bufferSeconds);
    }
}
BENCHMARK(BM_StopToSilence)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// CPU time used by the speech engine and the sound layer while nothing is said.
static void BM_IdleCpu(benchmark::State &state)
{
    Engine &e = engine();
    e.waitSilent();
    std::this_thread::sleep_for(2500ms); // the device closes after its idle time
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        std::this_thread::sleep_for(2s);
        getrusage(RUSAGE_SELF, &after);
        auto cpu = [](const rusage &r) {
            return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
        };
        state.counters["cpu_ms_per_s"] = (cpu(after) - cpu(before)) * 1000 / 2.0;
    }
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kSecond);
