#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QTime;

// The learner's take from the shadowing chain, kept among the recordings.
//
// Any thread; nothing is shared.
namespace ShadowingTake {

// Saves the take (interleaved 16-bit samples) as a wave file in folder,
// named as a recording stopped at `time` is ("Rec" + hhmmss + ".wav"), or
// with "-2", "-3", … before ".wav" when that name is taken: never over
// another file, and never half-written. Returns the file's path, or an empty
// string with *error saying why (no folder, no space, no permission).
QString keep(const std::vector<std::int16_t> &samples, int sampleRate, int channels, const QString &folder,
             const QTime &time, QString *error = nullptr);

} // namespace ShadowingTake
