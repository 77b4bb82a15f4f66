#pragma once

#include <QString>

#include <functional>

// The speech control as the program drives it. All calls come from the
// user-interface thread and return at once; speaking goes on in the
// background.
class SpeechControl
{
public:
    virtual ~SpeechControl() = default;

    // Speaks text with the current speed and speaker. Text that arrives while
    // earlier text is still being spoken is spoken after it.
    virtual void Speak(const QString &text) = 0;
    // Any speech in progress ends at once and nothing stays queued.
    virtual void StopSpeaking() = 0;
    // Nonzero from a Speak call until its last sample has been heard.
    virtual int IsSpeaking() const = 0;
    // Words per minute for later speech: 60 (slow) to 240 (fast), 150 normal.
    virtual void SetSpeed(qint32 wordsPerMinute) = 0;
    // Accepted for the callers that set it; it changes nothing audible.
    virtual void SetParameter56(qint16 value) = 0;
    // 1 the female speaker, 2 the male speaker, for later speech.
    virtual void SetSpeaker(qint32 speaker) = 0;

    // Told which word is being heard: its start and length in the text given
    // to Speak(), as each word's first sample reaches the sound device, and a
    // length of 0 once no word is heard any more (the speech ended or was
    // stopped). Called on the user-interface thread; an empty listener stops
    // the reports. A control that cannot tell reports nothing.
    using WordListener = std::function<void(qint64 start, qint64 length)>;
    // Taken by value: an implementation keeps it (moves it in).
    virtual void setWordListener(WordListener) { } // NOLINT(performance-unnecessary-value-param)

    // Told on the user-interface thread each time Speak() takes text that
    // will be heard, so that a watch may sleep while nothing is heard. False
    // when the control cannot tell: IsSpeaking() must then be polled.
    using SpeakListener = std::function<void()>;
    virtual bool setSpeakListener(SpeakListener) { return false; } // NOLINT(performance-unnecessary-value-param)

    // Why the last call was refused (the engine is missing or broken); empty
    // when it was carried out.
    virtual QString lastError() const { return {}; }
};
