#pragma once

#include <QByteArray>

#include <cstdint>

#include <optional>

// Reads a Standard MIDI File far enough to check it and to know how long it
// plays: its chunks and events are walked with every length checked against
// the data, and the tempo changes give the time of its last event.
namespace MidiFile {

// A song longer than a day, or one that falls silent for more than a minute
// between two events, is damaged: a broken time or tempo would otherwise play
// hours of silence.
constexpr double MaxLengthUs = 24.0 * 3600 * 1e6;
constexpr double MaxSilenceUs = 60.0 * 1e6;

// The playing time in microseconds (up to the last event of the longest
// track), or nothing when the data is not a well-formed Standard MIDI File or
// it is damaged as above.
std::optional<std::int64_t> durationUs(const QByteArray &data);

// The tick the song reaches at a time in microseconds, through its tempo
// changes; nothing when the data is not a Standard MIDI File.
std::optional<std::int64_t> tickAtUs(const QByteArray &data, std::int64_t us);

} // namespace MidiFile
