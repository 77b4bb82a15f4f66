#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

// Finds the sentences of a lesson recording by its pauses: the loudness of
// every 10 ms is compared with a threshold set by the file's own loudness
// (ThresholdDb under its 95th percentile, and at least FloorDb over its 5th
// percentile, the hum or music under the voice); a pause is at least MinPauseMs
// under it, a sentence at least MinSentenceMs of sound, kept with MarginMs of
// quiet on each side (never past the middle of the pause).
//
// Window-free and thread-free: the caller runs find() on a worker thread for
// long files and may cancel it from another thread.
namespace SentenceFinder {

constexpr int FrameMs = 10;
constexpr double ThresholdDb = 32;
constexpr double FloorDb = 8;
constexpr int MinPauseMs = 300;
constexpr int MinSentenceMs = 300;
constexpr int MarginMs = 80;

// A sentence in frames of the file: [start, end), with its words when the
// file carries them (a lesson's cues); found by loudness it has none.
struct Sentence
{
    std::int64_t start = 0;
    std::int64_t end = 0;
    QString text;
};

// The sentences in interleaved 16-bit samples.
std::vector<Sentence> find(const std::int16_t *samples, std::int64_t frames, int channels, int sampleRate);

// The sentences of a sound file, read block by block (nothing but the
// loudness of each 10 ms is kept); empty when the file cannot be read or
// `cancel` was set.
std::vector<Sentence> findInFile(const QString &path, const QString &soundFont, const std::atomic<bool> *cancel = nullptr);

} // namespace SentenceFinder
