/*
 * Moves decoded frames to the listener along one of two paths, chosen once in the constructor.
 * With a working device, the mixer's callback draws each block through decoder, stretcher and rate
 * converter; otherwise a thread reads the decoder at the pace of the steady clock and drops the
 * samples. Both paths and the control calls change the decoder and the frame counters under
 * m_mutex, while the atomics publish the results to readers without the lock. A seek restarts the
 * counters from a new base, and after an end it must come before play() has effect again.
 */
#include "audio/MusicOutput.h"

#include "audio/AudioOutput.h"
#include "audio/RateConverter.h"
#include "audio/TimeStretch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t DecodeFrames = 1024;

// File frames decoded at a time: 1024, fewer for a file of a lower rate than
// the device's, so that each block converts to at most about 1024 device
// frames whatever the ratio.
std::size_t batchFrames(int rate)
{
    // A file at half the device's rate gets 512. The floor of 64 keeps a very low rate from asking
    // for zero frames, since a read of zero is taken as the end of the file; the ceiling is what
    // m_scratch holds.
    const auto scaled = std::size_t(std::int64_t(DecodeFrames) * rate / AudioOutput::DeviceRate);
    return std::clamp<std::size_t>(scaled, 64, DecodeFrames);
}

} // namespace

MusicOutput::MusicOutput(std::unique_ptr<AudioDecoder> decoder, AudioOutput *output, std::function<void()> onEnd)
    : m_decoder(std::move(decoder))
    , m_output(output)
    , m_onEnd(std::move(onEnd))
    , m_rate(m_decoder->sampleRate())
    , m_channels(m_decoder->channels())
{
    m_length = m_decoder->lengthFrames();
    m_scratch.resize(DecodeFrames * std::size_t(m_channels));
    m_stretched.resize(DecodeFrames * std::size_t(m_channels));
    // Doubles as a probe: the answer tells whether the decoder handles tempo itself or the
    // stretcher must.
    m_nativeTempo = m_decoder->setTempo(1.0);
    // Made before addSource() and before the clock thread starts, as either may begin pulling at
    // once.
    m_stretch = std::make_unique<TimeStretch>(m_rate, m_channels);
    if (m_output && m_output->available()) {
        m_convert = std::make_unique<RateConverter>(m_rate, m_channels);
        if (m_convert->valid())
            m_source =
                m_output->addSource([this](std::int16_t *out, std::size_t frames) { pullConverted(out, frames); });
    }
    if (!m_source)
        m_clock = std::thread(&MusicOutput::clockLoop, this);
}

MusicOutput::~MusicOutput()
{
    if (m_source) {
        m_output->removeSource(m_source);
    } else {
        {
            std::lock_guard lock(m_mutex);
            // Set under the lock, so the clock thread cannot test it, miss the notification and
            // then sleep forever.
            m_quit = true;
        }
        m_wake.notify_all();
        m_clock.join();
    }
}

void MusicOutput::play()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_ended.load())
            return;
        m_playing = true;
    }
    m_wake.notify_all();
}

void MusicOutput::pause()
{
    // The mixer takes this lock for each block: once it is ours, no block
    // after this one carries the music.
    std::lock_guard lock(m_mutex);
    m_playing = false;
}

bool MusicOutput::seek(std::int64_t frame)
{
    {
        std::lock_guard lock(m_mutex);
        // A refused seek leaves the counters, the position and the buffered sound as they were.
        if (frame < 0 || !m_decoder->seek(frame))
            return false;
        if (m_convert)
            m_convert->clear();
        m_stretch->clear();
        m_seekBase = frame;
        m_decoded = 0;
        m_converted = 0;
        m_handedOut = 0;
        m_decoderDone = false;
        m_position = frame;
        m_ended = false;
        // Landing at or past the end stops the music here without calling m_onEnd.
        if (frame >= m_length.load())
            reachEnd(frame);
    }
    m_wake.notify_all();
    return true;
}

void MusicOutput::setTempo(double tempo)
{
    // NaN would pass through std::clamp unchanged and spoil every later position.
    if (!std::isfinite(tempo))
        return;
    tempo = std::clamp(tempo, TimeStretch::MinTempo, TimeStretch::MaxTempo);
    std::lock_guard lock(m_mutex);
    if (tempo == m_tempo.load())
        return;
    if (!m_nativeTempo || !m_decoder->setTempo(tempo)) {
        // One refusal is lasting: from here on the stretcher does the work.
        m_nativeTempo = false;
        m_stretch->setTempo(tempo);
    }
    m_tempo = tempo;
}

std::int64_t MusicOutput::sourcePosition() const
{
    // Device frames handed out, back in the stretched sound's rate; what
    // the converter still holds, and what the stretcher holds, has not
    // been heard yet.
    const double held = double(m_converted) - double(m_handedOut) * m_rate / AudioOutput::DeviceRate;
    // Held frames are in stretched time, so the tempo turns them back into file time. With 3000
    // file frames decoded at 1.5, 2000 converted, the equivalent of 1500 handed out and the
    // stretcher empty, 500 are held, worth 750 file frames: the position is 2250.
    const double at = m_decoded - m_stretch->framesInside() - std::max(0.0, held) * m_tempo.load();
    return m_seekBase + std::int64_t(std::clamp(at, 0.0, m_decoded));
}

void MusicOutput::reachEnd(std::int64_t totalFrames)
{
    // The length is what the file really held.
    m_length = totalFrames;
    m_position = totalFrames;
    m_playing = false;
    // Written last, so a reader without the lock who sees the end also finds the final length and
    // position.
    m_ended = true;
}

void MusicOutput::pullConverted(std::int16_t *out, std::size_t frames)
{
    bool endedNow = false;
    std::size_t got = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_playing.load() && !m_ended.load()) {
            const double perFrame = m_nativeTempo ? m_tempo.load() : 1.0;
            const std::size_t batch = batchFrames(m_rate);
            while (m_convert->available() < frames && !m_decoderDone) {
                // Stretched sound is drained before more is decoded, which keeps little waiting
                // between the stages.
                if (m_stretch->available() > 0) {
                    const std::size_t n = m_stretch->take(m_stretched.data(), DecodeFrames);
                    m_convert->put(m_stretched.data(), n);
                    m_converted += std::int64_t(n);
                    continue;
                }
                const std::size_t n = m_decoder->read(m_scratch.data(), batch);
                if (n == 0) {
                    // The stretcher's tail, then the converter's.
                    m_stretch->flush();
                    while (const std::size_t t = m_stretch->take(m_stretched.data(), DecodeFrames)) {
                        m_convert->put(m_stretched.data(), t);
                        m_converted += std::int64_t(t);
                    }
                    m_decoderDone = true;
                    m_convert->finish();
                    break;
                }
                // At a native tempo of 1.5, 1024 frames read cover 1536 frames of file time.
                m_decoded += double(n) * perFrame;
                m_stretch->put(m_scratch.data(), n);
            }
            got = m_convert->get(out, frames);
            m_handedOut += std::int64_t(got);
            // The end waits until the converter's last frame is handed out, not merely until the
            // decoder runs dry.
            if (m_decoderDone && m_convert->available() == 0) {
                reachEnd(m_seekBase + std::llround(m_decoded));
                endedNow = true;
            } else {
                m_position = sourcePosition();
            }
        }
    }
    // Covers the whole block when paused and the remainder when the file ends partway.
    std::memset(out + got * AudioOutput::DeviceChannels, 0,
                (frames - got) * AudioOutput::DeviceChannels * sizeof(std::int16_t));
    // Called after the lock is released, so the callback never runs with m_mutex held.
    if (endedNow && m_onEnd)
        m_onEnd();
}

// Runs with m_mutex held by clockLoop(). Stretcher and converter are bypassed, so every decoded
// frame counts as played.
void MusicOutput::pullSilent(std::size_t frames)
{
    // Frames of the decoder's output; a stretched file is read tempo times
    // as fast as its own pace, a decoder at its own tempo at its own pace.
    const double perFrame = m_nativeTempo ? m_tempo.load() : 1.0;
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t n = m_decoder->read(m_scratch.data(), std::min(DecodeFrames, frames - done));
        if (n == 0) {
            m_decoderDone = true;
            break;
        }
        done += n;
    }
    m_decoded += double(done) * perFrame;
    m_position = m_seekBase + std::llround(m_decoded);
    if (m_decoderDone)
        reachEnd(m_seekBase + std::llround(m_decoded));
}

void MusicOutput::clockLoop()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(m_mutex);
    Clock::time_point last = Clock::now();
    double owed = 0;
    while (!m_quit) {
        if (!m_playing.load() || m_ended.load()) {
            m_wake.wait(lock);
            last = Clock::now();
            // Time spent paused is not owed.
            owed = 0;
            continue;
        }
        m_wake.wait_for(lock, std::chrono::milliseconds(10));
        const Clock::time_point now = Clock::now();
        const double pace = m_nativeTempo ? 1.0 : m_tempo.load();
        // Measured time is used, so a late wake-up does not slow the song. At 44100 Hz stretched
        // to 1.5, 10 ms owes 661.5 frames: 661 are read and 0.5 carries over.
        owed += std::chrono::duration<double>(now - last).count() * m_rate * pace;
        last = now;
        const auto frames = std::size_t(owed);
        // The wait released the lock, so a pause or a seek to the end may have come meanwhile.
        if (frames == 0 || !m_playing.load() || m_ended.load())
            continue;
        owed -= double(frames);
        pullSilent(frames);
        if (m_ended.load() && m_onEnd) {
            lock.unlock();
            m_onEnd();
            lock.lock();
        }
    }
}
