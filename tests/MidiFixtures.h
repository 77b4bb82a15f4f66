#pragma once

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// A small MIDI file the tests render, and where its notes start.
namespace MidiFixtures {

// A MIDI file of eight quarter notes at 120 beats a minute (one every half
// second, each sounding for a quarter of a second): seven middle Cs, then
// the A above (440 Hz).
inline QByteArray eightNotes()
{
    QByteArray track;
    auto varLen = [&](quint32 v) {
        QByteArray b;
        b.prepend(char(v & 0x7F));
        while (v >>= 7)
            b.prepend(char((v & 0x7F) | 0x80));
        track += b;
    };
    track += QByteArray::fromHex("00FF510307A120"); // tempo: 500,000 µs a quarter note
    track += QByteArray::fromHex("00C000"); // piano
    for (int i = 0; i < 8; ++i) {
        const char note = i == 7 ? 69 : 60;
        varLen(i == 0 ? 0 : 240);
        track += char(0x90);
        track += note;
        track += char(100);
        varLen(240);
        track += char(0x80);
        track += note;
        track += char(0);
    }
    track += QByteArray::fromHex("00FF2F00");
    QByteArray file = QByteArray::fromHex("4D546864000000060000000101E0"); // format 0, one track, 480 a quarter
    file += "MTrk";
    const quint32 size = quint32(track.size());
    file += char(size >> 24);
    file += char(size >> 16);
    file += char(size >> 8);
    file += char(size);
    return file + track;
}

// The starts of notes in a stereo rendering, in frames: 10 ms frames whose
// loudness rises well above the 50 ms before them.
inline std::vector<std::size_t> onsets(const std::vector<std::int16_t> &x, int rate)
{
    const std::size_t frame = std::size_t(rate / 100);
    std::vector<double> rms;
    for (std::size_t at = 0; (at + frame) * 2 <= x.size(); at += frame) {
        double sum = 0;
        for (std::size_t i = at * 2; i < (at + frame) * 2; i += 2)
            sum += double(x[i]) * x[i];
        rms.push_back(std::sqrt(sum / double(frame)));
    }
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < rms.size(); ++i) {
        // Before the start is silence.
        const double before =
            i < 5 ? 0.0 : *std::min_element(rms.begin() + std::ptrdiff_t(i - 5), rms.begin() + std::ptrdiff_t(i));
        if (rms[i] > 300 && rms[i] > 4 * before && (found.empty() || i * frame > found.back() + frame * 20))
            found.push_back(i * frame);
    }
    return found;
}

} // namespace MidiFixtures
