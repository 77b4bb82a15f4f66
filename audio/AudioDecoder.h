#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

// A sound file opened for streaming: interleaved 16-bit PCM read a block at a
// time, never the whole file decoded into memory.
//
// One thread at a time uses a decoder; it may be created on one thread and
// read on another (the sound system's thread), with the owner making sure the
// calls do not overlap.
class AudioDecoder
{
public:
    // The sample rates a sound file can sensibly hold. Outside them a file
    // is damaged or a trick: at 1 Hz, a few samples would make hours of sound
    // and the rate converter would hold a thousandfold of each block.
    static constexpr int MinSampleRate = 4000;
    static constexpr int MaxSampleRate = 384000;

    virtual ~AudioDecoder() = default;

    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // The file's length in frames (one sample per channel).
    virtual std::int64_t lengthFrames() const = 0;
    // Reads up to `frames` frames into `out` (room for frames × channels
    // samples). Returns the frames read; 0 at the end or on a read error.
    virtual std::size_t read(std::int16_t *out, std::size_t frames) = 0;
    // Moves to a frame; false when the decoder cannot go there.
    virtual bool seek(std::int64_t frame) = 0;
    // Plays at the given tempo by itself (1.0 as written, 0.5 twice as
    // long), with no change of pitch; read() then hands out the frames as
    // heard. False when the decoder cannot: its samples are then stretched
    // by the caller.
    virtual bool setTempo(double tempo)
    {
        (void)tempo;
        return false;
    }

    // Opens a wav, mp3 or MIDI file, chosen by its name's extension (as a
    // media device chooses its driver) and then checked by its contents: an
    // mp3 named .wav or a text named .mid does not open. MIDI files are
    // rendered with the given General MIDI sound font. Returns nullptr when
    // the file cannot be played; never throws, never hangs on bad input.
    static std::unique_ptr<AudioDecoder> open(const QString &path, const QString &soundFontPath);
};
