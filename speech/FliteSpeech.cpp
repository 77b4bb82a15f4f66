#include "speech/FliteSpeech.h"

#include "audio/AudioOutput.h"
#include "audio/SoundThread.h"
#include "speech/FliteLibrary.h"
#include "speech/Log.h"

#include <QAbstractEventDispatcher>
#include <QList>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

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
    // The sentence being synthesized, for its word marks.
    FliteSpeech *speech = nullptr;
    qsizetype sentenceStart = 0;
    const QByteArray *sentence = nullptr;
    bool marked = false;
    const FliteLibrary *flite = nullptr;
};

// How often the heard word is looked up while speech sounds: well inside
// one screen frame of the device's own 512-frame buffer.
constexpr int WordTickMs = 15;

// The marks of one sentence, from the utterance Flite has planned before its
// first sample. Each word item knows its segments' end times (the duration
// stretch already applied) and its token; token names are the sentence's own
// characters with end punctuation stripped, so each is found by searching on
// from the end of the one before.
std::vector<FliteSpeech::WordMark> sentenceMarks(const FliteLibrary &flite, const cst_utterance *utt,
                                                 const QByteArray &sentence, qsizetype sentenceStart,
                                                 std::uint64_t base, int sampleRate, std::uint64_t generation)
{
    std::vector<FliteSpeech::WordMark> marks;
    // Flite's accessors take no const; nothing here changes the utterance.
    cst_relation *words = flite.utt_relation(const_cast<cst_utterance *>(utt), "Word");
    if (!words)
        return marks;
    qsizetype cursor = 0;
    bool open = false; // the last mark's token may gain more words
    for (cst_item *w = flite.relation_head(words); w; w = flite.item_next(w)) {
        const bool firstOfToken = flite.item_prev(flite.item_as(w, "Token")) == nullptr;
        if (firstOfToken) {
            open = false;
            const char *name = flite.ffeature_string(w, "R:Token.parent.name");
            const qsizetype length = name ? qsizetype(std::strlen(name)) : 0;
            const qsizetype at = length > 0 ? sentence.indexOf(QByteArrayView(name, length), cursor) : -1;
            if (at < 0)
                continue;
            cursor = at + length;
            marks.push_back({0, 0, qint64(sentenceStart + at), qint64(length), generation});
            open = true;
        }
        if (!open)
            continue;
        const float start = flite.ffeature_float(w, "R:SylStructure.daughter1.daughter1.R:Segment.p.end");
        const float end = flite.ffeature_float(w, "R:SylStructure.daughtern.daughtern.R:Segment.end");
        // A word with nothing to say (a lone mark) has no time of its own.
        if (!(end > start) || start < 0)
            continue;
        FliteSpeech::WordMark &mark = marks.back();
        const std::uint64_t from = base + std::uint64_t(std::lrint(double(start) * sampleRate));
        const std::uint64_t to = base + std::uint64_t(std::lrint(double(end) * sampleRate));
        if (mark.sampleEnd == 0)
            mark.sampleStart = from;
        mark.sampleEnd = std::max(mark.sampleEnd, to);
    }
    std::erase_if(marks, [](const FliteSpeech::WordMark &m) { return m.sampleEnd == 0; });
    return marks;
}

// The male voice comes out of Flite at about half the loudness of the female
// one; each voice gets the gain that brings it to the same level, so that a
// learner who switches speaker does not reach for the volume.
constexpr float voiceGain[2] = {1.0f, 2.0f};

// Peaks above the knee are bent softly towards the ceiling instead of being cut
// flat, so a raised voice never clips.
std::int16_t withGain(std::int16_t sample, float gain)
{
    constexpr float knee = 24000.0f;
    // The bend ends below full scale: converting to the device's rate can
    // overshoot a peak by a few per cent.
    constexpr float ceiling = 30000.0f;
    constexpr float headroom = ceiling - knee;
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
    // Synthesis outside a spoken job (plannedWords) sounds nowhere.
    if (!target)
        return CST_AUDIO_STREAM_CONT;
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
    // The whole sentence is planned before its first sample: its words are
    // heard from where the stream stands now.
    if (!target->marked && target->speech && target->sentence && target->flite && asi->utt) {
        target->marked = true;
        target->speech->addWordMarks(sentenceMarks(*target->flite, asi->utt, *target->sentence, target->sentenceStart,
                                                   target->output->samplesWritten() + std::uint64_t(start),
                                                   w->sample_rate, target->generation));
    }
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
    // Flite's libraries are opened once this thread first waits for events,
    // which at start is when the window is up: opening them maps and
    // relocates tens of megabytes, which holds up the other threads' page
    // faults while it lasts.
    m_loadGate = std::make_unique<QObject>();
    if (QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance()) {
        QObject::connect(events, &QAbstractEventDispatcher::aboutToBlock, m_loadGate.get(), [this, events] {
            events->disconnect(m_loadGate.get());
            {
                std::lock_guard lock(m_mutex);
                m_mayLoad = true;
            }
            m_wake.notify_all();
        });
    }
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
    QList<QByteArray> out;
    for (const QPair<qsizetype, QByteArray> &piece : sentencePieces(ascii, maxLength))
        out.append(piece.second);
    return out;
}

QList<QPair<qsizetype, QByteArray>> FliteSpeech::sentencePieces(const QByteArray &ascii, qsizetype maxLength)
{
    QList<QPair<qsizetype, QByteArray>> pieces;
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
        qsizetype from = start;
        qsizetype to = end;
        while (from < to && std::isspace(static_cast<unsigned char>(ascii[from])))
            ++from;
        while (to > from && std::isspace(static_cast<unsigned char>(ascii[to - 1])))
            --to;
        const QByteArray piece = ascii.mid(from, to - from);
        if (!piece.isEmpty() && std::any_of(piece.begin(), piece.end(), isPronounceable))
            pieces.append({from, piece});
        start = end;
    }
    return pieces;
}

void FliteSpeech::Speak(const QString &text)
{
    QByteArray ascii = speakableAscii(text);
    if (ascii.isEmpty())
        return;
    // The word of earlier speech that has ended is no longer heard, even when
    // the next text's first word stands at the same place.
    if (m_heardLength != 0 && IsSpeaking() == 0) {
        m_heardStart = 0;
        m_heardLength = 0;
        if (m_wordListener)
            m_wordListener(0, 0);
    }
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{std::move(ascii), 150.0f / float(m_speed), m_speaker, m_generation.load(), nullptr});
    }
    m_wake.notify_one();
    if (m_wordTimer && !m_wordTimer->isActive())
        m_wordTimer->start();
    if (m_speakListener)
        m_speakListener();
}

bool FliteSpeech::setSpeakListener(SpeakListener listener)
{
    m_speakListener = std::move(listener);
    return true;
}

void FliteSpeech::render(RenderRequest request)
{
    const int speaker = request.speaker == 2 ? 2 : 1;
    const float stretch = 150.0f / float(std::clamp(request.wordsPerMinute, 20, 500));
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{QByteArray(), stretch, speaker, 0, std::make_shared<RenderRequest>(std::move(request))});
    }
    m_wake.notify_one();
}

void FliteSpeech::StopSpeaking()
{
    {
        std::lock_guard lock(m_mutex);
        // Renderings are not speech: a stop leaves them queued.
        std::erase_if(m_jobs, [](const Job &job) { return !job.rendering; });
        ++m_generation;
    }
    m_output->stop();
    if (m_wordTimer && m_wordTimer->isActive())
        followWords();
}

void FliteSpeech::setWordListener(WordListener listener)
{
    m_wordListener = std::move(listener);
    if (!m_wordListener) {
        m_wordTimer.reset();
        return;
    }
    if (!m_wordTimer) {
        m_wordTimer = std::make_unique<QTimer>();
        m_wordTimer->setInterval(WordTickMs);
        m_wordTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_wordTimer.get(), &QTimer::timeout, m_wordTimer.get(), [this] { followWords(); });
    }
}

void FliteSpeech::addWordMarks(std::vector<WordMark> marks)
{
    std::lock_guard lock(m_marksMutex);
    m_marks.insert(m_marks.end(), marks.begin(), marks.end());
}

void FliteSpeech::followWords()
{
    const std::uint64_t generation = m_generation.load();
    const std::uint64_t played = m_output->samplesPlayed();
    qint64 start = m_heardStart;
    qint64 length = m_heardLength;
    const bool speaking = IsSpeaking() != 0;
    {
        std::lock_guard lock(m_marksMutex);
        std::erase_if(m_marks, [generation](const WordMark &m) { return m.generation != generation; });
        // The word heard is the last one whose first sample has played; a
        // pause between words keeps the word before it.
        while (!m_marks.empty() && m_marks.front().sampleStart <= played) {
            start = m_marks.front().textStart;
            length = m_marks.front().textLength;
            m_marks.pop_front();
        }
        if (!speaking)
            m_marks.clear();
    }
    if (!speaking) {
        start = 0;
        length = 0;
        m_wordTimer->stop();
    }
    if (start == m_heardStart && length == m_heardLength)
        return;
    m_heardStart = start;
    m_heardLength = length;
    if (m_wordListener)
        m_wordListener(start, length);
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

std::vector<FliteSpeech::WordMark> FliteSpeech::plannedWords(const QByteArray &sentence, int speaker,
                                                             float durationStretch)
{
    const FliteLibrary *library = fliteLibrary();
    if (!library)
        return {};
    const FliteLibrary &flite = *library;
    flite.flite_init();
    cst_voice *voice = speaker == 2 ? flite.register_cmu_us_rms(nullptr) : flite.register_cmu_us_slt(nullptr);
    if (!voice)
        return {};
    flite.feat_set_float(voice->features, "duration_stretch", durationStretch);
    cst_utterance *utt = flite.flite_synth_text(sentence.constData(), voice);
    if (!utt)
        return {};
    const cst_wave *wave = flite.utt_wave(utt);
    std::vector<WordMark> marks = sentenceMarks(flite, utt, sentence, 0, 0, wave ? wave->sample_rate : 16000, 0);
    flite.delete_utterance(utt);
    return marks;
}

void FliteSpeech::renderWith(const FliteLibrary &flite, void *voicePointer, float gain, RenderRequest &request)
{
    auto *voice = static_cast<cst_voice *>(voicePointer);
    SpeechRendering out;
    const QList<QByteArray> parts = sentences(speakableAscii(request.text));
    const int total = int(parts.size());
    for (int i = 0; i < total; ++i) {
        if (request.cancel && request.cancel->load()) {
            out.cancelled = true;
            break;
        }
        if (request.maxSamples > 0 && qint64(out.samples.size()) >= request.maxSamples) {
            out.capped = true;
            break;
        }
        cst_wave *w = flite.flite_text_to_wave(parts[i].constData(), voice);
        if (!w)
            continue;
        out.sampleRate = w->sample_rate;
        out.sentences << QString::fromLatin1(parts[i]);
        out.sentenceStarts << qint64(out.samples.size());
        const std::size_t count = std::size_t(w->num_samples) * std::size_t(w->num_channels);
        out.samples.reserve(out.samples.size() + count);
        for (std::size_t k = 0; k < count; k += std::size_t(w->num_channels))
            out.samples.push_back(gain == 1.0f ? w->samples[k] : withGain(w->samples[k], gain));
        flite.delete_wave(w);
        if (request.pauseMs > 0 && i + 1 < total)
            out.samples.resize(out.samples.size()
                                   + std::size_t(qint64(out.sampleRate) * std::clamp(request.pauseMs, 0, 2000) / 1000),
                               0);
        if (request.progress)
            request.progress(i + 1, total);
    }
    if (request.done)
        request.done(std::move(out));
}

void FliteSpeech::run()
{
    const FliteLibrary *flite = nullptr;
    cst_voice *voices[2] = {nullptr, nullptr};
    cst_audio_streaming_info *streaming[2] = {nullptr, nullptr};
    bool ready = false;
    std::uint64_t lastStream = 0;

    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
        if (!ready && !m_quit && !fliteLibraryTried()) {
            // A thread without an event loop speaks after a short wait.
            m_wake.wait_for(lock, std::chrono::milliseconds(500), [this] { return m_quit || m_mayLoad; });
            if (m_jobs.empty())
                continue;
        }
        if (m_quit)
            break;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        if (!job.rendering && job.generation != m_generation.load())
            continue;
        m_busy = true;
        m_busyGeneration = job.generation;
        lock.unlock();

        if (!ready) {
            // The voices load once, on this thread, at the first words,
            // when Flite's libraries are open.
            flite = fliteLibrary();
            if (flite) {
                flite->flite_init();
                voices[0] = flite->register_cmu_us_slt(nullptr);
                voices[1] = flite->register_cmu_us_rms(nullptr);
            }
            if (!voices[0] || !voices[1])
                qCWarning(lcSpeech) << "a voice did not load: slt" << (voices[0] != nullptr) << "rms"
                                    << (voices[1] != nullptr);
            ready = true;
        }
        cst_voice *voice = voices[job.speaker == 2 ? 1 : 0];
        if (!voice)
            voice = voices[0] ? voices[0] : voices[1];
        if (job.rendering) {
            const int index = voice == voices[0] ? 0 : 1;
            if (voice) {
                // The streaming callback would send the rendering to the
                // sound output: it is taken off the voice meanwhile. Removing
                // the feature frees the record it holds, so the next speech
                // on this voice makes a new one.
                flite->feat_remove(voice->features, "streaming_info");
                streaming[index] = nullptr;
                flite->feat_set_float(voice->features, "duration_stretch", job.durationStretch);
                renderWith(*flite, voice, voiceGain[index], *job.rendering);
            } else if (job.rendering->done) {
                job.rendering->done(SpeechRendering{});
            }
        } else if (voice) {
            const int index = voice == voices[0] ? 0 : 1;
            if (!streaming[index]) {
                streaming[index] = flite->new_audio_streaming_info();
                streaming[index]->asc = streamChunk;
                flite->feat_set(voice->features, "streaming_info", flite->audio_streaming_info_val(streaming[index]));
            }
            flite->feat_set_float(voice->features, "duration_stretch", job.durationStretch);
            // Speech queued behind earlier speech follows it in the same stream.
            const int rate = 16000; // both voices speak at 16 kHz
            const bool resumed = lastStream != 0 && m_output->resume(lastStream, rate, 1);
            StreamTarget target{
                m_output, resumed ? lastStream : 0, job.generation, &m_generation, resumed, voiceGain[index], {}};
            target.speech = this;
            target.flite = flite;
            streaming[index]->userdata = &target;
            for (const QPair<qsizetype, QByteArray> &sentence : sentencePieces(job.text)) {
                if (job.generation != m_generation.load())
                    break;
                target.sentenceStart = sentence.first;
                target.sentence = &sentence.second;
                target.marked = false;
                flite->flite_text_to_speech(sentence.second.constData(), voice, "none");
            }
            target.sentence = nullptr;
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
    // The first words may have started the sound system on this thread.
    ReleaseSoundThreadState();
}
