#pragma once

#include "speech/SpeechControl.h"
#include "speech/SpeechRenderer.h"

#include <QByteArray>
#include <QPair>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class AudioOutput;
struct FliteLibrary;
class QObject;
class QTimer;

// The speech control on Flite: speaker 1 is the female voice "slt", speaker 2
// the male voice "rms". Speed 150 is the voices' natural rate; the length of
// speech scales with 150 / speed.
//
// Calls come from the user-interface thread and return at once. Synthesis
// runs on a worker thread of this object, sentence by sentence, and hands
// each piece of sound to the audio output as soon as Flite produces it, so a
// long line starts sounding before it is fully synthesized and a stop takes
// effect within one piece. The audio output is not owned.
//
// Flite itself is opened at the program's first words, once the thread that
// made this object has first waited for events (or half a second after those
// words where it has no event loop), so that a start with a greeting shows
// its window first.
//
// A rendering (render()) is queued like speech and runs between speech jobs
// with the voice it names, into samples, never to the sound output; a stop
// does not cancel it (its own cancel flag does).
class FliteSpeech : public SpeechControl, public SpeechRenderer
{
public:
    explicit FliteSpeech(AudioOutput *output);
    ~FliteSpeech() override;

    void Speak(const QString &text) override;
    void StopSpeaking() override;
    int IsSpeaking() const override;
    void SetSpeed(qint32 wordsPerMinute) override;
    void SetParameter56(qint16 value) override;
    void SetSpeaker(qint32 speaker) override;
    void setWordListener(WordListener listener) override;
    bool setSpeakListener(SpeakListener listener) override;
    void render(RenderRequest request) override;

    qint32 speed() const { return m_speed; }
    qint32 speaker() const { return m_speaker; }

    // What Flite is given for a text: characters outside ASCII and control
    // characters become blanks, and a text with nothing to pronounce
    // (no letter, digit or named symbol) becomes empty.
    static QByteArray speakableAscii(const QString &text);
    // The text cut into sentences of bounded length, so that each can be
    // synthesized and cancelled on its own.
    static QList<QByteArray> sentences(const QByteArray &ascii, qsizetype maxLength = 400);
    // The same sentences, each with the position of its first character in
    // the text.
    static QList<QPair<qsizetype, QByteArray>> sentencePieces(const QByteArray &ascii, qsizetype maxLength = 400);

    // Where a word of the text is heard: device samples (in the speech's own
    // rate, counted as AudioOutput::samplesPlayed() counts them) and its
    // place in the text given to Speak(). A token that Flite says as several
    // words ("$45.50", "3:45") is one mark from its first word's start to its
    // last word's end.
    struct WordMark
    {
        std::uint64_t sampleStart;
        std::uint64_t sampleEnd;
        qint64 textStart;
        qint64 textLength;
        std::uint64_t generation;
    };
    // The words of one sentence as the voice plans them, with samples counted
    // from the sentence's first. Synthesizes on the calling thread: for tools
    // and tests, never while a FliteSpeech speaks.
    static std::vector<WordMark> plannedWords(const QByteArray &sentence, int speaker, float durationStretch);
    // Called on the synthesis thread with the marks of one sentence.
    void addWordMarks(std::vector<WordMark> marks);

private:
    struct Job
    {
        QByteArray text;
        float durationStretch;
        int speaker;
        std::uint64_t generation;
        std::shared_ptr<RenderRequest> rendering; // set: render, not speak
    };

    void run();
    void followWords(); // a tick of the word timer
    void synthesize(const Job &job);
    static void renderWith(const FliteLibrary &flite, void *voice, float gain, RenderRequest &request);

    AudioOutput *m_output;
    qint32 m_speed = 150;
    qint32 m_speaker = 1;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_busy = false; // a job is being synthesized
    std::uint64_t m_busyGeneration = 0;
    bool m_quit = false;
    bool m_mayLoad = false; // Flite's libraries may be opened now
    std::unique_ptr<QObject> m_loadGate; // the context of the event loop's go-ahead
    std::atomic<std::uint64_t> m_generation{0};
    std::thread m_worker;

    // Word reports: marks queued by the synthesis thread, checked against the
    // device's progress by a timer that runs only while speech is heard.
    WordListener m_wordListener;
    SpeakListener m_speakListener;
    std::unique_ptr<QTimer> m_wordTimer;
    std::mutex m_marksMutex;
    std::deque<WordMark> m_marks;
    qint64 m_heardStart = 0;
    qint64 m_heardLength = 0;
};
