#pragma once

#include "audio/AudioDecoder.h"

struct sf_private_tag;

// Wave and MP3 files through libsndfile, read from disk as they play.
class SndfileDecoder : public AudioDecoder
{
public:
    enum class Kind { Wave, Mp3 };

    // nullptr when the file is missing, unreadable or not of the kind.
    static std::unique_ptr<SndfileDecoder> open(const QString &path, Kind kind);
    ~SndfileDecoder() override;

    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    std::int64_t lengthFrames() const override { return m_frames; }
    std::size_t read(std::int16_t *out, std::size_t frames) override;
    // In an MP3 file the decoder starts a few frames before the place and
    // reads up to it, so the first samples after the seek are right.
    bool seek(std::int64_t frame) override;

    // What an MP3 decoder reads ahead of a seek: four MPEG frames and more,
    // since the first 1,400–2,100 samples after a bare seek come out wrong.
    static constexpr std::int64_t Mp3PreRoll = 5000;

private:
    SndfileDecoder() = default;

    sf_private_tag *m_file = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    std::int64_t m_frames = 0;
    bool m_mp3 = false;
};
