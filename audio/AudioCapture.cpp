/*
 * Records from the default capture device into a wave file with two threads: the SDL callback adds
 * samples to m_pending under m_mutex, and the writer thread takes them out in batches and appends
 * them. start() resets the shared state before either runs; finish() ends the callback first and
 * the writer second, so the last samples still reach the file.
 */
#include "audio/AudioCapture.h"

#include "audio/Log.h"
#include "audio/SdlLibrary.h"

#include <chrono>

AudioCapture::~AudioCapture()
{
    finish();
}

bool AudioCapture::start(const QString &path)
{
    finish();
    m_sdlStarted = sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!m_sdlStarted) {
        qCWarning(lcAudio) << "no recording: the sound system does not start:" << sdl().SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = Rate;
    want.format = AUDIO_S16SYS;
    want.channels = Channels;
    want.samples = 1024;
    want.callback = &AudioCapture::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts whatever the device records into the format asked for.
    const SDL_AudioDeviceID device = sdl().SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    // The device is tried first: without one, open() is not called and the file stays as it was.
    if (device == 0 || !m_writer.open(path, Rate, Channels)) {
        if (device == 0)
            qCWarning(lcAudio) << "the sound input device does not open:" << sdl().SDL_GetError();
        else
            qCWarning(lcAudio) << "cannot write the recording to" << path;
        if (device)
            sdl().SDL_CloseAudioDevice(device);
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_sdlStarted = false;
        return false;
    }
    m_path = path;
    m_device = device;
    m_pending.clear();
    m_captured = 0;
    m_paused = false;
    m_quit = false;
    m_writeFailed = false;
    m_writerThread = std::thread(&AudioCapture::writerLoop, this);
    sdl().SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioCapture::pause()
{
    m_paused = true;
}

void AudioCapture::resume()
{
    m_paused = false;
}

bool AudioCapture::finish()
{
    if (!m_device)
        return false;
    // Closing waits for a running callback: nothing arrives after this.
    sdl().SDL_CloseAudioDevice(m_device);
    m_device = 0;
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_writerThread.join();
    // close() stands first so that it runs even after a failed append; with the writer joined,
    // m_writeFailed needs no lock.
    const bool ok = m_writer.close() && !m_writeFailed;
    sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_sdlStarted = false;
    return ok;
}

void AudioCapture::callback(void *self, std::uint8_t *stream, int bytes)
{
    auto *me = static_cast<AudioCapture *>(self);
    if (me->m_paused.load())
        return;
    const auto *samples = reinterpret_cast<const std::int16_t *>(stream);
    const std::size_t count = std::size_t(bytes) / sizeof(std::int16_t);
    std::lock_guard lock(me->m_mutex);
    me->m_pending.insert(me->m_pending.end(), samples, samples + count);
    me->m_captured += std::int64_t(count / Channels);
}

void AudioCapture::drain(std::unique_lock<std::mutex> &lock)
{
    std::vector<std::int16_t> batch;
    // The swap empties m_pending under the lock and the append runs without it, so the callback
    // does not wait for the disk. The lock is held again on return, as writerLoop() needs.
    batch.swap(m_pending);
    lock.unlock();
    if (!batch.empty() && !m_writer.append(batch.data(), batch.size()))
        m_writeFailed = true;
    lock.lock();
}

void AudioCapture::writerLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        m_wake.wait_for(lock, std::chrono::milliseconds(250));
        drain(lock);
    }
    // m_quit can be set while drain() has the lock released; samples that came in after its swap
    // are written here.
    drain(lock);
}
