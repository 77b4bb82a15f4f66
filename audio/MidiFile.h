#pragma once

#include <QByteArray>

#include <cstdint>

#include <optional>

// Reads a Standard MIDI File far enough to check it and to know how long it
// plays: its chunks and events are walked with every length checked against
// the data, and the tempo changes give the time of its last event.
namespace MidiFile {

// The playing time in microseconds, or nothing when the data is not a
// well-formed Standard MIDI File.
std::optional<std::int64_t> durationUs(const QByteArray &data);

} // namespace MidiFile
