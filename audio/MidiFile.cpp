#include "audio/MidiFile.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace {

struct Reader
{
    const std::uint8_t *p;
    const std::uint8_t *end;

    bool has(std::size_t n) const { return std::size_t(end - p) >= n; }
    std::optional<std::uint32_t> be(int bytes)
    {
        if (!has(std::size_t(bytes)))
            return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | *p++;
        return v;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    std::optional<std::uint32_t> vlq()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            if (!has(1))
                return std::nullopt;
            const std::uint8_t b = *p++;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return v;
        }
        return std::nullopt;
    }
};

// Walks one track; records its tempo changes and the ticks its events fall
// on, and returns its last tick.
std::optional<std::uint64_t> walkTrack(Reader r, std::multimap<std::uint64_t, std::uint32_t> &tempos,
                                       std::vector<std::uint64_t> &eventTicks)
{
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (r.has(1)) {
        const auto delta = r.vlq();
        if (!delta || !r.has(1))
            return std::nullopt;
        tick += *delta;
        if (eventTicks.empty() || eventTicks.back() != tick)
            eventTicks.push_back(tick);
        std::uint8_t status = *r.p;
        if (status & 0x80)
            ++r.p;
        else if (running)
            status = running;
        else
            return std::nullopt;
        if (status == 0xFF) {
            const auto type = r.be(1);
            const auto len = r.vlq();
            if (!type || !len || !r.has(*len))
                return std::nullopt;
            if (*type == 0x51 && *len == 3)
                tempos.emplace(tick, (std::uint32_t(r.p[0]) << 16) | (std::uint32_t(r.p[1]) << 8) | r.p[2]);
            r.p += *len;
            if (*type == 0x2F)
                return tick;
        } else if (status == 0xF0 || status == 0xF7) {
            const auto len = r.vlq();
            if (!len || !r.has(*len))
                return std::nullopt;
            r.p += *len;
        } else if (status >= 0x80 && status < 0xF0) {
            running = status;
            const std::size_t n = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (!r.has(n))
                return std::nullopt;
            for (std::size_t i = 0; i < n; ++i)
                if (r.p[i] & 0x80)
                    return std::nullopt;
            r.p += n;
        } else {
            return std::nullopt;
        }
    }
    // A track without its end marker still plays up to its last event.
    return tick;
}

} // namespace

std::optional<std::int64_t> MidiFile::durationUs(const QByteArray &data)
{
    Reader r{reinterpret_cast<const std::uint8_t *>(data.constData()),
             reinterpret_cast<const std::uint8_t *>(data.constData()) + data.size()};
    if (!r.has(14) || std::string_view(reinterpret_cast<const char *>(r.p), 4) != "MThd")
        return std::nullopt;
    r.p += 4;
    const auto headerLen = r.be(4);
    if (!headerLen || *headerLen < 6 || !r.has(*headerLen))
        return std::nullopt;
    const std::uint8_t *headerEnd = r.p + *headerLen;
    const auto format = r.be(2);
    const auto tracks = r.be(2);
    const auto division = r.be(2);
    r.p = headerEnd;
    if (*format > 2 || *tracks == 0 || *division == 0)
        return std::nullopt;

    std::multimap<std::uint64_t, std::uint32_t> tempos;
    std::vector<std::uint64_t> eventTicks{0};
    unsigned found = 0;
    while (found < *tracks && r.has(8)) {
        const bool isTrack = std::string_view(reinterpret_cast<const char *>(r.p), 4) == "MTrk";
        r.p += 4;
        const auto len = r.be(4);
        if (!len || !r.has(*len))
            return std::nullopt;
        if (isTrack) {
            if (!walkTrack(Reader{r.p, r.p + *len}, tempos, eventTicks))
                return std::nullopt;
            ++found;
        }
        r.p += *len;
    }
    if (found == 0)
        return std::nullopt;

    // The tracks play together: their events in the order of time.
    std::sort(eventTicks.begin(), eventTicks.end());
    eventTicks.erase(std::unique(eventTicks.begin(), eventTicks.end()), eventTicks.end());

    // Times are reckoned in floating point, which cannot overflow; the song
    // is measured event by event and given up on as soon as it is damaged.
    double usPerTick = 0;
    if (*division & 0x8000) {
        // Time code division: frames per second times ticks per frame.
        const int fps = -std::int8_t(*division >> 8);
        const int perFrame = int(*division & 0xFF);
        if (fps <= 0 || perFrame <= 0)
            return std::nullopt;
        usPerTick = 1e6 / (double(fps) * perFrame);
        tempos.clear();
    } else {
        // Ticks per quarter note, with the tempo (microseconds per quarter
        // note) changing along the way; 120 beats a minute until told otherwise.
        usPerTick = 500000.0 / *division;
    }
    auto tempo = tempos.begin();
    std::uint64_t at = 0; // the tick of the last event or tempo change reckoned
    double atUs = 0;
    double lastEventUs = 0;
    for (const std::uint64_t tick : eventTicks) {
        // Tempo changes up to this event, each from its own tick on.
        for (; tempo != tempos.end() && tempo->first <= tick; ++tempo) {
            atUs += double(tempo->first - at) * usPerTick;
            at = tempo->first;
            usPerTick = double(tempo->second) / *division;
        }
        const double us = atUs + double(tick - at) * usPerTick;
        if (us - lastEventUs > MaxSilenceUs || us > MaxLengthUs)
            return std::nullopt;
        lastEventUs = us;
    }
    return std::int64_t(lastEventUs);
}
