/*
 * Stretches 16-bit sound by passing it through SoundTouch as floats, or copies it unchanged at
 * tempo 1.0. Output waits in two places: m_ready, which holds bypassed samples and drained tails,
 * and the stretcher itself. take() empties m_ready first, which keeps the sound in order across
 * tempo changes. Alongside, m_readyInput tracks how much input the waiting output stands for, so
 * that framesInside() can relate what is heard to the source position.
 */
#include "audio/TimeStretch.h"

#include "audio/SoundTouchLibrary.h"

#include <SoundTouch.h> // the setting numbers

#include <algorithm>
#include <cmath>

// SoundTouch's C interface takes and gives float samples.

namespace {

constexpr float FromInt16 = 1.0f / 32768.0f;

// Full scale is lopsided: 1.0 becomes 32768, one more than 16 bits hold, and stretching can
// overshoot further, so the value is clamped before the cast.
std::int16_t toInt16(float v)
{
    const float scaled = std::nearbyint(v * 32768.0f);
    return std::int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
}

} // namespace

TimeStretch::TimeStretch(int sampleRate, int channels)
    : m_rate(std::max(1, sampleRate))
    , m_channels(std::max(1, channels))
    , m_touch(soundTouch().soundtouch_createInstance())
{
    // SoundTouch refuses formats it cannot stretch (more channels than it
    // knows, rates no sound file holds); such sound then plays at 1.0x.
    const SoundTouchLibrary &st = soundTouch();
    m_stretchable = m_touch && st.soundtouch_setSampleRate(m_touch, unsigned(m_rate))
        && st.soundtouch_setChannels(m_touch, unsigned(m_channels));
    if (m_stretchable)
        st.soundtouch_setTempo(m_touch, 1.0f);
}

TimeStretch::~TimeStretch()
{
    if (m_touch)
        soundTouch().soundtouch_destroyInstance(m_touch);
}

void TimeStretch::setTempo(double tempo)
{
    if (!std::isfinite(tempo))
        tempo = 1.0;
    tempo = std::clamp(tempo, MinTempo, MaxTempo);
    // Forcing 1.0 here also means that the return below is taken, so a format SoundTouch refused
    // never reaches soundtouch_setTempo.
    if (!m_stretchable)
        tempo = 1.0;
    if (tempo == m_tempo)
        return;
    if (tempo == 1.0) {
        // What the stretcher holds comes out at the tempo it went in with;
        // after it, samples pass through untouched.
        drainStretcher();
    }
    // Assigned after the drain, because drainStretcher() uses the old tempo to work out how much
    // input its output stands for.
    m_tempo = tempo;
    if (tempo != 1.0)
        soundTouch().soundtouch_setTempo(m_touch, float(tempo));
}

void TimeStretch::toFloat(const std::int16_t *samples, std::size_t frames)
{
    const std::size_t n = frames * std::size_t(m_channels);
    m_float.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        m_float[i] = float(samples[i]) * FromInt16;
}

void TimeStretch::put(const std::int16_t *samples, std::size_t frames)
{
    if (frames == 0)
        return;
    if (bypassed()) {
        // Taken samples are dropped only once they make up at least half the buffer, so an erase
        // never moves more samples than were already taken.
        if (m_readyPos > 0 && m_readyPos * 2 >= m_ready.size()) {
            m_ready.erase(m_ready.begin(), m_ready.begin() + std::ptrdiff_t(m_readyPos));
            m_readyPos = 0;
        }
        m_ready.insert(m_ready.end(), samples, samples + frames * std::size_t(m_channels));
        m_readyInput += double(frames);
        return;
    }
    toFloat(samples, frames);
    soundTouch().soundtouch_putSamples(m_touch, m_float.data(), unsigned(frames));
    m_touchUsed = true;
}

std::size_t TimeStretch::available() const
{
    return (m_ready.size() - m_readyPos) / std::size_t(m_channels) + soundTouch().soundtouch_numSamples(m_touch);
}

std::size_t TimeStretch::take(std::int16_t *out, std::size_t maxFrames)
{
    std::size_t done = 0;
    const std::size_t ch = std::size_t(m_channels);
    const std::size_t readyFrames = (m_ready.size() - m_readyPos) / ch;
    if (readyFrames > 0) {
        const std::size_t n = std::min(readyFrames, maxFrames);
        std::copy_n(m_ready.begin() + std::ptrdiff_t(m_readyPos), n * ch, out);
        // Input is given up in proportion to the output taken: if 400 waiting frames stand for 600
        // input frames, taking 100 removes 150 and leaves 450.
        m_readyInput -= m_readyInput * double(n) / double(readyFrames);
        m_readyPos += n * ch;
        done = n;
        if (m_readyPos >= m_ready.size()) {
            m_ready.clear();
            m_readyPos = 0;
            // Set to zero outright, so that rounding left by the proportional subtraction cannot
            // build up.
            m_readyInput = 0;
        }
    }
    // Room left in out means m_ready has been emptied, so the stretcher's later sound cannot
    // overtake it.
    if (done < maxFrames && soundTouch().soundtouch_numSamples(m_touch) > 0) {
        const std::size_t want = maxFrames - done;
        m_float.resize(want * ch);
        const std::size_t got = soundTouch().soundtouch_receiveSamples(m_touch, m_float.data(), unsigned(want));
        for (std::size_t i = 0; i < got * ch; ++i)
            out[done * ch + i] = toInt16(m_float[i]);
        done += got;
    }
    return done;
}

void TimeStretch::drainStretcher()
{
    if (!m_touchUsed)
        return;
    soundTouch().soundtouch_flush(m_touch);
    m_touchUsed = false;
    const std::size_t ch = std::size_t(m_channels);
    const std::size_t frames = soundTouch().soundtouch_numSamples(m_touch);
    if (frames == 0)
        return;
    m_float.resize(frames * ch);
    const std::size_t got = soundTouch().soundtouch_receiveSamples(m_touch, m_float.data(), unsigned(frames));
    // The tail is appended behind samples still waiting, since those were put in earlier.
    if (m_readyPos > 0) {
        m_ready.erase(m_ready.begin(), m_ready.begin() + std::ptrdiff_t(m_readyPos));
        m_readyPos = 0;
    }
    m_ready.reserve(m_ready.size() + got * ch);
    for (std::size_t i = 0; i < got * ch; ++i)
        m_ready.push_back(toInt16(m_float[i]));
    // Output frames times tempo gives input frames: 300 frames drained at 1.5 stand for 450.
    m_readyInput += double(got) * m_tempo;
    soundTouch().soundtouch_clear(m_touch);
}

void TimeStretch::flush()
{
    drainStretcher();
}

void TimeStretch::clear()
{
    soundTouch().soundtouch_clear(m_touch);
    m_touchUsed = false;
    m_ready.clear();
    m_readyPos = 0;
    m_readyInput = 0;
}

std::size_t TimeStretch::latencyFrames() const
{
    if (bypassed())
        return 0;
    return std::size_t(std::max(0, soundTouch().soundtouch_getSetting(m_touch, SETTING_INITIAL_LATENCY)));
}

double TimeStretch::framesInside() const
{
    double inside = m_readyInput;
    // Unprocessed frames are still input and count as they are, while finished ones are scaled
    // back: at 0.5, 200 unprocessed and 100 finished make 250.
    if (m_touchUsed)
        inside += double(soundTouch().soundtouch_numUnprocessedSamples(m_touch))
            + double(soundTouch().soundtouch_numSamples(m_touch)) * m_tempo;
    return inside;
}
