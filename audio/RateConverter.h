#pragma once

#include <cstddef>
#include <cstdint>

struct _SDL_AudioStream;

// Converts 16-bit PCM of one rate and channel count into the device's
// (AudioOutput::DeviceRate, stereo), a block at a time.
//
// The resampler holds back a few hundred frames that only silence after them
// pushes out; finish() feeds that silence and then hands out exactly as many
// frames as the input's length calls for, so the end of a sound is neither
// cut nor drawn out.
//
// Input rates outside AudioDecoder::MinSampleRate to MaxSampleRate are
// refused (valid() is false), so that what it holds stays a bounded amount of
// sound whatever the ratio of the rates.
//
// Not thread-safe: its owner serialises the calls.
class RateConverter
{
public:
    RateConverter(int inRate, int inChannels);
    ~RateConverter();
    RateConverter(const RateConverter &) = delete;
    RateConverter &operator=(const RateConverter &) = delete;

    bool valid() const { return m_stream != nullptr; }
    int inRate() const { return m_inRate; }
    int inChannels() const { return m_inChannels; }

    void put(const std::int16_t *samples, std::size_t frames);
    // No more input until clear().
    void finish();
    bool finished() const { return m_finished; }
    // Device frames ready to be taken.
    std::size_t available() const;
    // Device frames converted and held, including the closing silence not
    // handed out.
    std::size_t heldFrames() const;
    // Takes up to `frames` device frames into out; returns how many.
    std::size_t get(std::int16_t *out, std::size_t frames);
    // True when nothing was put in, or all of it has been taken out.
    bool idle() const { return m_inFrames == 0 || (m_finished && available() == 0); }
    // Drops everything held and starts afresh.
    void clear();

private:
    _SDL_AudioStream *m_stream = nullptr;
    int m_inRate;
    int m_inChannels;
    std::int64_t m_inFrames = 0;
    std::int64_t m_outFrames = 0;
    bool m_finished = false;
};
