#include "audio/MidiDecoder.h"

#include "audio/Log.h"
#include "audio/MidiFile.h"

#include <QFile>
#include <QStringList>

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include <dlfcn.h>

// The FluidSynth functions the decoder calls, each under its own name.
#define LINDORA_FLUID_FUNCTIONS(X)                                                                                     \
    X(fluid_set_log_function)                                                                                          \
    X(new_fluid_settings)                                                                                              \
    X(delete_fluid_settings)                                                                                           \
    X(fluid_settings_setnum)                                                                                           \
    X(fluid_settings_setint)                                                                                           \
    X(fluid_settings_setstr)                                                                                           \
    X(new_fluid_synth)                                                                                                 \
    X(delete_fluid_synth)                                                                                              \
    X(fluid_synth_sfload)                                                                                              \
    X(fluid_synth_system_reset)                                                                                        \
    X(fluid_synth_write_s16)                                                                                           \
    X(new_fluid_player)                                                                                                \
    X(delete_fluid_player)                                                                                             \
    X(fluid_player_add_mem)                                                                                            \
    X(fluid_player_seek)                                                                                               \
    X(fluid_player_play)                                                                                               \
    X(fluid_player_stop)                                                                                               \
    X(fluid_player_set_tempo)                                                                                          \
    X(fluid_player_get_current_tick)                                                                                   \
    X(fluid_player_get_total_ticks)

// FluidSynth is opened at the first MIDI file, not linked into the program:
// with it the loader would map a dozen more libraries (JACK, PulseAudio,
// libinstpatch, OpenMP, ...) on every start, for a feature many lessons
// never use.
struct FluidSynthLibrary
{
#define LINDORA_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    LINDORA_FLUID_FUNCTIONS(LINDORA_FLUID_POINTER)
#undef LINDORA_FLUID_POINTER
};

namespace {

void quiet(int, const char *, void *)
{
}

constexpr const char *FluidSynthName = "libfluidsynth.so.3";

struct LibraryState
{
    std::mutex mutex;
    bool tried = false;
    std::atomic<const FluidSynthLibrary *> library{nullptr};
    // Every table made, the one in use last: a decoder made with an earlier
    // one may still be open.
    std::vector<std::unique_ptr<FluidSynthLibrary>> tables;
};

LibraryState &libraryState()
{
    static LibraryState state;
    return state;
}

// The functions of the library of that name, or nullptr (logged) when it
// cannot be opened or lacks one of them. The library stays open until the
// process ends.
std::unique_ptr<FluidSynthLibrary> openFluidSynth(const char *name)
{
    void *handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        qCWarning(lcAudio) << "cannot open FluidSynth; MIDI files cannot be played:" << dlerror();
        return nullptr;
    }
    auto library = std::make_unique<FluidSynthLibrary>();
    QStringList missing;
#define LINDORA_FLUID_FIND(name)                                                                                       \
    if (void *symbol = dlsym(handle, #name))                                                                           \
        library->name = reinterpret_cast<decltype(library->name)>(symbol);                                             \
    else                                                                                                               \
        missing << QStringLiteral(#name);
    LINDORA_FLUID_FUNCTIONS(LINDORA_FLUID_FIND)
#undef LINDORA_FLUID_FIND
    if (!missing.isEmpty()) {
        qCWarning(lcAudio) << "FluidSynth" << name << "lacks" << missing.join(QLatin1String(", "))
                           << "; MIDI files cannot be played";
        dlclose(handle);
        return nullptr;
    }
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        library->fluid_set_log_function(level, quiet, nullptr);
    return library;
}

// Called with the state's mutex held.
void useLibrary(LibraryState &state, const char *name)
{
    state.tried = true;
    std::unique_ptr<FluidSynthLibrary> library = openFluidSynth(name);
    state.library = library.get();
    if (library)
        state.tables.push_back(std::move(library));
}

// FluidSynth's functions, opening the library at the first call.
const FluidSynthLibrary *fluidSynth()
{
    LibraryState &state = libraryState();
    if (const FluidSynthLibrary *library = state.library.load())
        return library;
    std::lock_guard lock(state.mutex);
    if (!state.tried)
        useLibrary(state, FluidSynthName);
    return state.library.load();
}

// Larger than any real MIDI file; a huge file named .mid is not read in.
constexpr qint64 MaxMidiBytes = 16 * 1024 * 1024;

// Loading the sound font takes a good part of a second; the last synthesizer
// is kept with its font loaded, so that the next MIDI file (a repeat, the
// next in a sequence) starts at once.
struct SpareSynth
{
    std::mutex mutex;
    QString fontPath;
    const FluidSynthLibrary *fluid = nullptr;
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
};

SpareSynth &spare()
{
    static SpareSynth s;
    return s;
}

} // namespace

bool MidiDecoder::useSynthesizerLibrary(const char *name)
{
    LibraryState &state = libraryState();
    std::lock_guard lock(state.mutex);
    useLibrary(state, name);
    return state.library.load() != nullptr;
}

std::unique_ptr<MidiDecoder> MidiDecoder::open(const QString &path, const QString &soundFontPath)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxMidiBytes)
        return nullptr;
    const QByteArray data = file.readAll();
    const std::optional<std::int64_t> us = MidiFile::durationUs(data);
    if (!us) {
        qCWarning(lcAudio) << "not a playable MIDI file (damaged, or longer than a day, or a minute of silence):"
                           << path;
        return nullptr;
    }

    const FluidSynthLibrary *fluid = fluidSynth();
    if (!fluid)
        return nullptr;
    std::unique_ptr<MidiDecoder> d(new MidiDecoder);
    d->m_fluid = fluid;
    d->m_data = data;
    // At most a day of sound: no overflow.
    d->m_frames = *us * Rate / 1000000;
    d->m_fontPath = soundFontPath;
    {
        SpareSynth &s = spare();
        std::lock_guard lock(s.mutex);
        if (s.synth && s.fontPath == soundFontPath && s.fluid == fluid) {
            d->m_settings = std::exchange(s.settings, nullptr);
            d->m_synth = std::exchange(s.synth, nullptr);
            return d->startPlayer() ? std::move(d) : nullptr;
        }
    }
    d->m_settings = fluid->new_fluid_settings();
    if (!d->m_settings)
        return nullptr;
    fluid->fluid_settings_setnum(d->m_settings, "synth.sample-rate", Rate);
    fluid->fluid_settings_setint(d->m_settings, "synth.cpu-cores", 1);
    fluid->fluid_settings_setint(d->m_settings, "synth.lock-memory", 0);
    fluid->fluid_settings_setstr(d->m_settings, "player.timing-source", "sample");
    d->m_synth = fluid->new_fluid_synth(d->m_settings);
    if (!d->m_synth
        || fluid->fluid_synth_sfload(d->m_synth, QFile::encodeName(soundFontPath).constData(), 1) == FLUID_FAILED)
        return nullptr;
    if (!d->startPlayer())
        return nullptr;
    return d;
}

MidiDecoder::~MidiDecoder()
{
    if (m_player) {
        m_fluid->fluid_player_stop(m_player);
        m_fluid->delete_fluid_player(m_player);
    }
    if (m_synth) {
        m_fluid->fluid_synth_system_reset(m_synth);
        SpareSynth &s = spare();
        std::lock_guard lock(s.mutex);
        if (!s.synth) {
            s.fontPath = m_fontPath;
            s.fluid = m_fluid;
            s.settings = std::exchange(m_settings, nullptr);
            s.synth = std::exchange(m_synth, nullptr);
            return;
        }
        m_fluid->delete_fluid_synth(m_synth);
    }
    if (m_settings)
        m_fluid->delete_fluid_settings(m_settings);
}

bool MidiDecoder::startPlayer(int tick)
{
    if (m_player) {
        m_fluid->fluid_player_stop(m_player);
        m_fluid->delete_fluid_player(m_player);
        m_player = nullptr;
    }
    m_fluid->fluid_synth_system_reset(m_synth);
    m_player = m_fluid->new_fluid_player(m_synth);
    // A player not yet playing takes a seek at once: its first block starts
    // at that tick, with the programs and controllers of the ticks before it
    // set and none of their notes sounding.
    if (!m_player || m_fluid->fluid_player_add_mem(m_player, m_data.constData(), std::size_t(m_data.size())) != FLUID_OK
        || (tick > 0 && m_fluid->fluid_player_seek(m_player, tick) != FLUID_OK)
        || m_fluid->fluid_player_play(m_player) != FLUID_OK)
        return false;
    m_fluid->fluid_player_set_tempo(m_player, FLUID_PLAYER_TEMPO_INTERNAL, m_tempo);
    m_rendered = 0;
    return true;
}

bool MidiDecoder::setTempo(double tempo)
{
    if (!std::isfinite(tempo) || tempo <= 0)
        return false;
    if (m_player && m_fluid->fluid_player_set_tempo(m_player, FLUID_PLAYER_TEMPO_INTERNAL, tempo) != FLUID_OK)
        return false;
    m_tempo = tempo;
    return true;
}

std::size_t MidiDecoder::read(std::int16_t *out, std::size_t frames)
{
    // The end is where the player's tick reaches the file's last one (known
    // once a first block has been rendered), and never past the file's
    // length at the tempo played.
    const int total = m_fluid->fluid_player_get_total_ticks(m_player);
    if (total > 0 && m_fluid->fluid_player_get_current_tick(m_player) >= total)
        return 0;
    const double left = std::ceil((double(m_frames) - m_rendered) / m_tempo - 1e-6);
    const std::size_t n = std::size_t(std::clamp<double>(left, 0, double(frames)));
    if (n == 0)
        return 0;
    if (m_fluid->fluid_synth_write_s16(m_synth, int(n), out, 0, 2, out, 1, 2) != FLUID_OK)
        return 0;
    m_rendered += double(n) * m_tempo;
    return n;
}

bool MidiDecoder::seek(std::int64_t frame)
{
    if (frame < 0 || frame > m_frames)
        return false;
    // The file's time to its tick, through the file's own tempo changes; the
    // player starts again from there.
    const std::optional<std::int64_t> tick = MidiFile::tickAtUs(m_data, frame * 1000000 / Rate);
    if (!tick || *tick > std::numeric_limits<int>::max() || !startPlayer(int(*tick))) {
        qCWarning(lcAudio) << "cannot move a MIDI file to frame" << frame;
        return false;
    }
    m_rendered = double(frame);
    return true;
}
