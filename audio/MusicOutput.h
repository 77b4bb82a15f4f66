#pragma once

#include "audio/AudioDecoder.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class AudioOutput;
class RateConverter;
class TimeStretch;

// Plays one decoded file as a source of the program's AudioOutput, mixed
// under speech, at a tempo of 0.5 to 1.5 that keeps the pitch: the decoder
// plays at it by itself where it can (MIDI), else its samples are stretched
// on the way to the device (TimeStretch).
//
// The sound system's thread pulls each block straight from the decoder and
// converts it to the device's format, so nothing is decoded ahead and the
// position is what the device has been handed. With no sound device a clock
// thread pulls the blocks at the file's real pace instead, silently, so the
// position and the end still come on time.
//
// Threads: construct, control and destroy on one thread (the owner's).
// Position and state reads are lock-free and may come from any thread. The
// end callback runs on the sound (or clock) thread, once per end reached; it
// must not call back into this object or into the AudioOutput.
class MusicOutput
{
public:
    // Takes the decoder; `output` may be null (silent). Starts paused.
    MusicOutput(std::unique_ptr<AudioDecoder> decoder, AudioOutput *output, std::function<void()> onEnd);
    ~MusicOutput();
    MusicOutput(const MusicOutput &) = delete;
    MusicOutput &operator=(const MusicOutput &) = delete;

    // True when the sound device took the music; false when it plays silently.
    bool audible() const { return m_source != 0; }

    void play();
    // Silence within one device buffer; the position stays.
    void pause();
    bool seek(std::int64_t frame);
    // Takes effect within a device buffer or two; clamped to 0.5..1.5.
    void setTempo(double tempo);
    double tempo() const { return m_tempo.load(); }

    bool playing() const { return m_playing.load(); }
    bool atEnd() const { return m_ended.load(); }
    // In frames of the file: the sound the device has been handed, with what
    // still waits in the stretcher and the rate converter taken off.
    std::int64_t positionFrames() const { return m_position.load(); }
    // The decoder's length until the end is reached, then what was played.
    std::int64_t lengthFrames() const { return m_length.load(); }
    int sampleRate() const { return m_rate; }

private:
    // Fills device-format frames for the mixer (silence when not playing).
    void pullConverted(std::int16_t *out, std::size_t frames);
    // Reads file frames straight from the decoder, for the silent clock.
    void pullSilent(std::size_t frames);
    void reachEnd(std::int64_t totalFrames); // with m_mutex held
    // The file frame whose sound is being handed to the device; m_mutex held.
    std::int64_t sourcePosition() const;
    void clockLoop();

    std::unique_ptr<AudioDecoder> m_decoder;
    AudioOutput *m_output = nullptr;
    std::function<void()> m_onEnd;
    int m_rate = 0;
    int m_channels = 0;
    std::uint64_t m_source = 0;
    std::unique_ptr<RateConverter> m_convert;
    std::unique_ptr<TimeStretch> m_stretch;
    bool m_nativeTempo = false; // the decoder plays at the tempo itself
    std::atomic<double> m_tempo{1.0};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_ended{false};
    std::atomic<std::int64_t> m_position{0};
    std::atomic<std::int64_t> m_length{0};
    // Since the last seek: where it went, file frames decoded (as file
    // time, at whatever tempo), frames put into the rate converter and
    // device frames handed out.
    std::int64_t m_seekBase = 0;
    double m_decoded = 0;
    std::int64_t m_converted = 0;
    std::int64_t m_handedOut = 0;
    bool m_decoderDone = false;
    bool m_quit = false;
    std::thread m_clock;
    std::vector<std::int16_t> m_scratch;
    std::vector<std::int16_t> m_stretched;
};
