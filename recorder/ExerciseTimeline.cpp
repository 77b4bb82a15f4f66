/*
 * Plays a listening exercise as one continuous sound stream and tells its listeners which phase is
 * being heard. A producer thread writes the passes over the piece, the gaps between them or the
 * recorded take, and notes in a plan at which frame each phase starts and how long it lasts. A
 * timer in the object's own thread compares the frames the device has played with that plan, so a
 * phase changes when it is heard, not when it is written. The plan and the take are shared under
 * the mutex. The producer must be joined before the stream's settings change.
 */
#include "recorder/ExerciseTimeline.h"

#include "audio/AudioDecoder.h"
#include "audio/AudioOutput.h"
#include "audio/CaptureTap.h"
#include "audio/SoundThread.h"
#include "audio/TimeStretch.h"
#include "recorder/Log.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include <time.h>

namespace {

// The piece is read and stretched in blocks of this many frames, about 23 ms at 44100 Hz.
constexpr std::size_t BlockFrames = 1024;
// The phase is read this often; with one device buffer it stays within the
// 50 ms a learner notices.
constexpr int PollMs = 15;

} // namespace

ExerciseTimeline::ExerciseTimeline(AudioOutput *output, QObject *parent)
    : QObject(parent)
    , m_output(output)
    , m_poll(new QTimer(this))
{
    m_poll->setInterval(PollMs);
    connect(m_poll, &QTimer::timeout, this, &ExerciseTimeline::poll);
}

// The producer uses this object and the output, so it has to end before either is touched. Unlike
// stop(), this emits no signals.
ExerciseTimeline::~ExerciseTimeline()
{
    m_quit = true;
    join();
    if (m_stream && m_output)
        m_output->stop();
}

QString ExerciseTimeline::phaseLabel(Phase phase)
{
    switch (phase) {
    case Phase::Listen: return QStringLiteral("听");
    case Phase::YourTurn: return QStringLiteral("跟读");
    case Phase::Record: return QStringLiteral("录音");
    case Phase::Playback: return QStringLiteral("回放");
    case Phase::Idle: break;
    }
    return {};
}

// Does nothing when no thread is left to join, so stop() and poll() can both use it. Must not be
// called from the producer, which would wait for itself.
void ExerciseTimeline::join()
{
    if (m_producer.joinable())
        m_producer.join();
}

// Checks the file and range before it opens the stream, so a refusal up to there leaves only the
// previous exercise stopped. The closing poll() may emit phaseChanged before this returns.
bool ExerciseTimeline::start(const Settings &settings)
{
    stop();
    if (!m_output || !m_output->available())
        return false;
    std::unique_ptr<AudioDecoder> probe = AudioDecoder::open(settings.path, settings.soundFont);
    if (!probe)
        return false;
    Settings s = settings;
    const std::int64_t length = probe->lengthFrames();
    // A negative B means the end of the file. The swap comes before the clamping, so an A past the
    // end gives an empty range: with length 400, A 500 and B -1 become 400 and 500, then 400 and
    // 400, and the start is refused.
    if (s.b < 0)
        s.b = length;
    if (s.b < s.a)
        std::swap(s.a, s.b);
    s.a = std::clamp<std::int64_t>(s.a, 0, length);
    s.b = std::clamp<std::int64_t>(s.b, 0, length);
    if (s.b <= s.a)
        return false;
    s.repeats = s.repeats == Endless ? Endless : std::clamp(s.repeats, 1, 9);
    // NaN would pass through std::clamp unchanged, so values that are not finite get a neutral
    // default first: no gap, and normal speed.
    s.gapFactor = std::isfinite(s.gapFactor) ? std::clamp(s.gapFactor, 0.0, 2.0) : 0.0;
    s.tempo = std::isfinite(s.tempo) ? std::clamp(s.tempo, TimeStretch::MinTempo, TimeStretch::MaxTempo) : 1.0;
    // A decoder that cannot reach A.
    if (s.a > 0 && !probe->seek(s.a))
        return false;

    m_rate = probe->sampleRate();
    m_channels = probe->channels();
    m_stream = m_output->begin(m_rate, m_channels);
    if (!m_stream)
        return false;
    // The device counts every stream's samples; this one's start from here
    // (begin() left nothing queued).
    m_baseWritten = m_output->samplesWritten();
    m_basePlayed = m_output->samplesPlayed();
    m_baseUnderruns = m_output->underruns();
    m_underruns = 0;
    m_producerCpuUs = 0;
    // stop() has joined the last producer, so nothing else reads these fields now. The new thread
    // sees them as they are when it is created; the settings, rate and channels then stay fixed
    // until it is joined.
    m_settings = s;
    m_tempo = s.tempo;
    m_quit = false;
    m_produced = false;
    m_abandoned = false;
    m_takeMissing = false;
    m_captureOffset = 0;
    m_written = 0;
    {
        std::lock_guard lock(m_mutex);
        m_plan.clear();
        m_take.clear();
    }
    m_running = true;
    m_phase = Phase::Idle;
    m_pass = 0;
    // The first pass reads on from here; each later one opens the file afresh.
    m_firstPass = std::move(probe);
    m_producer = std::thread(&ExerciseTimeline::produce, this);
    m_poll->start();
    poll();
    return true;
}

// Ends the exercise at once. The producer is joined before the output stops, or it could go on
// writing to a stopped stream. It notices m_quit between its short sleeps and writes, so the wait
// is brief. With nothing running, no signal is emitted.
void ExerciseTimeline::stop()
{
    if (!m_running && !m_producer.joinable())
        return;
    m_quit = true;
    join();
    if (m_stream)
        m_output->stop();
    m_stream = 0;
    m_poll->stop();
    const bool wasRunning = m_running;
    m_running = false;
    if (m_phase != Phase::Idle) {
        m_phase = Phase::Idle;
        emit phaseChanged(m_phase, m_pass);
    }
    if (wasRunning)
        emit finished();
}

// May be called during an exercise: each pass reads the tempo once as it begins, so a change is
// heard from the next pass on, or in the playback of a take not yet written.
void ExerciseTimeline::setTempo(double tempo)
{
    if (std::isfinite(tempo))
        m_tempo = std::clamp(tempo, TimeStretch::MinTempo, TimeStretch::MaxTempo);
}

std::vector<std::int16_t> ExerciseTimeline::take() const
{
    std::lock_guard lock(m_mutex);
    return m_take;
}

// Clearing alone would keep the vector's memory, and a take can be long, so the capacity is given
// up as well.
void ExerciseTimeline::dropTake()
{
    std::lock_guard lock(m_mutex);
    m_take.clear();
    m_take.shrink_to_fit();
}

bool ExerciseTimeline::hasTake() const
{
    std::lock_guard lock(m_mutex);
    return !m_take.empty();
}

std::vector<ExerciseTimeline::Span> ExerciseTimeline::plan() const
{
    std::lock_guard lock(m_mutex);
    return m_plan;
}

// Frames of this stream the device has played, or 0 without a stream. The device counts single
// samples, so 88200 stereo samples past the base are 44100 frames. A count below the base gives 0
// instead of wrapping round. The producer calls this too, to line up the microphone.
std::int64_t ExerciseTimeline::framesPlayed() const
{
    if (!m_output || !m_stream || m_channels <= 0)
        return 0;
    const std::uint64_t played = m_output->samplesPlayed();
    return std::int64_t(played - std::min(played, m_basePlayed)) / m_channels;
}

// Hands samples to the device while keeping only a limited time queued, which also bounds how long
// the producer runs ahead of what is heard. Blocks until all frames are written. Returns false
// when the exercise is to stop or the device's count has stood still for two seconds; the caller
// then abandons the rest.
bool ExerciseTimeline::writeFrames(const std::int16_t *samples, std::int64_t frames)
{
    using Clock = std::chrono::steady_clock;
    std::uint64_t lastPlayed = m_output->samplesPlayed();
    Clock::time_point lastMove = Clock::now();
    while (frames > 0) {
        if (m_quit)
            return false;
        // Other sound took the device over (speech began): the device no
        // longer plays this stream, and the exercise ends instead of
        // waiting for it.
        if (const std::uint64_t p = m_output->samplesPlayed(); p != lastPlayed) {
            lastPlayed = p;
            lastMove = Clock::now();
        } else if (Clock::now() - lastMove > std::chrono::seconds(2)) {
            return false;
        }
        // The device ran dry: the producer keeps more ahead from now on.
        if (const std::uint64_t dry = m_output->underruns() - m_baseUnderruns; dry > m_underruns.load()) {
            // Each new underrun adds one step to the queue, up to the maximum. start() does not
            // reset the queue length, so later exercises keep what this one learned.
            m_underruns = dry;
            const int queue = std::min(m_queueMs.load() + QueueStepMs, MaxQueuedMs);
            if (queue != m_queueMs.load())
                qCWarning(lcRecorder) << "the exercise's sound ran dry; keeping" << queue << "ms queued";
            m_queueMs = queue;
        }
        // The queue target in frames: 200 ms at 44100 Hz is 8820. With 8000 already queued, at
        // most 820 are written in this round.
        const std::int64_t ahead = std::int64_t(m_rate) * m_queueMs.load() / 1000;
        const std::uint64_t writtenSamples = m_output->samplesWritten() - m_baseWritten;
        const std::uint64_t playedSamples = m_output->samplesPlayed() - m_basePlayed;
        const std::int64_t queued = std::int64_t(writtenSamples - std::min(writtenSamples, playedSamples)) / m_channels;
        if (queued >= ahead) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            continue;
        }
        const std::int64_t n = std::min<std::int64_t>(frames, ahead - queued);
        m_output->write(m_stream, samples, std::size_t(n * m_channels));
        samples += n * m_channels;
        frames -= n;
        m_written += n;
    }
    return true;
}

bool ExerciseTimeline::writeSilence(std::int64_t frames)
{
    // One shared block of 8192 zero samples, which is 4096 stereo frames; longer silences repeat
    // it.
    static const std::vector<std::int16_t> zeros(BlockFrames * 8, 0);
    const std::int64_t block = std::int64_t(zeros.size()) / m_channels;
    while (frames > 0) {
        const std::int64_t n = std::min(frames, block);
        if (!writeFrames(zeros.data(), n))
            return false;
        frames -= n;
    }
    return true;
}

// Writes A to B once, at the tempo set when the pass begins, with both ends faded. False means
// that the file could not be read as before or that writing was stopped.
bool ExerciseTimeline::writePiece()
{
    const Settings &s = m_settings;
    const std::size_t ch = static_cast<std::size_t>(m_channels);
    const std::int64_t pieceFrames = s.b - s.a;
    // Each pass reads the file afresh from A, so a pass never depends on
    // what an earlier one left behind.
    std::unique_ptr<AudioDecoder> decoder =
        m_firstPass ? std::move(m_firstPass) : AudioDecoder::open(s.path, s.soundFont);
    // The stream was opened with the first decoder's rate and channels, so a file that now has
    // others would play at the wrong speed or pitch.
    if (!decoder || decoder->sampleRate() != m_rate || decoder->channels() != m_channels
        || (s.a > 0 && !decoder->seek(s.a)))
        return false; // the file changed on disk
    const double tempo = m_tempo.load();
    // A decoder with a tempo of its own (MIDI) hands out the piece as heard;
    // the others' samples are stretched.
    const bool native = tempo != 1.0 && decoder->setTempo(tempo);
    // A decoder with its own tempo is counted in frames as heard: 88200 frames at tempo 0.8 become
    // 110250. Otherwise the count is in frames of the file, and the stretching changes the length
    // later.
    const std::int64_t frames = native ? std::llround(double(pieceFrames) / tempo) : pieceFrames;
    // At most half the piece, so that the fade in and the fade out of a very short piece do not
    // overlap.
    const std::int64_t fade = std::min<std::int64_t>(std::int64_t(m_rate) * FadeMs / 1000, frames / 2);
    std::vector<std::int16_t> in(BlockFrames * ch), out(BlockFrames * 4 * ch);
    TimeStretch stretch(m_rate, m_channels);
    stretch.setTempo(native ? 1.0 : tempo);
    // Empties the stretcher after every block, as one block put in may give more or less than one
    // block out.
    auto drain = [&] {
        while (const std::size_t n = stretch.take(out.data(), out.size() / ch))
            if (!writeFrames(out.data(), std::int64_t(n)))
                return false;
        return true;
    };
    std::int64_t done = 0;
    while (done < frames) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(BlockFrames, frames - done));
        std::size_t got = decoder->read(in.data(), want);
        if (got == 0) {
            // The file ended early (cut short on disk): the rest is quiet.
            std::fill(in.begin(), in.begin() + std::ptrdiff_t(want * ch), std::int16_t(0));
            got = want;
        }
        // Raised-cosine fades over the first and last FadeMs of the piece.
        for (std::size_t i = 0; i < got; ++i) {
            const std::int64_t at = done + std::int64_t(i);
            const std::int64_t edge = std::min(at, frames - 1 - at);
            // This also covers a fade of zero frames, where the division below would fail. Inside
            // the fade the gain is 0 at the very edge and 0.5 halfway.
            if (edge >= fade)
                continue;
            const double g = 0.5 - 0.5 * std::cos(M_PI * double(edge) / double(fade));
            for (std::size_t c = 0; c < ch; ++c)
                in[i * ch + c] = static_cast<std::int16_t>(std::lround(in[i * ch + c] * g));
        }
        stretch.put(in.data(), got);
        done += std::int64_t(got);
        if (!drain())
            return false;
    }
    // The stretcher may still hold the end of the piece; without this it would be lost.
    stretch.flush();
    return drain();
}

bool ExerciseTimeline::writeTake(const std::vector<std::int16_t> &take, double tempo)
{
    if (tempo == 1.0)
        return writeFrames(take.data(), std::int64_t(take.size()) / m_channels);
    // The take at the speed of the piece, as the learner compares them.
    const std::size_t ch = static_cast<std::size_t>(m_channels);
    TimeStretch stretch(m_rate, m_channels);
    stretch.setTempo(tempo);
    std::vector<std::int16_t> out(BlockFrames * 4 * ch);
    auto drain = [&] {
        while (const std::size_t n = stretch.take(out.data(), out.size() / ch))
            if (!writeFrames(out.data(), std::int64_t(n)))
                return false;
        return true;
    };
    const std::size_t frames = take.size() / ch;
    for (std::size_t at = 0; at < frames; at += BlockFrames) {
        stretch.put(take.data() + at * ch, std::min(BlockFrames, frames - at));
        if (!drain())
            return false;
    }
    stretch.flush();
    return drain();
}

// Runs on the producer thread and writes the whole exercise: either listen, record, playback and
// listen again, or the repeated passes with their gaps. Any failed write ends it early.
void ExerciseTimeline::produce()
{
    const Settings s = m_settings;
    const std::size_t ch = std::size_t(m_channels);
    // A span is added before its first sample is written, so poll() finds it as soon as it is
    // heard. Its length is -1, meaning still open, until closeSpan() knows where the writing
    // ended.
    auto addSpan = [this](Phase phase, int pass, std::int64_t start) {
        std::lock_guard lock(m_mutex);
        m_plan.push_back(Span{phase, pass, start, -1});
    };
    auto closeSpan = [this](std::int64_t end) {
        std::lock_guard lock(m_mutex);
        m_plan.back().length = end - m_plan.back().start;
    };
    auto listen = [&](int pass) {
        const std::int64_t start = m_written.load();
        addSpan(Phase::Listen, pass, start);
        if (!writePiece())
            return std::int64_t(-1);
        closeSpan(m_written.load());
        return m_written.load() - start;
    };

    bool complete = true;
    if (s.chain) {
        // The microphone listens from here to the end, in the stream's format.
        CaptureTap tap;
        const bool capturing = tap.start(m_rate, m_channels);
        // The stream's position when the capture began. Subtracting it turns a frame of the stream
        // into a frame of the capture: with an offset of 500, stream frame 100000 is captured
        // frame 99500.
        m_captureOffset = framesPlayed();
        m_takeMissing = !capturing;
        const std::int64_t played = listen(1);
        complete = played >= 0;
        // Without a microphone the recording and playback are left out, and the piece is simply
        // heard twice.
        if (complete && capturing) {
            const std::int64_t recordStart = m_written.load();
            addSpan(Phase::Record, 1, recordStart);
            // The cue: a short high tone, faded in and out.
            const std::int64_t cue = std::int64_t(m_rate) * CueMs / 1000;
            std::vector<std::int16_t> tone(std::size_t(cue) * ch);
            for (std::int64_t i = 0; i < cue; ++i) {
                const double edge = double(std::min(i, cue - 1 - i)) / (double(m_rate) * FadeMs / 1000);
                const double g = edge >= 1 ? 1.0 : 0.5 - 0.5 * std::cos(M_PI * edge);
                const auto v = std::int16_t(std::lround(6000 * g * std::sin(2 * M_PI * 880 * double(i) / m_rate)));
                std::fill_n(tone.begin() + std::ptrdiff_t(std::size_t(i) * ch), ch, v);
            }
            // The learner gets as long as the pass lasted at its tempo plus some time to react, up
            // to the longest take allowed.
            const std::int64_t window = std::min<std::int64_t>(played + std::int64_t(m_rate) * ReactionMs / 1000,
                                                               std::int64_t(m_rate) * MaxTakeMs / 1000);
            const std::int64_t quiet = std::int64_t(m_rate) * QuietMs / 1000;
            complete = writeFrames(tone.data(), cue);
            const std::int64_t takeStart = m_written.load();
            // Silence while the learner speaks: the speakers do not feed the microphone.
            complete = complete && writeSilence(window + quiet);
            if (complete) {
                closeSpan(m_written.load());
                addSpan(Phase::Playback, 1, m_written.load());
                // Filled with silence first, so a take that was cut short keeps its full length
                // and ends quietly.
                std::vector<std::int16_t> take(std::size_t(window) * ch, 0);
                const std::int64_t from = takeStart - m_captureOffset.load();
                // The last captured samples are due by now; wait a little
                // more for a slow device, never for one that was lost.
                using Clock = std::chrono::steady_clock;
                const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(1);
                while (!m_quit && tap.captured() < from + window && Clock::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                bool heard = tap.copy(from, window, take.data());
                if (!heard) {
                    // The device fell silent: what it heard is the take.
                    m_takeMissing = true;
                    const std::int64_t have = std::max<std::int64_t>(0, tap.captured() - from);
                    if (have > 0 && have < window)
                        heard = tap.copy(from, have, take.data());
                }
                if (heard) {
                    std::lock_guard lock(m_mutex);
                    m_take = take;
                }
                complete = writeTake(take, m_tempo.load());
                if (complete)
                    closeSpan(m_written.load());
            }
        }
        complete = complete && listen(2) >= 0;
        tap.stop();
    } else {
        // An endless exercise leaves this loop only through a failed write or a file that can no
        // longer be read.
        for (int pass = 1; s.repeats == Endless || pass <= s.repeats; ++pass) {
            const std::int64_t played = listen(pass);
            if (played < 0) {
                complete = false;
                break;
            }
            // The gap follows the pass as it was heard, tempo included: 44100 frames with a factor
            // of 1.5 give 66150. A factor of 0 adds no span, and the passes follow each other
            // directly.
            const auto gap = std::int64_t(std::llround(double(played) * s.gapFactor));
            if (gap > 0) {
                const std::int64_t passEnd = m_written.load();
                addSpan(Phase::YourTurn, pass, passEnd);
                if (!writeSilence(gap)) {
                    complete = false;
                    break;
                }
                closeSpan(m_written.load());
            }
        }
    }
    m_output->end(m_stream);
    ReleaseSoundThreadState(); // this thread opened the microphone
    // This clock counts only the calling thread's time, so it has to be read here, before the
    // thread ends.
    timespec cpu{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) == 0)
        m_producerCpuUs = std::int64_t(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000;
    // m_produced is set last: once poll() sees it, the outcome and the number of frames written
    // are final.
    m_abandoned = !complete;
    m_produced = true;
}

// Finds the phase at the frame being heard. It searches from the newest span back to the first one
// already begun: with Listen from 0 to 44100 and YourTurn from there on, frame 50000 is YourTurn.
void ExerciseTimeline::poll()
{
    if (!m_running)
        return;
    const std::int64_t played = framesPlayed();
    Phase phase = Phase::Idle;
    int pass = m_pass;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_plan.rbegin(); it != m_plan.rend(); ++it) {
            if (it->start <= played) {
                if (it->length < 0 || played < it->start + it->length) {
                    phase = it->phase;
                    pass = it->pass;
                }
                break;
            }
        }
    }
    // A complete exercise is over once everything written has been heard; an abandoned one is over
    // at once, since its remaining sound may never be played.
    const bool over = m_produced.load() && (m_abandoned.load() || played >= m_written.load());
    if (over)
        phase = Phase::Idle;
    if (phase != m_phase || pass != m_pass) {
        m_phase = phase;
        m_pass = pass;
        emit phaseChanged(phase, pass);
    }
    if (over) {
        // The producer has nothing left to do, so this does not hold up the thread. The state is
        // cleared before finished() is emitted, so a slot may start the next exercise.
        join();
        m_poll->stop();
        m_running = false;
        m_stream = 0;
        emit finished();
    }
}
