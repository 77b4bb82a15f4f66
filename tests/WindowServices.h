#pragma once

#include "shell/Lindora1.h"

#include <optional>

// What a window test hands the main window: its own program folder, a speech
// control and a logged-on learner, so that no box waits for an answer.
inline Lindora1Services testServices(SpeechControl *speech, const QString &programDir)
{
    Lindora1Services s;
    s.folders.programDir = programDir;
    s.TextToSpeech1 = speech;
    s.logonUserName = [] { return std::optional<QString>(QStringLiteral("learner")); };
    return s;
}
