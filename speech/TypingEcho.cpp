#include "speech/TypingEcho.h"

#include "base/CodePage936.h"
#include "speech/ReadingEngine.h"
#include "speech/SpeechControl.h"

void TypingEcho(const QString &typed, ReadingEngine &reading, SpeechControl *speech)
{
    reading.HaltReading();
    if (typed.isEmpty() || !speech)
        return;
    const QChar c = typed.at(0);
    // Chinese characters and full-width marks from an input method, and NUL,
    // are not said.
    if (c.unicode() == 0 || CodePage936::isDoubleByte(c.unicode()))
        return;
    speech->SetSpeed(TypingEchoSpeed);
    // Enter, Backspace and control combinations are handed over like any
    // other character; they have no spoken form and make no sound.
    speech->Speak(c == u' ' ? QStringLiteral("Spaces") : QString(c));
}
