#include "audio/AudioOutput.h"

#include "audio/Log.h"
#include "audio/RateConverter.h"
#include "audio/SdlLibrary.h"

#include <algorithm>
#include <cstring>

namespace {

// Speech goes into the converter in pieces of this many samples, so that
// the samples counted as played are never far ahead of what is heard.
constexpr std::size_t SpeechPiece = 256;

} // namespace

AudioOutput::AudioOutput(std::chrono::milliseconds idleClose)
    : m_idleClose(idleClose)
{
}

bool AudioOutput::started() const
{
    // The sound system starts at the first question or sound, not with the
    // program: starting it takes a few milliseconds (more where it looks for
    // a session bus that is not there), which the window's start need not wait
    // for.
    std::call_once(m_startOnce, [this] {
        m_available = sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!m_available)
            qCWarning(lcAudio) << "no sound output: the sound system does not start:" << sdl().SDL_GetError();
        else
            m_closer = std::thread(&AudioOutput::closerLoop, const_cast<AudioOutput *>(this));
    });
    return m_available;
}

AudioOutput::~AudioOutput()
{
    if (!m_closer.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_closer.join();
    m_convert.reset();
    // A device left to the process exit is still open: quitting the sound
    // system would close it and wait after all.
    if (!m_leaveDevice)
        sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::leaveDeviceToExit()
{
    std::lock_guard lock(m_mutex);
    m_leaveDevice = true;
}

bool AudioOutput::openDevice(std::unique_lock<std::mutex> &lock)
{
    // Some drivers have a single device: a new one opens only once the old
    // one is closed.
    m_wake.wait(lock, [this] { return !m_closing; });
    if (m_device)
        return true;
    SDL_AudioSpec want{};
    want.freq = DeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(DeviceChannels);
    // A short buffer keeps the delay between a stop and silence small.
    want.samples = 512;
    want.callback = &AudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = sdl().SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        // Tried again for every sound; told once until a device opens.
        if (!m_openFailureLogged)
            qCWarning(lcAudio) << "the sound output device does not open:" << sdl().SDL_GetError();
        m_openFailureLogged = true;
        return false;
    }
    m_openFailureLogged = false;
    m_device = device;
    m_bufferSeconds = double(have.samples) / double(have.freq > 0 ? have.freq : DeviceRate);
    sdl().SDL_PauseAudioDevice(device, 0);
    return true;
}

std::uint64_t AudioOutput::begin(int sampleRate, int channels)
{
    if (sampleRate <= 0 || channels <= 0 || !started())
        return 0;
    std::unique_lock lock(m_mutex);
    dropQueue();
    if (!m_convert || m_rate != sampleRate || m_channels != channels) {
        m_convert = std::make_unique<RateConverter>(sampleRate, channels);
        m_rate = sampleRate;
        m_channels = channels;
    } else {
        m_convert->clear();
    }
    if (!m_convert->valid() || !openDevice(lock))
        return 0;
    m_streamOpen = true;
    m_streamSounded = false;
    return ++m_stream;
}

bool AudioOutput::resume(std::uint64_t stream, int sampleRate, int channels)
{
    std::lock_guard lock(m_mutex);
    if (stream == 0 || stream != m_stream || !m_device || m_rate != sampleRate || m_channels != channels)
        return false;
    // Once the converter has been given its closing silence, what follows
    // needs a new stream; that happens only when the last one has all but
    // played out.
    if (m_convert->finished()) {
        if (m_convert->available() > 0)
            return false;
        m_convert->clear();
    }
    m_streamOpen = true;
    m_streamSounded = false;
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
    dropQueue();
    if (m_convert)
        m_convert->clear();
    m_soundingUntil = Clock::now();
    m_idleSince = m_soundingUntil;
    m_wake.notify_all();
}

bool AudioOutput::isSounding() const
{
    std::lock_guard lock(m_mutex);
    return !speechIdle() || Clock::now() < m_soundingUntil;
}

bool AudioOutput::speechIdle() const
{
    return !m_streamOpen && m_readPos >= m_queue.size() && (!m_convert || m_convert->idle());
}

void AudioOutput::dropQueue()
{
    // Dropped speech never counts as written, so that written minus played is
    // always what is still queued, across streams.
    m_written -= m_queue.size() - m_readPos;
    m_queue.clear();
    m_readPos = 0;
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

std::uint64_t AudioOutput::underruns() const
{
    std::lock_guard lock(m_mutex);
    return m_underruns;
}

std::uint64_t AudioOutput::addSource(Source source)
{
    if (!source || !started())
        return 0;
    std::unique_lock lock(m_mutex);
    if (!openDevice(lock))
        return 0;
    m_sources.emplace(++m_lastSource, std::move(source));
    return m_lastSource;
}

void AudioOutput::removeSource(std::uint64_t id)
{
    std::lock_guard lock(m_mutex);
    // The callback runs with m_mutex held: once erased, the source is done.
    if (m_sources.erase(id) > 0) {
        m_idleSince = std::max(Clock::now(), m_soundingUntil);
        m_wake.notify_all();
    }
}

void AudioOutput::callback(void *self, std::uint8_t *stream, int bytes)
{
    static_cast<AudioOutput *>(self)->fill(reinterpret_cast<std::int16_t *>(stream),
                                           std::size_t(bytes) / sizeof(std::int16_t));
}

void AudioOutput::fillSpeech(std::int16_t *out, std::size_t frames)
{
    std::size_t got = 0;
    if (m_convert) {
        while (m_convert->available() < frames && m_readPos < m_queue.size()) {
            const std::size_t n = std::min(SpeechPiece, m_queue.size() - m_readPos);
            m_convert->put(m_queue.data() + m_readPos, n / std::size_t(m_channels));
            m_readPos += n;
            m_played += n;
        }
        if (m_readPos >= m_queue.size() && !m_queue.empty()) {
            m_queue.clear();
            m_readPos = 0;
        }
        // The producer is done and everything went in: out with the rest.
        if (!m_streamOpen && m_queue.empty() && m_convert->available() < frames)
            m_convert->finish();
        got = m_convert->get(out, frames);
    }
    std::memset(out + got * DeviceChannels, 0, (frames - got) * DeviceChannels * sizeof(std::int16_t));
    // Short of a whole buffer once the stream has sounded, this buffer's
    // own first sound included: a gap is heard after what there was.
    if (m_streamOpen && (m_streamSounded || got > 0) && got < frames)
        ++m_underruns;
    if (got > 0) {
        m_streamSounded = true;
        // What was just handed over is heard during the next buffer period.
        m_soundingUntil = Clock::now()
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_bufferSeconds * 2));
        if (speechIdle()) {
            m_idleSince = m_soundingUntil;
            m_wake.notify_all();
        }
    }
}

void AudioOutput::fill(std::int16_t *out, std::size_t count)
{
    std::lock_guard lock(m_mutex);
    const std::size_t frames = count / DeviceChannels;
    fillSpeech(out, frames);
    if (m_sources.empty())
        return;
    m_mix.resize(count);
    for (auto &[id, source] : m_sources) {
        source(m_mix.data(), frames);
        for (std::size_t i = 0; i < count; ++i)
            out[i] = std::int16_t(std::clamp(int(out[i]) + int(m_mix[i]), -32768, 32767));
    }
}

void AudioOutput::closerLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        const bool idle = m_device && speechIdle() && m_sources.empty();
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
        m_closing = true;
        lock.unlock();
        sdl().SDL_CloseAudioDevice(device);
        lock.lock();
        m_closing = false;
        m_wake.notify_all();
    }
    if (m_device) {
        const SDL_AudioDeviceID device = m_device;
        m_device = 0;
        const bool leave = m_leaveDevice;
        lock.unlock();
        // Pausing returns once the callback has finished and it is not called
        // again, so the device no longer reaches this object; it plays
        // silence until the process ends.
        if (leave)
            sdl().SDL_PauseAudioDevice(device, 1);
        else
            sdl().SDL_CloseAudioDevice(device);
        lock.lock();
    }
}

bool AudioOutput::hasOutputDevice() const
{
    // A system that cannot count its devices answers -1: taken as one.
    return started() && sdl().SDL_GetNumAudioDevices(0) != 0;
}
