/*
 * Keeps the latest sound from the capture device in a ring that the SDL callback fills and copy()
 * reads, both under m_mutex. m_frames counts every frame heard since start() and does not wrap; a
 * frame's place in the ring is its number modulo m_capacity. stop() leaves ring and count alone,
 * so a take can still be copied until the next start().
 */
#include "audio/CaptureTap.h"
#include "audio/SdlLibrary.h"

#include <algorithm>

CaptureTap::~CaptureTap()
{
    stop();
}

bool CaptureTap::start(int sampleRate, int channels)
{
    stop();
    if (sampleRate <= 0 || channels <= 0)
        return false;
    m_sdlStarted = sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!m_sdlStarted)
        return false;
    // The callback reads both values, so they are set before the device opens, while no callback
    // runs.
    m_channels = channels;
    m_capacity = std::int64_t(sampleRate) * MaxSeconds;
    {
        std::lock_guard lock(m_mutex);
        m_ring.assign(std::size_t(m_capacity * channels), 0);
        m_frames = 0;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(channels);
    want.samples = 512;
    want.callback = &CaptureTap::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = sdl().SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (device == 0) {
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlStarted = false;
        return false;
    }
    m_device = device;
    sdl().SDL_PauseAudioDevice(device, 0);
    return true;
}

void CaptureTap::stop()
{
    if (m_device) {
        sdl().SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_sdlStarted) {
        // SDL counts the starts of a subsystem: this gives back only the one made by start().
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlStarted = false;
    }
}

void CaptureTap::callback(void *self, std::uint8_t *stream, int bytes)
{
    auto *t = static_cast<CaptureTap *>(self);
    const auto *in = reinterpret_cast<const std::int16_t *>(stream);
    const std::int64_t frames = std::int64_t(bytes) / std::int64_t(sizeof(std::int16_t)) / t->m_channels;
    std::lock_guard lock(t->m_mutex);
    for (std::int64_t f = 0; f < frames; ++f) {
        // At 16000 Hz the ring holds 1440000 frames, so frame 1440005 overwrites frame 5 in slot
        // 5.
        const std::size_t at = std::size_t(((t->m_frames + f) % t->m_capacity) * t->m_channels);
        std::copy_n(in + f * t->m_channels, t->m_channels, t->m_ring.begin() + std::ptrdiff_t(at));
    }
    t->m_frames += frames;
}

std::int64_t CaptureTap::captured() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

bool CaptureTap::copy(std::int64_t from, std::int64_t frames, std::int16_t *out) const
{
    std::lock_guard lock(m_mutex);
    // With 1440005 frames heard and room for 1440000, the oldest frame still held is 5.
    if (from < 0 || frames < 0 || from + frames > m_frames || from < m_frames - m_capacity)
        return false;
    for (std::int64_t f = 0; f < frames; ++f) {
        const std::size_t at = std::size_t(((from + f) % m_capacity) * m_channels);
        std::copy_n(m_ring.begin() + std::ptrdiff_t(at), m_channels, out + f * m_channels);
    }
    return true;
}
