/*
 * Times opening, playing, stopping and position reads on a media device, and samples the process's
 * memory while an hour-long MP3 plays. The benchmarks share one Player, built at first use, and
 * drive it with text commands; a completed run ends with Close, leaving the device free for the
 * next. Tones are written on demand into a temporary folder and reused. Latencies come from
 * spinning on position() or on the probe's block count, and are reported as manual time.
 */
#include "audio/AudioOutput.h"
#include "recorder/MediaDevice.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// The media device on the program's sound device, with a probe mixed in
// beside it that counts the device's blocks.
struct Player
{
    AudioOutput out;
    MediaDevice device{&out};
    // Raised in the mixing callback and read by the benchmark's thread in waitBlocks, hence
    // atomic.
    std::atomic<std::uint64_t> blocks{0};
    std::uint64_t probe = 0;
    Player()
    {
        // The callback captures this, so the destructor removes the source before the members it
        // uses are gone. It zeroes the whole interleaved buffer, frames times channels, so the
        // probe adds no sound.
        probe = out.addSource([this](std::int16_t *o, std::size_t frames) {
            std::fill(o, o + frames * AudioOutput::DeviceChannels, std::int16_t(0));
            ++blocks;
        });
    }
    ~Player() { out.removeSource(probe); }
    // Spins until n more blocks are counted: at 10 blocks with n = 2 it returns once the count
    // reaches 12. There is no time limit, so the device must be taking blocks.
    void waitBlocks(std::uint64_t n)
    {
        const std::uint64_t target = blocks.load() + n;
        while (blocks.load() < target)
            std::this_thread::yield();
    }
    bool open(const QString &path)
    {
        device.setFileName(path);
        return device.setCommand(QStringLiteral("Open"));
    }
};

Player &player()
{
    static Player p;
    return p;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Returns the tone's path, or an empty string if the file can't be created. Reuse goes by name
// alone: the same name with another format or length gets the first file back, so each tone needs
// its own name.
QString writeTone(const QString &name, int format, int rate, int channels, double seconds)
{
    const QString path = folder().filePath(name);
    if (QFile::exists(path))
        return path;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return {};
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
        double level = 1.0; // the smallest, quickest encoding: a spoken lesson
        sf_command(f, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    }
    // One second of interleaved samples. An hour at 22050 Hz is thus written in 3600 passes
    // without being held whole.
    std::vector<short> block(std::size_t(rate) * std::size_t(channels));
    const auto total = std::int64_t(seconds * rate);
    for (std::int64_t at = 0; at < total; at += rate) {
        const auto frames = std::min<std::int64_t>(rate, total - at);
        // Using at + i keeps the phase running across blocks, so the tone has no jump at each
        // second. A step of 0.06 radians repeats about every 105 frames: near 211 Hz at 22050, 421
        // Hz at 44100.
        for (std::int64_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                block[std::size_t(i * channels + c)] = short(8000 * std::sin(double(at + i) * 0.06));
        sf_writef_short(f, block.data(), frames);
    }
    sf_close(f);
    return path;
}

QString fileFor(int kind)
{
    switch (kind) {
    case 0: return writeTone(QStringLiteral("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 5);
    case 1: return writeTone(QStringLiteral("tone.mp3"), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, 5);
    default: return QStringLiteral(LINDORA_TEST_DATA "/one-note.mid");
    }
}

QString hourMp3()
{
    return writeTone(QStringLiteral("hour.mp3"), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 22050, 1, 3600);
}

// Takes the resident size in kB from Linux's /proc. A line such as "VmRSS: 51200 kB" loses its
// six-character label, is trimmed and split at the space, leaving 51200. An unreadable file or
// absent line gives 0.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// "Play" until the device has been handed the first sample of the file.
void BM_PlayToFirstSample(benchmark::State &state)
{
    Player &p = player();
    const QString file = fileFor(int(state.range(0)));
    for (auto _ : state) {
        if (!p.open(file)) {
            state.SkipWithError("file did not open");
            return;
        }
        const auto t0 = Clock::now();
        p.device.setCommand(QStringLiteral("Play"));
        // The mode test ends the wait if playback stops before the position has moved; position
        // alone could spin for ever.
        while (p.device.position() == 0 && p.device.mode() == MediaDevice::ModePlaying)
            std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        p.device.setCommand(QStringLiteral("Close"));
    }
    state.SetLabel(state.range(0) == 0 ? "wav" : state.range(0) == 1 ? "mp3" : "mid");
}
BENCHMARK(BM_PlayToFirstSample)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// "Open" then "Play" of a MIDI file, the sound font loaded afresh each time.
void BM_OpenAndPlayMidiToFirstSample(benchmark::State &state)
{
    Player &p = player();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        p.open(fileFor(2));
        p.device.setCommand(QStringLiteral("Play"));
        while (p.device.position() == 0 && p.device.mode() == MediaDevice::ModePlaying)
            std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        p.device.setCommand(QStringLiteral("Close"));
    }
}
BENCHMARK(BM_OpenAndPlayMidiToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// "Stop" until the device takes a block with no music in it.
void BM_StopToSilence(benchmark::State &state)
{
    Player &p = player();
    p.open(fileFor(1));
    for (auto _ : state) {
        p.device.setCommand(QStringLiteral("Play"));
        while (p.device.position() == 0)
            std::this_thread::yield();
        p.waitBlocks(2);
        const auto t0 = Clock::now();
        p.device.setCommand(QStringLiteral("Stop"));
        // The block being mixed when Stop returned may still carry music;
        // the one after it is silent.
        p.waitBlocks(1);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        // The wait after Play looks for position() leaving 0, so each pass needs the file back at
        // its start.
        p.device.setCommand(QStringLiteral("Prev"));
    }
    p.device.setCommand(QStringLiteral("Close"));
}
BENCHMARK(BM_StopToSilence)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OpenHourMp3(benchmark::State &state)
{
    Player &p = player();
    const QString file = hourMp3();
    for (auto _ : state) {
        p.open(file);
        // Asking for the length inside the timed part makes any work put off until then count as
        // opening.
        benchmark::DoNotOptimize(p.device.length());
        state.PauseTiming();
        state.counters["length_s"] = double(p.device.length()) / 1000;
        p.device.setCommand(QStringLiteral("Close"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenHourMp3)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PositionRead(benchmark::State &state)
{
    Player &p = player();
    p.open(fileFor(1));
    p.device.setCommand(QStringLiteral("Play"));
    for (auto _ : state)
        benchmark::DoNotOptimize(p.device.position());
    p.device.setCommand(QStringLiteral("Close"));
}
BENCHMARK(BM_PositionRead);

// Resident memory while an hour-long MP3 plays, against the idle player.
void BM_HourMp3Memory(benchmark::State &state)
{
    Player &p = player();
    const QString file = hourMp3();
    for (auto _ : state) {
        // Taken after hourMp3() has returned, so writing the file falls outside the difference
        // between the two readings.
        const long idleKb = residentKb();
        p.open(file);
        p.device.setCommand(QStringLiteral("Play"));
        std::this_thread::sleep_for(3s);
        const long playingKb = residentKb();
        state.counters["idle_MB"] = double(idleKb) / 1024;
        state.counters["playing_MB"] = double(playingKb) / 1024;
        state.counters["extra_MB"] = double(playingKb - idleKb) / 1024;
        p.device.setCommand(QStringLiteral("Close"));
    }
}
BENCHMARK(BM_HourMp3Memory)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Without a choice of its own, sound goes to SDL's dummy device, which
    // takes blocks at the pace of a real one.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
