#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Plays a sound slower or faster without changing its pitch (SoundTouch's
// overlap-add time stretching), on interleaved 16-bit PCM, a block at a time.
//
// At tempo 1.0 the samples pass through untouched, sample for sample. The
// tempo is kept within MinTempo..MaxTempo and may change at any moment: what
// the stretcher still holds is pushed out at the old tempo, so no sound is
// lost or doubled when the speed changes.
//
// put() counts frames (one sample per channel), as do take() and the counts.
// Not thread-safe: its owner serialises the calls.
class TimeStretch
{
public:
    static constexpr double MinTempo = 0.5;
    static constexpr double MaxTempo = 1.5;

    TimeStretch(int sampleRate, int channels);
    ~TimeStretch();
    TimeStretch(const TimeStretch &) = delete;
    TimeStretch &operator=(const TimeStretch &) = delete;

    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }

    // 1.0 plays as recorded, 0.5 takes twice as long, 1.5 two thirds.
    void setTempo(double tempo);
    double tempo() const { return m_tempo; }
    // True while samples pass through unchanged.
    bool bypassed() const { return m_tempo == 1.0; }

    void put(const std::int16_t *samples, std::size_t frames);
    // Takes up to maxFrames frames into out; returns how many.
    std::size_t take(std::int16_t *out, std::size_t maxFrames);
    // Frames ready to be taken.
    std::size_t available() const;
    // The end of a piece: everything put in comes out, the length exactly
    // input / tempo.
    void flush();
    // Drops everything held (a seek).
    void clear();

    // How much input the stretcher needs before its first output, in frames
    // (0 while bypassed).
    std::size_t latencyFrames() const;
    // Input frames put in whose sound has not been taken out yet: what lies
    // between the source's read position and what is heard.
    double framesInside() const;

private:
    void drainStretcher();
    void toFloat(const std::int16_t *samples, std::size_t frames);

    int m_rate;
    int m_channels;
    double m_tempo = 1.0;
    void *m_touch = nullptr; // the stretcher, when SoundTouch made one
    // Frames in the stretcher, as input frames, since the last flush or clear.
    bool m_touchUsed = false;
    bool m_stretchable = false; // SoundTouch took the format
    // Output waiting in order before the stretcher's: bypassed samples and
    // tails pushed out by a tempo change.
    std::vector<std::int16_t> m_ready;
    std::size_t m_readyPos = 0;
    // The input frames that m_ready's frames stand for.
    double m_readyInput = 0;
    std::vector<float> m_float;
};
