#include "words/EcBridge.h"
#include "words/Phonetic.h"
#include "words/WordCard.h"

#include <benchmark/benchmark.h>

// What the tooltip's word card adds to pointing at a word.
static void BM_NormalisePhonetic(benchmark::State &state)
{
    const QString raw = QStringLiteral("'minit. mai'nju:t");
    for (auto _ : state)
        benchmark::DoNotOptimize(normalisePhonetic(raw));
}
BENCHMARK(BM_NormalisePhonetic)->Unit(benchmark::kMicrosecond);

// A word the dictionary gives no phonetic: the speech engine's lexicon answers.
static void BM_UsPronunciation(benchmark::State &state, const char *word)
{
    const QString w = QString::fromLatin1(word);
    for (auto _ : state)
        benchmark::DoNotOptimize(usPronunciation(w));
}
BENCHMARK_CAPTURE(BM_UsPronunciation, in_lexicon, "including")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UsPronunciation, letter_to_sound, "blorptastic")->Unit(benchmark::kMicrosecond);

// Lookup, card and tooltip text for one word, as pointing does them.
static void BM_LookupWithCard(benchmark::State &state, const char *word)
{
    EcBridge dictionary;
    dictionary.setDataFile(QStringLiteral(LINDORA_BUILD_DIR "/ecb.dat"));
    if (!dictionary.isOpen()) {
        state.SkipWithError("no ecb.dat: run setup.sh");
        return;
    }
    const QString w = QString::fromLatin1(word);
    for (auto _ : state) {
        dictionary.setWord(w);
        dictionary.Lookup();
        benchmark::DoNotOptimize(wordCardToolTip(w + u' ' + dictionary.Meaning(), dictionary.Card()));
    }
}
BENCHMARK_CAPTURE(BM_LookupWithCard, record, "record")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LookupWithCard, us_fallback, "including")->Unit(benchmark::kMicrosecond);
