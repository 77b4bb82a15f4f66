#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Plays one stream of 16-bit PCM at a time on the sound device (SDL audio).
//
// A producer (a synthesis or decoding thread) calls begin(), then write() as
// samples become ready, then end(). The user-interface thread may call stop()
// and isSounding() at any time. Samples are copied in; the caller keeps its
// buffers. Each begin() returns a stream number; writes for a stream that was
// stopped or replaced are dropped, so a late producer never sounds over newer
// speech.
//
// The device is opened when a stream begins and closed again after it has
// been idle for a while, so nothing runs while the program is silent. With no
// sound device at all, begin() returns 0 and the program runs silent.
class AudioOutput
{
public:
    explicit AudioOutput(std::chrono::milliseconds idleClose = std::chrono::milliseconds(2000));
    ~AudioOutput();
    AudioOutput(const AudioOutput &) = delete;
    AudioOutput &operator=(const AudioOutput &) = delete;

    // True when the sound system knows of a device to play on (or cannot
    // tell); false when nothing can be heard. User-interface thread.
    bool hasOutputDevice() const;

    // True when the sound system could be started.
    bool available() const { return m_available; }

    // Starts a new stream, dropping whatever was still queued. Returns its
    // number, or 0 when there is no device.
    std::uint64_t begin(int sampleRate, int channels);
    // Reopens a stream that ended but was not stopped or replaced, so that
    // more sound follows it without a gap; false when that is not possible.
    bool resume(std::uint64_t stream, int sampleRate, int channels);
    void write(std::uint64_t stream, const std::int16_t *samples, std::size_t count);
    void end(std::uint64_t stream);

    // Silence at once; nothing stays queued.
    void stop();

    // True from begin() until the last sample has been played out by the device.
    bool isSounding() const;

    // Samples queued for the device so far, and those the device has taken
    // (silence padding excluded).
    std::uint64_t samplesWritten() const;
    std::uint64_t samplesPlayed() const;

private:
    static void callback(void *self, std::uint8_t *stream, int bytes);
    void fill(std::int16_t *out, std::size_t count);
    bool openDevice(int sampleRate, int channels); // with m_mutex held
    void closerLoop();

    using Clock = std::chrono::steady_clock;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_available = false;
    bool m_quit = false;
    std::uint32_t m_device = 0;
    int m_rate = 0;
    int m_channels = 0;
    double m_bufferSeconds = 0;
    std::uint64_t m_stream = 0;       // current stream number
    bool m_streamOpen = false;        // begun and not yet ended
    std::vector<std::int16_t> m_queue;
    std::size_t m_readPos = 0;
    Clock::time_point m_soundingUntil{};
    Clock::time_point m_idleSince{};
    std::uint64_t m_written = 0;
    std::uint64_t m_played = 0;
    std::chrono::milliseconds m_idleClose;
    std::thread m_closer;
};
