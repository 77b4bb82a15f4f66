#include "speech/FliteSpeech.h"

#include "audio/AudioOutput.h"
#include "speech/Log.h"

#include <QList>

#include <cmath>
#include <vector>

extern "C" {
#include <flite/flite.h>
cst_voice *register_cmu_us_slt(const char *voxdir);
cst_voice *register_cmu_us_rms(const char *voxdir);
}

namespace {

struct StreamTarget
{
    AudioOutput *output;
    std::uint64_t stream;
    std::uint64_t generation;
    const std::atomic<std::uint64_t> *current;
    bool begun;
    float gain;
    std::vector<std::int16_t> scaled;
};

// The male voice comes out of Flite at about half the loudness of the female
// one; each voice gets the gain that brings it to the same level, so that a
// learner who switches speaker does not reach for the volume.
constexpr float voiceGain[2] = {1.0f, 2.0f};

// Peaks above the knee are bent softly towards full scale instead of being cut
// flat, so a raised voice never clips.
std::int16_t withGain(std::int16_t sample, float gain)
{
    constexpr float knee = 24000.0f;
    constexpr float headroom = 32767.0f - knee;
    const float v = float(sample) * gain;
    const float magnitude = std::fabs(v);
    if (magnitude <= knee)
        return std::int16_t(std::lround(v));
    const float over = magnitude - knee;
    const float bent = knee + headroom * over / (over + headroom);
    return std::int16_t(std::lround(std::copysign(bent, v)));
}

int streamChunk(const cst_wave *w, int start, int size, int /*last*/, cst_audio_streaming_info *asi)
{
    auto *target = static_cast<StreamTarget *>(asi->userdata);
    if (target->generation != target->current->load())
        return CST_AUDIO_STREAM_STOP;
    if (!target->begun) {
        target->stream = target->output->begin(w->sample_rate, w->num_channels);
        target->begun = true;
        // A stop that came in meanwhile leaves this stream silent.
        if (target->generation != target->current->load()) {
            target->output->end(target->stream);
            return CST_AUDIO_STREAM_STOP;
        }
    }
    if (target->stream == 0)
        return CST_AUDIO_STREAM_STOP;
    const std::int16_t *samples = w->samples + start * w->num_channels;
    const std::size_t count = std::size_t(size) * std::size_t(w->num_channels);
    if (target->gain == 1.0f) {
        target->output->write(target->stream, samples, count);
        return CST_AUDIO_STREAM_CONT;
    }
    target->scaled.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        target->scaled[i] = withGain(samples[i], target->gain);
    target->output->write(target->stream, target->scaled.data(), count);
    return CST_AUDIO_STREAM_CONT;
}

bool isPronounceable(char c)
{
    // Letters and digits, and the symbols that the English front end reads out.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::strchr("$%&@#+=*<>^~|/\\", c) != nullptr;
}

} // namespace

FliteSpeech::FliteSpeech(AudioOutput *output)
    : m_output(output)
{
    m_worker = std::thread(&FliteSpeech::run, this);
}

FliteSpeech::~FliteSpeech()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_jobs.clear();
        ++m_generation;
    }
    m_wake.notify_all();
    m_worker.join();
}

QByteArray FliteSpeech::speakableAscii(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    bool pronounceable = false;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        const char c = (u >= 0x20 && u < 0x7f) ? char(u) : ' ';
        pronounceable = pronounceable || isPronounceable(c);
        out.append(c);
    }
    return pronounceable ? out : QByteArray();
}

QList<QByteArray> FliteSpeech::sentences(const QByteArray &ascii, qsizetype maxLength)
{
    QList<QByteArray> pieces;
    qsizetype start = 0;
    const qsizetype n = ascii.size();
    while (start < n) {
        qsizetype end = start;
        qsizetype lastBlank = -1;
        while (end < n && end - start < maxLength) {
            const char c = ascii[end];
            ++end;
            if (c == ' ')
                lastBlank = end;
            if ((c == '.' || c == '!' || c == '?' || c == ';' || c == ':') && (end == n || ascii[end] == ' '))
                break;
        }
        // A piece cut for length ends at its last blank where there is one.
        if (end < n && end - start >= maxLength && lastBlank > start)
            end = lastBlank;
        const QByteArray piece = ascii.mid(start, end - start).trimmed();
        if (!piece.isEmpty() && std::any_of(piece.begin(), piece.end(), isPronounceable))
            pieces.append(piece);
        start = end;
    }
    return pieces;
}

void FliteSpeech::Speak(const QString &text)
{
    QByteArray ascii = speakableAscii(text);
    if (ascii.isEmpty())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{std::move(ascii), 150.0f / float(m_speed), m_speaker, m_generation.load()});
    }
    m_wake.notify_one();
}

void FliteSpeech::StopSpeaking()
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.clear();
        ++m_generation;
    }
    m_output->stop();
}

int FliteSpeech::IsSpeaking() const
{
    {
        std::lock_guard lock(m_mutex);
        // A job cut off by a stop may still be winding down; it is silent already.
        if (!m_jobs.empty() || (m_busy && m_busyGeneration == m_generation.load()))
            return 1;
    }
    return m_output->isSounding() ? 1 : 0;
}

void FliteSpeech::SetSpeed(qint32 wordsPerMinute)
{
    // The speed bar never leaves 60..240; other callers are held to a range
    // the voices can still speak.
    m_speed = std::clamp<qint32>(wordsPerMinute, 20, 500);
}

void FliteSpeech::SetParameter56(qint16)
{
}

void FliteSpeech::SetSpeaker(qint32 speaker)
{
    if (speaker == 1 || speaker == 2)
        m_speaker = speaker;
}

void FliteSpeech::run()
{
    cst_voice *voices[2] = {nullptr, nullptr};
    cst_audio_streaming_info *streaming[2] = {nullptr, nullptr};
    bool ready = false;
    std::uint64_t lastStream = 0;

    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
        if (m_quit)
            break;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        if (job.generation != m_generation.load())
            continue;
        m_busy = true;
        m_busyGeneration = job.generation;
        lock.unlock();

        if (!ready) {
            // The voices load once, on this thread, at the first words.
            flite_init();
            voices[0] = register_cmu_us_slt(nullptr);
            voices[1] = register_cmu_us_rms(nullptr);
            if (!voices[0] || !voices[1])
                qCWarning(lcSpeech) << "a voice did not load: slt" << (voices[0] != nullptr) << "rms"
                                    << (voices[1] != nullptr);
            ready = true;
        }
        cst_voice *voice = voices[job.speaker == 2 ? 1 : 0];
        if (!voice)
            voice = voices[0] ? voices[0] : voices[1];
        if (voice) {
            const int index = voice == voices[0] ? 0 : 1;
            if (!streaming[index]) {
                streaming[index] = new_audio_streaming_info();
                streaming[index]->asc = streamChunk;
                feat_set(voice->features, "streaming_info", audio_streaming_info_val(streaming[index]));
            }
            feat_set_float(voice->features, "duration_stretch", job.durationStretch);
            // Speech queued behind earlier speech follows it in the same stream.
            const int rate = 16000; // both voices speak at 16 kHz
            const bool resumed = lastStream != 0 && m_output->resume(lastStream, rate, 1);
            StreamTarget target{m_output, resumed ? lastStream : 0, job.generation, &m_generation, resumed,
                                voiceGain[index], {}};
            streaming[index]->userdata = &target;
            for (const QByteArray &sentence : sentences(job.text)) {
                if (job.generation != m_generation.load())
                    break;
                flite_text_to_speech(sentence.constData(), voice, "none");
            }
            streaming[index]->userdata = nullptr;
            if (target.stream != 0)
                m_output->end(target.stream);
            lastStream = target.stream;
        }

        lock.lock();
        m_busy = false;
    }
    lock.unlock();
    // The voices and their streaming records belong to Flite's voice list,
    // which lives until the process ends.
}
