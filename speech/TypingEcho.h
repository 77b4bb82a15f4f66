#pragma once

#include <QString>

class ReadingEngine;
class SpeechControl;

// Speaks each character typed into the edit area, before it is inserted: any
// reading stops, and the character is said at the typing speed. The typed
// character itself is never changed or swallowed.
//
// typed is what one key press or input-method commit delivers.
void TypingEcho(const QString &typed, ReadingEngine &reading, SpeechControl *speech);

inline constexpr int TypingEchoSpeed = 220;
