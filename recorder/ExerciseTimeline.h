#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class AudioDecoder;
class AudioOutput;
class QTimer;

// A shadowing exercise on a piece [A, B) of a sound file, rendered as one
// stream of samples into the program's sound output: the piece (at the
// chosen tempo, with 5 ms fades at A and B so the seam never clicks), then a
// pause of the piece's played length times the gap factor for the learner to
// say it, and again, the given number of times (or until stopped).
//
// The chain ("跟读对比") instead plays the piece, a 100 ms cue tone, then
// silence while the learner's take is recorded (the piece's played length
// plus 500 ms, at most 60 s), 300 ms of quiet for the last captured samples
// to arrive, the take (at the piece's tempo, so that the two are heard at
// one pace), and the piece again. The capture device listens from
// the chain's start to its end; the take is cut out of what it heard by
// sample index. Without a capture device the take is left out and
// takeMissing() says so.
//
// A producer thread decodes, stretches and writes the stream, keeping
// QueuedMs ahead of the device (a stop drops what is queued, so it is heard
// at once); should the device ever run dry (a busy machine), it keeps
// QueueStepMs more ahead, up to MaxQueuedMs. The
// device's own clock paces every pass and every pause: nothing is timed by a
// timer. The phase the learner hears (听 listening, 跟读 your turn) is
// read on the user-interface thread from the samples the device has played.
//
// Positions are frames of the file (A, B) and frames of the stream (the
// plan); the stream has the file's rate and channels.
//
// Threads: every member is called on the owning (user-interface) thread;
// signals arrive there.
class ExerciseTimeline : public QObject
{
    Q_OBJECT
public:
    enum class Phase { Idle, Listen, YourTurn, Record, Playback };
    static constexpr int FadeMs = 5;
    static constexpr int QueuedMs = 150;
    static constexpr int QueueStepMs = 50;
    static constexpr int MaxQueuedMs = 400;
    static constexpr int Endless = 0;
    static constexpr int CueMs = 100;
    static constexpr int ReactionMs = 500;
    static constexpr int QuietMs = 300;
    static constexpr int MaxTakeMs = 60000;

    struct Settings
    {
        QString path;
        QString soundFont;
        std::int64_t a = 0;   // first frame of the piece
        std::int64_t b = -1;  // frame after its end; -1: the file's end
        double tempo = 1.0;   // 0.5 .. 1.5, the pitch kept
        int repeats = 1;      // 1 .. 9, or Endless
        double gapFactor = 0; // the pause after each pass, times the pass's length
        bool chain = false;   // the record-and-compare chain instead of the loop
    };

    // One stretch of the stream: a pass of the piece or the pause after it.
    struct Span
    {
        Phase phase = Phase::Idle;
        int pass = 0;             // 1, 2, …
        std::int64_t start = 0;   // stream frame
        std::int64_t length = -1; // -1 while it is still being written
    };

    // `output` is the program's sound device (not owned; null: nothing plays).
    explicit ExerciseTimeline(AudioOutput *output, QObject *parent = nullptr);
    ~ExerciseTimeline() override;

    // Starts the exercise, ending one that runs. False, with nothing
    // started, when the file cannot be played, the piece is empty, or there
    // is no sound device. B before A is taken the other way round; both are
    // kept within the file.
    bool start(const Settings &settings);
    // Silence within one device buffer; the phase goes back to Idle.
    void stop();
    bool running() const { return m_running; }

    // The tempo of the passes still to begin (a pass that sounds keeps its own).
    void setTempo(double tempo);

    Phase phase() const { return m_phase; }
    int pass() const { return m_pass; }
    // The spans begun so far, in order.
    std::vector<Span> plan() const;
    // The stream's frames the device has taken since the start.
    std::int64_t framesPlayed() const;
    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }
    // The piece actually used, in frames of the file.
    std::int64_t a() const { return m_settings.a; }
    std::int64_t b() const { return m_settings.b; }

    // The learner's take of the last chain as recorded (at the stream's rate
    // and channels, at its own pace: not stretched); empty when there was
    // none, from the start of the next exercise on, or once dropped.
    std::vector<std::int16_t> take() const;
    bool hasTake() const;
    void dropTake();

    // How much the producer keeps queued now, and how often the device ran
    // dry during this exercise.
    int queueMs() const { return m_queueMs.load(); }
    std::uint64_t underruns() const { return m_underruns.load(); }
    // The producer's processor time for the whole exercise, once finished.
    std::int64_t producerCpuUs() const { return m_producerCpuUs.load(); }

    // The chain could not record: no capture device, or it fell silent.
    bool takeMissing() const { return m_takeMissing.load(); }
    // The capture frame heard at stream frame 0 is at -captureOffset(): the
    // take recorded over stream frames [x, y) is capture [x - offset, y - offset).
    std::int64_t captureOffset() const { return m_captureOffset.load(); }

    // "听" for a pass, "跟读" for the pause after it, "录音" while the take
    // is recorded, "回放" while it plays; "" when idle.
    static QString phaseLabel(Phase phase);

signals:
    void phaseChanged(ExerciseTimeline::Phase phase, int pass);
    // The last sample has been played, or the exercise was stopped.
    void finished();

private:
    void produce();
    // Writes frames to the device, waiting while enough is queued; false
    // when the exercise was stopped.
    bool writeFrames(const std::int16_t *samples, std::int64_t frames);
    bool writeSilence(std::int64_t frames);
    // One pass of the piece, from A, at the tempo; false when stopped or the
    // file can no longer be read.
    bool writePiece();
    // The take, at the tempo given.
    bool writeTake(const std::vector<std::int16_t> &take, double tempo);
    void poll();
    void join();

    AudioOutput *m_output;
    QTimer *m_poll;
    Settings m_settings;
    int m_rate = 0;
    int m_channels = 0;
    std::uint64_t m_stream = 0;
    std::uint64_t m_baseWritten = 0;
    std::uint64_t m_basePlayed = 0;
    std::uint64_t m_baseUnderruns = 0;
    std::atomic<std::uint64_t> m_underruns{0};
    std::atomic<int> m_queueMs{QueuedMs};
    std::atomic<std::int64_t> m_producerCpuUs{0};
    std::atomic<double> m_tempo{1.0};
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_produced{false};
    std::atomic<bool> m_abandoned{false}; // the producer ended early
    std::atomic<bool> m_takeMissing{false};
    std::atomic<std::int64_t> m_captureOffset{0};
    std::atomic<std::int64_t> m_written{0}; // stream frames written
    mutable std::mutex m_mutex;
    std::vector<Span> m_plan;
    std::vector<std::int16_t> m_take; // with m_mutex
    std::thread m_producer;
    std::unique_ptr<AudioDecoder> m_firstPass; // the producer's, from start() on
    bool m_running = false;
    Phase m_phase = Phase::Idle;
    int m_pass = 0;
};
