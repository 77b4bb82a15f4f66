#include "audio/MidiFile.h"

#include <algorithm>
#include <cmath>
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

namespace {

// A file's timing: its division, its tempo changes and the ticks its events
// fall on, all tracks together.
struct Timing
{
    std::uint32_t division = 0;
    std::multimap<std::uint64_t, std::uint32_t> tempos;
    std::vector<std::uint64_t> eventTicks;
};

std::optional<Timing> readTiming(const QByteArray &data)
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

    Timing t;
    t.division = *division;
    t.eventTicks.push_back(0);
    unsigned found = 0;
    while (found < *tracks && r.has(8)) {
        const bool isTrack = std::string_view(reinterpret_cast<const char *>(r.p), 4) == "MTrk";
        r.p += 4;
        const auto len = r.be(4);
        if (!len || !r.has(*len))
            return std::nullopt;
        if (isTrack) {
            if (!walkTrack(Reader{r.p, r.p + *len}, t.tempos, t.eventTicks))
                return std::nullopt;
            ++found;
        }
        r.p += *len;
    }
    if (found == 0)
        return std::nullopt;

    // The tracks play together: their events in the order of time.
    std::sort(t.eventTicks.begin(), t.eventTicks.end());
    t.eventTicks.erase(std::unique(t.eventTicks.begin(), t.eventTicks.end()), t.eventTicks.end());
    return t;
}

// Walks the ticks in order, the time of each reckoned through the tempo
// changes before it. Times are reckoned in floating point, which cannot
// overflow.
class Clock
{
public:
    explicit Clock(const Timing &t)
        : m_timing(t)
        , m_tempo(t.tempos.begin())
    {
        if (t.division & 0x8000) {
            // Time code division: frames per second times ticks per frame.
            const int fps = -static_cast<std::int8_t>(t.division >> 8);
            const int perFrame = static_cast<int>(t.division & 0xFF);
            m_valid = fps > 0 && perFrame > 0;
            m_usPerTick = m_valid ? 1e6 / (double(fps) * perFrame) : 0;
            m_tempo = t.tempos.end(); // no tempo changes count
        } else {
            // Ticks per quarter note, with the tempo (microseconds per quarter
            // note) changing along the way; 120 beats a minute until told otherwise.
            m_usPerTick = 500000.0 / t.division;
        }
    }
    bool valid() const { return m_valid; }
    // The time of a tick; ticks are asked for in rising order.
    double usAt(std::uint64_t tick)
    {
        for (; m_tempo != m_timing.tempos.end() && m_tempo->first <= tick; ++m_tempo) {
            m_atUs += double(m_tempo->first - m_at) * m_usPerTick;
            m_at = m_tempo->first;
            m_usPerTick = double(m_tempo->second) / m_timing.division;
        }
        return m_atUs + double(tick - m_at) * m_usPerTick;
    }
    double usPerTick() const { return m_usPerTick; }

private:
    const Timing &m_timing;
    std::multimap<std::uint64_t, std::uint32_t>::const_iterator m_tempo;
    bool m_valid = true;
    double m_usPerTick = 0;
    std::uint64_t m_at = 0; // the tick of the last tempo change reckoned
    double m_atUs = 0;
};

} // namespace

std::optional<std::int64_t> MidiFile::durationUs(const QByteArray &data)
{
    const std::optional<Timing> timing = readTiming(data);
    if (!timing)
        return std::nullopt;
    Clock clock(*timing);
    if (!clock.valid())
        return std::nullopt;
    // The song is measured event by event and given up on as soon as it is damaged.
    double lastEventUs = 0;
    for (const std::uint64_t tick : timing->eventTicks) {
        const double us = clock.usAt(tick);
        if (us - lastEventUs > MaxSilenceUs || us > MaxLengthUs)
            return std::nullopt;
        lastEventUs = us;
    }
    return static_cast<std::int64_t>(lastEventUs);
}

std::optional<std::int64_t> MidiFile::tickAtUs(const QByteArray &data, std::int64_t us)
{
    const std::optional<Timing> timing = readTiming(data);
    if (!timing || us < 0)
        return std::nullopt;
    Clock clock(*timing);
    if (!clock.valid())
        return std::nullopt;
    // From tempo change to tempo change, up to the last one before the time.
    double usPerTick = clock.usPerTick();
    std::uint64_t at = 0;
    double atUs = 0;
    if (!(timing->division & 0x8000)) {
        for (const auto &[tick, tempo] : timing->tempos) {
            const double changeUs = atUs + double(tick - at) * usPerTick;
            if (changeUs > double(us))
                break;
            at = tick;
            atUs = changeUs;
            usPerTick = double(tempo) / timing->division;
        }
    }
    const double ticks = double(at) + (double(us) - atUs) / usPerTick;
    return static_cast<std::int64_t>(std::llround(std::min(ticks, 2147483647.0)));
}
