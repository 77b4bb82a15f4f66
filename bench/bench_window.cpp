#include "audio/AudioOutput.h"
#include "ui/Fonts.h"
#include "shell/Lindora1.h"
#include "speech/FliteSpeech.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

double peakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

Lindora1Services windowServices(SpeechControl *speech)
{
    static QTemporaryDir dir;
    Lindora1Services s;
    s.folders.programDir = dir.path();
    s.TextToSpeech1 = speech;
    s.logonUserName = [] { return std::optional<QString>(QStringLiteral("learner")); };
    return s;
}

} // namespace

// Painting the whole main window at a given size, as the screen's backing
// store would: the cost of one full repaint, and the peak memory it needs.
static void BM_PaintWindow(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    Lindora11 module;
    Lindora1 window(module, windowServices(nullptr));
    window.load();
    window.resize(size);
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        window.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["peak_MB"] = peakResidentMB();
}
BENCHMARK(BM_PaintWindow)->Args({881, 595})->Args({3840, 2160})->Args({7680, 4320})->Unit(benchmark::kMillisecond);

// Closing the main window: the close request and the window's destruction.
static void BM_CloseWindow(benchmark::State &state)
{
    Lindora11 module;
    for (auto _ : state) {
        auto window = std::make_unique<Lindora1>(module, windowServices(nullptr));
        window->load();
        window->show();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        window->close();
        window.reset();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_CloseWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

namespace {

// Ends speech and sound output as a program does at exit, right after a word
// was heard (the device still open) or in the middle of a long reading, and
// returns the seconds that took.
double closeSound(benchmark::State &state, bool reading, bool leftToExit)
{
    const QString text = reading ? QStringLiteral("Reading aloud line by line helps a learner hear how English "
                                                  "sounds, one long sentence after another without a break. ")
                                       .repeated(8)
                                 : QStringLiteral("word");
    auto audio = std::make_unique<AudioOutput>(2000ms);
    auto speech = std::make_unique<FliteSpeech>(audio.get());
    speech->Speak(text);
    QElapsedTimer waited;
    waited.start();
    while (reading ? audio->samplesPlayed() == 0 : speech->IsSpeaking() != 0) {
        if (waited.elapsed() > 20000) {
            state.SkipWithError("no sound device");
            return 0;
        }
        QThread::msleep(1);
    }
    QElapsedTimer clock;
    clock.start();
    speech->StopSpeaking();
    if (leftToExit)
        audio->leaveDeviceToExit();
    speech.reset();
    audio.reset();
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

// Closing the device, as every sound test ends.
static void BM_CloseSound(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(closeSound(state, state.range(0) != 0, false));
}
BENCHMARK(BM_CloseSound)
    ->ArgName("reading")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Leaving the device to the process exit, as the program ends. The device
// stays taken until the process ends, so this runs once and last.
static void BM_CloseSoundLeftToExit(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(closeSound(state, true, true));
}
BENCHMARK(BM_CloseSoundLeftToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QApplication app(argc, argv);
    installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
