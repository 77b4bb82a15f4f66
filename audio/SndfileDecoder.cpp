/*
 * Opens a sound file through libsndfile, checks that its container, rate, channel count and length
 * are usable, and only then hands it to a decoder that closes it on destruction. Reads go straight
 * to the library, whereas seeks in MP3 files first decode and throw away a stretch before the
 * target.
 */
#include "audio/SndfileDecoder.h"

#include "audio/Log.h"
#include "audio/SndfileLibrary.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace {

// An MP3 file starts with an ID3 tag or an MPEG audio frame header. Checking
// this first keeps a text or a huge file of noise named .mp3 from being
// scanned end to end for a frame.
bool looksLikeMp3(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    if (head.size() < 4)
        return false;
    if (head.startsWith("ID3"))
        return true;
    const auto b0 = std::uint8_t(head[0]), b1 = std::uint8_t(head[1]), b2 = std::uint8_t(head[2]);
    // The eleven sync bits span two bytes. The start FF FB 90 passes: FB & E0 is E0, its layer
    // bits are 01, the bitrate index is 9 and the rate index 0.
    const bool sync = b0 == 0xFF && (b1 & 0xE0) == 0xE0;
    const bool layerSet = (b1 & 0x06) != 0;
    const bool bitrateValid = (b2 >> 4) != 0x0F;
    const bool rateValid = ((b2 >> 2) & 0x03) != 0x03;
    return sync && layerSet && bitrateValid && rateValid;
}

bool kindMatches(int format, SndfileDecoder::Kind kind)
{
    // The format also carries the sample encoding and byte order; the mask leaves the container
    // alone to compare.
    const int major = format & SF_FORMAT_TYPEMASK;
    if (kind == SndfileDecoder::Kind::Mp3)
        return major == SF_FORMAT_MPEG;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

} // namespace

std::unique_ptr<SndfileDecoder> SndfileDecoder::open(const QString &path, Kind kind)
{
    if (kind == Kind::Mp3 && !looksLikeMp3(path))
        return nullptr;
    SF_INFO info{};
    SNDFILE *file = sndfile().sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) {
        qCWarning(lcAudio) << "cannot open sound file:" << path << sndfile().sf_strerror(nullptr);
        return nullptr;
    }
    if (!kindMatches(info.format, kind) || info.samplerate < MinSampleRate || info.samplerate > MaxSampleRate
        || info.channels <= 0 || info.channels > 8 || info.frames <= 0) {
        qCWarning(lcAudio) << "not a playable sound file:" << path << "rate" << info.samplerate << "channels"
                           << info.channels << "frames" << info.frames;
        // No decoder owns the handle yet, so it is closed by hand.
        sndfile().sf_close(file);
        return nullptr;
    }
    std::unique_ptr<SndfileDecoder> d(new SndfileDecoder);
    d->m_file = file;
    d->m_rate = info.samplerate;
    d->m_channels = info.channels;
    d->m_frames = info.frames;
    d->m_mp3 = kind == Kind::Mp3;
    return d;
}

SndfileDecoder::~SndfileDecoder()
{
    if (m_file)
        sndfile().sf_close(m_file);
}

std::size_t SndfileDecoder::read(std::int16_t *out, std::size_t frames)
{
    const sf_count_t n = sndfile().sf_readf_short(m_file, out, sf_count_t(frames));
    return n > 0 ? std::size_t(n) : 0;
}

bool SndfileDecoder::seek(std::int64_t frame)
{
    if (!m_mp3 || frame == 0)
        return sndfile().sf_seek(m_file, sf_count_t(frame), SEEK_SET) == sf_count_t(frame);
    // A seek to frame 12000 lands on 7000 and discards 5000 frames; one to 3000 starts at 0, as
    // nothing lies before that.
    const std::int64_t from = std::max<std::int64_t>(0, frame - Mp3PreRoll);
    if (sndfile().sf_seek(m_file, sf_count_t(from), SEEK_SET) != sf_count_t(from))
        return false;
    std::vector<short> discard(std::size_t(1024 * m_channels));
    for (std::int64_t at = from; at < frame;) {
        // The smaller count stops the last read exactly at the target: 5000 frames go as four
        // reads of 1024 and one of 904.
        const sf_count_t n = sndfile().sf_readf_short(m_file, discard.data(), std::min<sf_count_t>(1024, frame - at));
        if (n <= 0)
            return false;
        at += n;
    }
    return true;
}
