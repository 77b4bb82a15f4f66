#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class RateConverter;

// The program's one sound device (SDL audio). Speech and music sound together:
// both are mixed into one stream of 44.1 kHz stereo.
//
// Speech: a producer (the synthesis thread) calls begin(), then write() as
// samples become ready, then end(). The user-interface thread may call stop()
// and isSounding() at any time. Samples are copied in (in the speech's own
// rate and channels; they are converted on the way out); the caller keeps its
// buffers. Each begin() returns a stream number; writes for a stream that was
// stopped or replaced are dropped, so a late producer never sounds over newer
// speech. stop() silences speech only.
//
// Music and other long sounds: addSource() hands the device a function that
// it calls on the sound system's thread for each block, to fill in the device
// format; removeSource() returns once that function is no longer running and
// will not run again. A source fills silence while it has nothing to play.
//
// The device is opened when a stream begins or a source is added, and closed
// again after it has been idle (no speech, no source) for a while, so nothing
// runs while the program is silent. With no sound device at all, begin() and
// addSource() return 0 and the program runs silent.
class AudioOutput
{
public:
    static constexpr int DeviceRate = 44100;
    static constexpr int DeviceChannels = 2;

    // Fills `frames` frames of interleaved 16-bit stereo at DeviceRate.
    using Source = std::function<void(std::int16_t *out, std::size_t frames)>;

    explicit AudioOutput(std::chrono::milliseconds idleClose = std::chrono::milliseconds(2000));
    ~AudioOutput();
    AudioOutput(const AudioOutput &) = delete;
    AudioOutput &operator=(const AudioOutput &) = delete;

    // True when the sound system knows of a device to play on (or cannot
    // tell); false when nothing can be heard. User-interface thread.
    bool hasOutputDevice() const;

    // True when the sound system could be started; the first call starts it.
    bool available() const { return started(); }

    // Starts a new speech stream, dropping whatever was still queued.
    // Returns its number, or 0 when there is no device.
    std::uint64_t begin(int sampleRate, int channels);
    // Reopens a stream that ended but was not stopped or replaced, so that
    // more sound follows it without a gap; false when that is not possible.
    bool resume(std::uint64_t stream, int sampleRate, int channels);
    void write(std::uint64_t stream, const std::int16_t *samples, std::size_t count);
    void end(std::uint64_t stream);

    // Silences speech at once; nothing of it stays queued. Sources go on.
    void stop();

    // True from begin() until the last sample of speech has been played out
    // by the device.
    bool isSounding() const;

    // Speech samples queued for the device so far, and those the device has
    // taken (silence padding excluded), in the speech's own rate. Speech
    // dropped by stop() or a new begin() counts as neither, so a sample
    // written when samplesWritten() was n is heard once samplesPlayed()
    // passes n.
    std::uint64_t samplesWritten() const;
    std::uint64_t samplesPlayed() const;
    // The times the device found a speech stream that had begun to sound
    // (in that very buffer too), and was not yet ended, without a whole
    // buffer ready: its producer fell behind, and a gap was heard.
    std::uint64_t underruns() const;

    // The process ends right after this object is destroyed: the destructor
    // then silences the device and leaves it to the process exit to release,
    // instead of closing it, which waits for the sound system to drain its
    // buffers (tens of milliseconds of a closing program). Called on the
    // user-interface thread, once, just before the program ends.
    void leaveDeviceToExit();

    // Adds a source mixed under speech; returns its number, 0 when there is
    // no sound device (the caller then plays silently).
    std::uint64_t addSource(Source source);
    void removeSource(std::uint64_t id);

private:
    bool started() const;
    static void callback(void *self, std::uint8_t *stream, int bytes);
    void fill(std::int16_t *out, std::size_t count);
    // Converted speech into out (zeros where none); with m_mutex held.
    void fillSpeech(std::int16_t *out, std::size_t frames);
    bool speechIdle() const; // with m_mutex held
    void dropQueue(); // with m_mutex held
    bool openDevice(std::unique_lock<std::mutex> &lock); // with m_mutex held
    void closerLoop();

    using Clock = std::chrono::steady_clock;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    // Set once, by the first started(); the closer runs from then on.
    mutable std::once_flag m_startOnce;
    mutable bool m_available = false;
    bool m_quit = false;
    bool m_closing = false; // the closer is closing the device
    bool m_leaveDevice = false; // the process ends: pause the device, do not close it
    bool m_openFailureLogged = false; // the last try to open the device failed and was logged
    std::uint32_t m_device = 0;
    double m_bufferSeconds = 0;
    // Speech: its own format, and the converter into the device's.
    int m_rate = 0;
    int m_channels = 0;
    std::unique_ptr<RateConverter> m_convert;
    std::uint64_t m_stream = 0; // current stream number
    bool m_streamOpen = false; // begun and not yet ended
    bool m_streamSounded = false; // the open stream has handed out samples
    std::uint64_t m_underruns = 0;
    std::vector<std::int16_t> m_queue;
    std::size_t m_readPos = 0;
    Clock::time_point m_soundingUntil{};
    Clock::time_point m_idleSince{};
    std::uint64_t m_written = 0;
    std::uint64_t m_played = 0;
    // Sources, by number.
    std::map<std::uint64_t, Source> m_sources;
    std::uint64_t m_lastSource = 0;
    std::vector<std::int16_t> m_mix;
    std::chrono::milliseconds m_idleClose;
    mutable std::thread m_closer;
};
