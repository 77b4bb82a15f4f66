#pragma once

#include "speech/SpeechControl.h"
#include "speech/SpeechRenderer.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class AudioOutput;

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
    void synthesize(const Job &job);
    static void renderWith(void *voice, float gain, RenderRequest &request);

    AudioOutput *m_output;
    qint32 m_speed = 150;
    qint32 m_speaker = 1;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_busy = false;   // a job is being synthesized
    std::uint64_t m_busyGeneration = 0;
    bool m_quit = false;
    std::atomic<std::uint64_t> m_generation{0};
    std::thread m_worker;
};
