/*
 * Times StringTextArea's lineFrom from the midpoint of 20,000 generated lines up to the end of the
 * text. Building the text and the area comes before the timed loop, so neither counts in the
 * result.
 */
#include "base/TextArea.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

static void BM_LineFromString(benchmark::State &state)
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("The quick brown fox jumps over the lazy dog, line %1.\n").arg(i);
    const StringTextArea area(text);
    qint64 pos = area.length() / 2;
    for (auto _ : state)
        benchmark::DoNotOptimize(area.lineFrom(pos, area.length()));
}
BENCHMARK(BM_LineFromString);

int main(int argc, char **argv)
{
    // Without a choice of its own, sound goes to SDL's dummy device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
