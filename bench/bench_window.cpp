#include "audio/AudioOutput.h"
#include "shell/Fonts.h"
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
BENCHMARK(BM_PaintWindow)
    ->Args({881, 595})
    ->Args({3840, 2160})
    ->Args({7680, 4320})
    ->Unit(benchmark::kMillisecond);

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

// Ending the speech and the sound output as the program does at exit: right
// after a word was heard (the device still open), and in the middle of a
// long reading.
static void BM_CloseSound(benchmark::State &state)
{
    const bool reading = state.range(0) != 0;
    const QString text = reading ? QStringLiteral("Reading aloud line by line helps a learner hear how English "
                                                  "sounds, one long sentence after another without a break. ")
                                       .repeated(8)
                                 : QStringLiteral("word");
    for (auto _ : state) {
        auto audio = std::make_unique<AudioOutput>(2000ms);
        auto speech = std::make_unique<FliteSpeech>(audio.get());
        speech->Speak(text);
        if (reading) {
            while (audio->samplesPlayed() == 0)
                QThread::msleep(1);
        } else {
            while (speech->IsSpeaking())
                QThread::msleep(1);
        }
        QElapsedTimer clock;
        clock.start();
        speech->StopSpeaking();
        speech.reset();
        audio.reset();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_CloseSound)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
