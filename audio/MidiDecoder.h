#pragma once

#include "audio/AudioDecoder.h"

#include <QByteArray>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;
struct FluidSynthLibrary;

// MIDI files rendered by FluidSynth with a General MIDI sound font, a block
// at a time as they are read. The synthesizer of the last file closed is
// kept, font loaded, for the next one. The player follows the rendered samples, not a
// clock of its own, so rendering ahead or behind never changes the music.
// lengthFrames() is the file's length at tempo 1.0.
class MidiDecoder : public AudioDecoder
{
public:
    static constexpr int Rate = 44100;

    // nullptr when the file is not a well-formed MIDI file or the sound font
    // cannot be loaded.
    // FluidSynth is opened at the first MIDI file; when it cannot be, no
    // MIDI file opens (logged once).
    static std::unique_ptr<MidiDecoder> open(const QString &path, const QString &soundFontPath);
    // FluidSynth from the library of that name instead of the system's, for
    // the files opened from now on; false when it cannot be opened. For
    // tests of a machine whose FluidSynth is missing.
    static bool useSynthesizerLibrary(const char *name);
    ~MidiDecoder() override;

    int sampleRate() const override { return Rate; }
    int channels() const override { return 2; }
    std::int64_t lengthFrames() const override { return m_frames; }
    std::size_t read(std::int16_t *out, std::size_t frames) override;
    // The player begins again at the tick of that time: notes struck
    // before it stay silent, those from it on sound as written.
    bool seek(std::int64_t frame) override;
    // The player's own tempo: the notes come sooner or later, each at its
    // own pitch, with no processing of the sound. The file ends by the
    // player's tick count (the player's status lags seconds behind).
    bool setTempo(double tempo) override;

private:
    MidiDecoder() = default;
    bool startPlayer(int tick = 0);

    const FluidSynthLibrary *m_fluid = nullptr;
    QByteArray m_data;
    QString m_fontPath;
    _fluid_hashtable_t *m_settings = nullptr;
    _fluid_synth_t *m_synth = nullptr;
    _fluid_player_t *m_player = nullptr;
    std::int64_t m_frames = 0;
    // The file's time reached, in frames at tempo 1.0.
    double m_rendered = 0;
    double m_tempo = 1.0;
};
