/*
 * Picks the decoder by the file's lowercased extension, so .WAV and .wav open alike; only the MIDI
 * decoder gets the sound font. A missing file, a directory or another extension gives nullptr.
 */
#include "audio/AudioDecoder.h"

#include "audio/MidiDecoder.h"
#include "audio/SndfileDecoder.h"

#include <QFileInfo>

std::unique_ptr<AudioDecoder> AudioDecoder::open(const QString &path, const QString &soundFontPath)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return nullptr;
    const QString ext = info.suffix().toLower();
    if (ext == u"wav" || ext == u"wave")
        return SndfileDecoder::open(path, SndfileDecoder::Kind::Wave);
    if (ext == u"mp3")
        return SndfileDecoder::open(path, SndfileDecoder::Kind::Mp3);
    if (ext == u"mid" || ext == u"midi")
        return MidiDecoder::open(path, soundFontPath);
    return nullptr;
}
