#include "audio/RateConverter.h"

#include "audio/AudioDecoder.h"
#include "audio/AudioOutput.h"
#include "audio/SdlLibrary.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t FrameBytes = AudioOutput::DeviceChannels * sizeof(std::int16_t);
// The resampler holds back 512 frames of its input, or, when it lowers the
// rate, 512 frames of its output's worth of input. The closing silence is a
// little more than that, so that it is a fixed amount of output sound (a few
// thousand frames) at every rate, never thousands of times the input.
std::size_t tailFrames(int inRate)
{
    const std::size_t perDevice = std::size_t((inRate + AudioOutput::DeviceRate - 1) / AudioOutput::DeviceRate);
    return 512 * perDevice + 256;
}

} // namespace

RateConverter::RateConverter(int inRate, int inChannels)
    : m_inRate(inRate)
    , m_inChannels(inChannels)
{
    // Rates outside those of real sound files are refused: their ratio to the
    // device's would make every block of input a flood of output.
    if (inRate < AudioDecoder::MinSampleRate || inRate > AudioDecoder::MaxSampleRate || inChannels <= 0
        || inChannels > 8)
        return;
    m_stream = sdl().SDL_NewAudioStream(AUDIO_S16SYS, Uint8(inChannels), inRate, AUDIO_S16SYS,
                                        Uint8(AudioOutput::DeviceChannels), AudioOutput::DeviceRate);
}

RateConverter::~RateConverter()
{
    if (m_stream)
        sdl().SDL_FreeAudioStream(m_stream);
}

void RateConverter::put(const std::int16_t *samples, std::size_t frames)
{
    if (!m_stream || m_finished || frames == 0)
        return;
    sdl().SDL_AudioStreamPut(m_stream, samples, int(frames * std::size_t(m_inChannels) * sizeof(std::int16_t)));
    m_inFrames += std::int64_t(frames);
}

void RateConverter::finish()
{
    if (!m_stream || m_finished)
        return;
    const std::vector<std::int16_t> silence(tailFrames(m_inRate) * std::size_t(m_inChannels), 0);
    sdl().SDL_AudioStreamPut(m_stream, silence.data(), int(silence.size() * sizeof(std::int16_t)));
    sdl().SDL_AudioStreamFlush(m_stream);
    m_finished = true;
}

std::size_t RateConverter::available() const
{
    if (!m_stream)
        return 0;
    const auto ready = std::int64_t(sdl().SDL_AudioStreamAvailable(m_stream) / int(FrameBytes));
    if (!m_finished)
        return std::size_t(ready);
    const std::int64_t due = m_inFrames * AudioOutput::DeviceRate / m_inRate - m_outFrames;
    return std::size_t(std::clamp<std::int64_t>(due, 0, ready));
}

std::size_t RateConverter::heldFrames() const
{
    return m_stream ? std::size_t(sdl().SDL_AudioStreamAvailable(m_stream)) / FrameBytes : 0;
}

std::size_t RateConverter::get(std::int16_t *out, std::size_t frames)
{
    const std::size_t n = std::min(frames, available());
    if (n == 0)
        return 0;
    const int got = sdl().SDL_AudioStreamGet(m_stream, out, int(n * FrameBytes));
    const std::size_t taken = got > 0 ? std::size_t(got) / FrameBytes : 0;
    m_outFrames += std::int64_t(taken);
    return taken;
}

void RateConverter::clear()
{
    if (m_stream)
        sdl().SDL_AudioStreamClear(m_stream);
    m_inFrames = 0;
    m_outFrames = 0;
    m_finished = false;
}
