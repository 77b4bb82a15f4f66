#include "audio/TimeStretch.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <type_traits>

// Debian builds SoundTouch with float samples; the conversions below rely on it.
static_assert(std::is_same_v<soundtouch::SAMPLETYPE, float>, "SoundTouch must be built with float samples");

namespace {

constexpr float FromInt16 = 1.0f / 32768.0f;

std::int16_t toInt16(float v)
{
    const float scaled = std::nearbyint(v * 32768.0f);
    return std::int16_t(std::clamp(scaled, -32768.0f, 32767.0f));
}

} // namespace

TimeStretch::TimeStretch(int sampleRate, int channels)
    : m_rate(std::max(1, sampleRate))
    , m_channels(std::max(1, channels))
    , m_touch(std::make_unique<soundtouch::SoundTouch>())
{
    // SoundTouch throws for formats it cannot stretch (more channels than it
    // knows, rates no sound file holds); such sound then plays at 1.0x.
    try {
        m_touch->setSampleRate(unsigned(m_rate));
        m_touch->setChannels(unsigned(m_channels));
        m_touch->setTempo(1.0);
        m_stretchable = true;
    } catch (const std::exception &) {
        m_stretchable = false;
    }
}

TimeStretch::~TimeStretch() = default;

void TimeStretch::setTempo(double tempo)
{
    if (!std::isfinite(tempo))
        tempo = 1.0;
    tempo = std::clamp(tempo, MinTempo, MaxTempo);
    if (!m_stretchable)
        tempo = 1.0;
    if (tempo == m_tempo)
        return;
    if (tempo == 1.0) {
        // What the stretcher holds comes out at the tempo it went in with;
        // after it, samples pass through untouched.
        drainStretcher();
    }
    m_tempo = tempo;
    if (tempo != 1.0)
        m_touch->setTempo(tempo);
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
        if (m_readyPos > 0 && m_readyPos * 2 >= m_ready.size()) {
            m_ready.erase(m_ready.begin(), m_ready.begin() + std::ptrdiff_t(m_readyPos));
            m_readyPos = 0;
        }
        m_ready.insert(m_ready.end(), samples, samples + frames * std::size_t(m_channels));
        m_readyInput += double(frames);
        return;
    }
    toFloat(samples, frames);
    m_touch->putSamples(m_float.data(), unsigned(frames));
    m_touchUsed = true;
}

std::size_t TimeStretch::available() const
{
    return (m_ready.size() - m_readyPos) / std::size_t(m_channels) + m_touch->numSamples();
}

std::size_t TimeStretch::take(std::int16_t *out, std::size_t maxFrames)
{
    std::size_t done = 0;
    const std::size_t ch = std::size_t(m_channels);
    const std::size_t readyFrames = (m_ready.size() - m_readyPos) / ch;
    if (readyFrames > 0) {
        const std::size_t n = std::min(readyFrames, maxFrames);
        std::copy_n(m_ready.begin() + std::ptrdiff_t(m_readyPos), n * ch, out);
        m_readyInput -= m_readyInput * double(n) / double(readyFrames);
        m_readyPos += n * ch;
        done = n;
        if (m_readyPos >= m_ready.size()) {
            m_ready.clear();
            m_readyPos = 0;
            m_readyInput = 0;
        }
    }
    if (done < maxFrames && m_touch->numSamples() > 0) {
        const std::size_t want = maxFrames - done;
        m_float.resize(want * ch);
        const std::size_t got = m_touch->receiveSamples(m_float.data(), unsigned(want));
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
    m_touch->flush();
    m_touchUsed = false;
    const std::size_t ch = std::size_t(m_channels);
    const std::size_t frames = m_touch->numSamples();
    if (frames == 0)
        return;
    m_float.resize(frames * ch);
    const std::size_t got = m_touch->receiveSamples(m_float.data(), unsigned(frames));
    if (m_readyPos > 0) {
        m_ready.erase(m_ready.begin(), m_ready.begin() + std::ptrdiff_t(m_readyPos));
        m_readyPos = 0;
    }
    m_ready.reserve(m_ready.size() + got * ch);
    for (std::size_t i = 0; i < got * ch; ++i)
        m_ready.push_back(toInt16(m_float[i]));
    m_readyInput += double(got) * m_tempo;
    m_touch->clear();
}

void TimeStretch::flush()
{
    drainStretcher();
}

void TimeStretch::clear()
{
    m_touch->clear();
    m_touchUsed = false;
    m_ready.clear();
    m_readyPos = 0;
    m_readyInput = 0;
}

std::size_t TimeStretch::latencyFrames() const
{
    if (bypassed())
        return 0;
    return std::size_t(std::max(0, m_touch->getSetting(SETTING_INITIAL_LATENCY)));
}

double TimeStretch::framesInside() const
{
    double inside = m_readyInput;
    if (m_touchUsed)
        inside += double(m_touch->numUnprocessedSamples()) + double(m_touch->numSamples()) * m_tempo;
    return inside;
}
