#include "audio/TimeStretch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// The stretcher's work per second of 44.1 kHz stereo music, fed in blocks of
// 256 frames as the player feeds it. The time per iteration is the CPU time
// for one second of sound at that tempo.
static void BM_TimeStretchSecond(benchmark::State &state)
{
    const double tempo = double(state.range(0)) / 100;
    constexpr int Rate = 44100;
    std::vector<std::int16_t> in(std::size_t(Rate) * 2);
    for (std::size_t i = 0; i < in.size() / 2; ++i) {
        // A chord, so the stretcher has something to search.
        const double t = double(i) / Rate;
        const double v =
            5000 * (std::sin(2 * M_PI * 440 * t) + std::sin(2 * M_PI * 554.37 * t) + std::sin(2 * M_PI * 659.25 * t));
        in[2 * i] = in[2 * i + 1] = std::int16_t(v);
    }
    TimeStretch stretch(Rate, 2);
    stretch.setTempo(tempo);
    std::vector<std::int16_t> out(8192 * 2);
    for (auto _ : state) {
        for (std::size_t at = 0; at < std::size_t(Rate); at += 256) {
            stretch.put(in.data() + at * 2, std::min<std::size_t>(256, Rate - at));
            while (stretch.take(out.data(), 8192) > 0) {
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("ms of CPU per second of 44.1 kHz stereo at " + std::to_string(tempo).substr(0, 4) + "x");
}
BENCHMARK(BM_TimeStretchSecond)->Arg(50)->Arg(75)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
