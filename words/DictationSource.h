#pragma once

#include <QString>

// Where the lines of a dictation come from: the lesson in the edit area,
// spoken by the voice, or the sentences of a repeater file, played from the
// file. User-interface thread.
class DictationSource
{
public:
    virtual ~DictationSource() = default;

    // What is heard and checked now.
    virtual QString reference() const = 0;
    // On to the next piece; false at the end.
    virtual bool next() = 0;
    // The piece of a long line, and how many it has (1 for a whole line).
    virtual int piece() const = 0;
    virtual int pieceCount() const = 0;
    // True when the line is played from a sound file rather than spoken.
    virtual bool recorded() const { return false; }
    // Where the learner is, shown above the answer ("" for the lesson's lines).
    virtual QString where() const { return {}; }
};
