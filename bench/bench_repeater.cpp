#include "audio/AudioOutput.h"
#include "recorder/MediaDevice.h"
#include "recorder/Repeater.h"
#include "base/TitleRotation.h"
#include "shell/Lindora1.h"
#include "shell/RecorderBinder.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// Chooses the lesson file in place of the learner.
struct ChosenFile : FileDialogs
{
    QString path;
    bool ShowOpen(CommonDialog &d) override
    {
        d.FileName = path;
        return true;
    }
    bool ShowSave(CommonDialog &) override { return false; }
};

// The real main window with one lesson in its play list.
struct PlayerWindow
{
    AudioOutput audio;
    QTemporaryDir root;
    Lindora11 module;
    ChosenFile dialogs;
    std::unique_ptr<Lindora1> window;

    explicit PlayerWindow(const char *lesson = "repeater-tone.mp3")
    {
        Lindora1Services s;
        s.folders.programDir = root.path();
        s.logonUserName = [] { return std::optional<QString>(QStringLiteral("learner")); };
        s.recorderDialogs = &dialogs;
        s.audio = &audio;
        module.reset();
        window = std::make_unique<Lindora1>(module, std::move(s));
        window->load();
        window->show();
        // Ticks are driven by the benchmark alone.
        window->timer(3)->stop();
        window->timer(7)->stop();
        dialogs.path = QStringLiteral(LINDORA_SOURCE_DIR "/tests/data/") + QLatin1String(lesson);
        window->findChild<QAbstractButton *>(QStringLiteral("Image4"))->click();
    }
    Repeater &repeater() { return window->recorder().repeater(); }
};

// One tick of the player watch Timer3 in the device state the case sets up.
void BM_PlayerTick(benchmark::State &state)
{
    PlayerWindow w;
    const int mode = int(state.range(0));
    if (mode == MediaDevice::ModePlaying) {
        // Repeat keeps the lesson playing.
        w.window->findChild<QRadioButton *>(QStringLiteral("Option2"))->setChecked(true);
        w.repeater().Play();
    } else if (mode == MediaDevice::ModeStopped) {
        // Once, at the end: every tick sends the file back to its start.
        w.repeater().Play();
        w.window->mediaCommand(QStringLiteral("Stop"));
    }
    for (auto _ : state)
        w.repeater().PlayerTick();
    state.SetLabel(QStringLiteral("mode %1").arg(w.window->recorder().device().mode()).toStdString());
}
BENCHMARK(BM_PlayerTick)
    ->Arg(MediaDevice::ModeNotOpen)
    ->Arg(MediaDevice::ModeStopped)
    ->Arg(MediaDevice::ModePlaying)
    ->Unit(benchmark::kMicrosecond);

// The tick that finds the lesson at its end in repeat mode and plays it again
// from the start: closing, opening and starting the file on the tick.
void BM_PlayerTickRestart(benchmark::State &state)
{
    PlayerWindow w(state.range(0) == 0 ? "repeater-tone.mp3" : "one-note.mid");
    w.window->findChild<QRadioButton *>(QStringLiteral("Option2"))->setChecked(true);
    w.repeater().Play();
    for (auto _ : state) {
        state.PauseTiming();
        w.window->mediaCommand(QStringLiteral("Stop"));
        state.ResumeTiming();
        w.repeater().PlayerTick();
    }
    state.SetLabel(QStringLiteral("mode %1").arg(w.window->recorder().device().mode()).toStdString());
}
// 0: an mp3 lesson, 1: a MIDI song.
BENCHMARK(BM_PlayerTickRestart)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
