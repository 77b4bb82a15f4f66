#pragma once

#include "speech/SpeechControl.h"

#include <QStringList>

// A speech control that records the calls it gets and "speaks" until the
// test says the speech is over. For walks whose pace depends on speech.
class FakeSpeech : public SpeechControl
{
public:
    QStringList calls;
    int speaking = 0;
    qint32 speed = 150;
    qint32 speaker = 1;

    void Speak(const QString &text) override
    {
        calls << QStringLiteral("Speak(%1)").arg(text);
        speaking = 1;
        if (tellsSpeaking && speakListener)
            speakListener();
    }
    // Whether it tells a listener when it starts speaking, as Flite does.
    bool tellsSpeaking = false;
    SpeakListener speakListener;
    bool setSpeakListener(SpeakListener listener) override
    {
        speakListener = std::move(listener);
        return tellsSpeaking;
    }
    void StopSpeaking() override
    {
        calls << QStringLiteral("StopSpeaking");
        speaking = 0;
    }
    int IsSpeaking() const override { return speaking; }
    void SetSpeed(qint32 value) override
    {
        calls << QStringLiteral("SetSpeed(%1)").arg(value);
        speed = value;
    }
    void SetParameter56(qint16 value) override { calls << QStringLiteral("SetParameter56(%1)").arg(value); }
    void SetSpeaker(qint32 value) override
    {
        calls << QStringLiteral("SetSpeaker(%1)").arg(value);
        speaker = value;
    }
    void finish() { speaking = 0; }

    QString refusal; // when set, every call is refused with this description
    QString lastError() const override { return refusal; }
};
