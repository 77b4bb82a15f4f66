#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// Listens on the sound system's capture device and keeps what it hears in
// memory, numbered from the first sample, in the rate and channels asked for
// (SDL converts): the shadowing chain cuts the learner's take out of it by
// sample index. At most MaxSeconds are kept; older samples are dropped.
//
// Threads: start, stop and destroy on one thread; the capture callback runs on
// the sound system's thread; captured() and copy() may be called from any.
class CaptureTap
{
public:
    static constexpr int MaxSeconds = 90;

    CaptureTap() = default;
    ~CaptureTap();
    CaptureTap(const CaptureTap &) = delete;
    CaptureTap &operator=(const CaptureTap &) = delete;

    // False when there is no capture device.
    bool start(int sampleRate, int channels);
    void stop();
    bool running() const { return m_device != 0; }
    // Frames heard since the start.
    std::int64_t captured() const;
    // Copies frames [from, from + frames) into out; false when some of them
    // have not been heard yet or were dropped.
    bool copy(std::int64_t from, std::int64_t frames, std::int16_t *out) const;

private:
    static void callback(void *self, std::uint8_t *stream, int bytes);

    std::uint32_t m_device = 0;
    bool m_sdlStarted = false;
    int m_channels = 1;
    std::int64_t m_capacity = 0; // frames
    mutable std::mutex m_mutex;
    std::vector<std::int16_t> m_ring;
    std::int64_t m_frames = 0;
};
