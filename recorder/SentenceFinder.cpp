/*
 * Turns sound into sentence ranges in two stages. find() and findInFile() each reduce the samples
 * to one mean square per step of about 10 ms, the first from memory, the second block by block
 * from a decoder. fromEnergies() then picks a threshold, gathers runs of loud steps and converts
 * them to ranges. Runs are counted in steps, results in sample frames, so frameLength must be the
 * one the energies were made with.
 */
#include "recorder/SentenceFinder.h"

#include "audio/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The sentences from the loudness (mean square) of each 10 ms frame.
std::vector<SentenceFinder::Sentence> fromEnergies(const std::vector<double> &energy, std::int64_t frameLength,
                                                   std::int64_t totalFrames, int sampleRate)
{
    using namespace SentenceFinder;
    std::vector<Sentence> found;
    if (energy.empty())
        return found;
    std::vector<double> sorted = energy;
    const std::size_t p95 = std::min(sorted.size() - 1, sorted.size() * 95 / 100);
    // nth_element puts just the wanted percentile in its place, which is cheaper than a full sort.
    // For 200 steps the index is 190, and 10 for the quiet end below.
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(p95), sorted.end());
    const double loud = sorted[p95];
    // With a zero level the threshold could be zero too, and silence would then count as sound.
    if (loud <= 0)
        return found;
    // Over steady noise or music underneath, the threshold stands clear of
    // the file's quietest stretches too.
    const std::size_t p5 = sorted.size() * 5 / 100;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(p5), sorted.end());
    const double floor = sorted[p5];
    // The values are powers, so decibels are divided by 10, not 20. With loud 1,000,000 and floor
    // 1,000 the candidates are about 631 and 6,310, and the higher wins.
    const double threshold = std::max(loud * std::pow(10.0, -ThresholdDb / 10), floor * std::pow(10.0, FloorDb / 10));
    const auto toFrames = [](int ms) { return std::max(1, ms / FrameMs); };
    const int minPause = toFrames(MinPauseMs), minSentence = toFrames(MinSentenceMs);

    // Runs of sound, joined across pauses shorter than a real one.
    std::vector<std::pair<std::size_t, std::size_t>> runs; // [first, last + 1) in 10 ms frames
    for (std::size_t i = 0; i < energy.size();) {
        if (energy[i] < threshold) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < energy.size() && energy[j] >= threshold)
            ++j;
        // The 300 ms pause is 30 steps: a run ending at 50 absorbs one starting at 79 but not one
        // starting at 80.
        if (!runs.empty() && int(i - runs.back().second) < minPause)
            runs.back().second = j;
        else
            runs.emplace_back(i, j);
        i = j;
    }
    const std::int64_t margin = std::int64_t(sampleRate) * MarginMs / 1000;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        // A short run yields no sentence but stays in the list, so its neighbours' margins still
        // stop halfway to it.
        if (int(runs[r].second - runs[r].first) < minSentence)
            continue;
        std::int64_t start = std::int64_t(runs[r].first) * frameLength - margin;
        std::int64_t end = std::int64_t(runs[r].second) * frameLength + margin;
        // Never past the middle of the pause on either side.
        if (r > 0)
            start = std::max(start, (std::int64_t(runs[r - 1].second) + std::int64_t(runs[r].first)) * frameLength / 2);
        // These limits keep neighbouring ranges from overlapping, which SentenceCache::find()
        // would reject. At present half the shortest pause is about 150 ms, more than the 80 ms
        // margin, so they matter only if the constants change.
        if (r + 1 < runs.size())
            end = std::min(end, (std::int64_t(runs[r].second) + std::int64_t(runs[r + 1].first)) * frameLength / 2);
        found.push_back({std::max<std::int64_t>(0, start), std::min(totalFrames, end), {}});
    }
    return found;
}

} // namespace

std::vector<SentenceFinder::Sentence> SentenceFinder::find(const std::int16_t *samples, std::int64_t frames,
                                                           int channels, int sampleRate)
{
    const std::int64_t frameLength = std::max(1, sampleRate * FrameMs / 1000);
    std::vector<double> energy;
    // A tail shorter than one step is not measured, though it still counts in the total length.
    for (std::int64_t at = 0; at + frameLength <= frames; at += frameLength) {
        double sum = 0;
        for (std::int64_t i = at * channels; i < (at + frameLength) * channels; ++i)
            sum += double(samples[i]) * samples[i];
        // Dividing by the channel count as well keeps the level comparable between mono and
        // stereo.
        energy.push_back(sum / double(frameLength * channels));
    }
    return fromEnergies(energy, frameLength, frames, sampleRate);
}

std::vector<SentenceFinder::Sentence> SentenceFinder::findInFile(const QString &path, const QString &soundFont,
                                                                 const std::atomic<bool> *cancel)
{
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path, soundFont);
    if (!decoder)
        return {};
    const int rate = decoder->sampleRate(), channels = decoder->channels();
    const std::int64_t frameLength = std::max(1, rate * FrameMs / 1000);
    // Fifty steps make about half a second of sound, which is also how much is decoded between two
    // looks at cancel.
    std::vector<std::int16_t> block(std::size_t(frameLength * channels) * 50);
    std::vector<double> energy;
    std::int64_t total = 0;
    double sum = 0;
    // sum and inFrame live outside the read loop because a read may end in the middle of a step,
    // which the next block then completes.
    std::int64_t inFrame = 0;
    while (true) {
        if (cancel && cancel->load())
            return {};
        const std::size_t n = decoder->read(block.data(), std::size_t(frameLength) * 50);
        if (n == 0)
            break;
        for (std::size_t f = 0; f < n; ++f) {
            for (int c = 0; c < channels; ++c) {
                const double v = block[f * std::size_t(channels) + std::size_t(c)];
                sum += v * v;
            }
            if (++inFrame == frameLength) {
                energy.push_back(sum / double(frameLength * channels));
                sum = 0;
                inFrame = 0;
            }
        }
        total += std::int64_t(n);
    }
    return fromEnergies(energy, frameLength, total, rate);
}
