#include "audio/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

AudioOutput::AudioOutput(std::chrono::milliseconds idleClose)
    : m_idleClose(idleClose)
{
    m_available = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (m_available)
        m_closer = std::thread(&AudioOutput::closerLoop, this);
}

AudioOutput::~AudioOutput()
{
    if (!m_available)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_closer.join();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::openDevice(int sampleRate, int channels)
{
    if (m_device && m_rate == sampleRate && m_channels == channels)
        return true;
    if (m_device) {
        const SDL_AudioDeviceID old = m_device;
        m_device = 0;
        // The callback takes m_mutex; closing waits for the callback to end.
        m_mutex.unlock();
        SDL_CloseAudioDevice(old);
        m_mutex.lock();
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(channels);
    // A short buffer keeps the delay between a stop and silence small.
    want.samples = 256;
    want.callback = &AudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0)
        return false;
    m_device = device;
    m_rate = sampleRate;
    m_channels = channels;
    m_bufferSeconds = double(have.samples) / double(have.freq > 0 ? have.freq : sampleRate);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

std::uint64_t AudioOutput::begin(int sampleRate, int channels)
{
    if (!m_available || sampleRate <= 0 || channels <= 0)
        return 0;
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_readPos = 0;
    if (!openDevice(sampleRate, channels))
        return 0;
    m_streamOpen = true;
    return ++m_stream;
}

bool AudioOutput::resume(std::uint64_t stream, int sampleRate, int channels)
{
    std::lock_guard lock(m_mutex);
    if (stream == 0 || stream != m_stream || !m_device || m_rate != sampleRate || m_channels != channels)
        return false;
    m_streamOpen = true;
    return true;
}

void AudioOutput::write(std::uint64_t stream, const std::int16_t *samples, std::size_t count)
{
    std::lock_guard lock(m_mutex);
    if (stream == 0 || stream != m_stream || !m_streamOpen)
        return;
    if (m_readPos > 0 && m_readPos * 2 >= m_queue.size()) {
        m_queue.erase(m_queue.begin(), m_queue.begin() + std::ptrdiff_t(m_readPos));
        m_readPos = 0;
    }
    m_queue.insert(m_queue.end(), samples, samples + count);
    m_written += count;
}

void AudioOutput::end(std::uint64_t stream)
{
    std::lock_guard lock(m_mutex);
    if (stream != m_stream)
        return;
    m_streamOpen = false;
    if (m_readPos >= m_queue.size()) {
        m_idleSince = std::max(Clock::now(), m_soundingUntil);
        m_wake.notify_all();
    }
}

void AudioOutput::stop()
{
    std::lock_guard lock(m_mutex);
    ++m_stream;
    m_streamOpen = false;
    m_queue.clear();
    m_readPos = 0;
    m_soundingUntil = Clock::now();
    m_idleSince = m_soundingUntil;
    m_wake.notify_all();
}

bool AudioOutput::isSounding() const
{
    std::lock_guard lock(m_mutex);
    return m_streamOpen || m_readPos < m_queue.size() || Clock::now() < m_soundingUntil;
}

std::uint64_t AudioOutput::samplesWritten() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

std::uint64_t AudioOutput::samplesPlayed() const
{
    std::lock_guard lock(m_mutex);
    return m_played;
}

void AudioOutput::callback(void *self, std::uint8_t *stream, int bytes)
{
    static_cast<AudioOutput *>(self)->fill(reinterpret_cast<std::int16_t *>(stream),
                                           std::size_t(bytes) / sizeof(std::int16_t));
}

void AudioOutput::fill(std::int16_t *out, std::size_t count)
{
    std::lock_guard lock(m_mutex);
    const std::size_t available = m_queue.size() - m_readPos;
    const std::size_t n = std::min(available, count);
    if (n > 0) {
        std::memcpy(out, m_queue.data() + m_readPos, n * sizeof(std::int16_t));
        m_readPos += n;
        m_played += n;
        // What was just handed over is heard during the next buffer period.
        m_soundingUntil = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(m_bufferSeconds * 2));
    }
    std::memset(out + n, 0, (count - n) * sizeof(std::int16_t));
    if (n > 0 && m_readPos >= m_queue.size()) {
        m_queue.clear();
        m_readPos = 0;
        if (!m_streamOpen) {
            m_idleSince = m_soundingUntil;
            m_wake.notify_all();
        }
    }
}

void AudioOutput::closerLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        const bool idle = m_device && !m_streamOpen && m_readPos >= m_queue.size();
        if (!idle) {
            m_wake.wait(lock);
            continue;
        }
        const Clock::time_point closeAt = std::max(m_idleSince, m_soundingUntil) + m_idleClose;
        if (Clock::now() < closeAt) {
            m_wake.wait_until(lock, closeAt);
            continue;
        }
        const SDL_AudioDeviceID device = m_device;
        m_device = 0;
        lock.unlock();
        SDL_CloseAudioDevice(device);
        lock.lock();
    }
    if (m_device) {
        const SDL_AudioDeviceID device = m_device;
        m_device = 0;
        lock.unlock();
        SDL_CloseAudioDevice(device);
        lock.lock();
    }
}

bool AudioOutput::hasOutputDevice() const
{
    // A system that cannot count its devices answers -1: taken as one.
    return m_available && SDL_GetNumAudioDevices(0) != 0;
}
