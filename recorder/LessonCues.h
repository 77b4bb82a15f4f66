#pragma once

#include "recorder/SentenceFinder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

// The sentences a lesson file carries with it: the cue points of a wav's cue
// chunk, each running to the next cue (the last to the file's end), with
// their words from the lyrics file of the same name beside it (".lrc"); a
// file without cue points takes the times of its lyrics file. A lesson line
// the program made into audio has both. The title is the one in the file's
// INFO chunk (or its tags).
//
// Window-free; any thread. Reads only the file's header and the lyrics file.
namespace LessonCues {

struct Cues
{
    int sampleRate = 0;
    std::int64_t frames = 0;
    std::vector<SentenceFinder::Sentence> sentences; // empty: the file has no cues
};

// One timed line of a lyrics file: "[mm:ss.xx]words".
struct LyricLine
{
    qint64 ms = 0;
    QString text;
};

// The title a sound file names itself by; empty when it has none or cannot
// be read (MIDI files, damaged files).
QString title(const QString &path);

// The cues of a sound file; no sentences when it has none.
Cues read(const QString &path);

// The lyrics file that belongs to a sound file: same folder and name, ".lrc".
QString lyricsPathFor(const QString &soundPath);
// The timed lines of a lyrics file in time order; tags such as [ti:…] and
// lines without a time are left out. A line with several times counts at each.
QList<LyricLine> parseLyrics(const QByteArray &bytes);

// The sentence that holds frame: the last one that starts at or before it;
// -1 before the first or without sentences.
int indexAt(const std::vector<SentenceFinder::Sentence> &sentences, std::int64_t frame);

// Where ← (direction -1) and → (+1) go from frame: → to the next sentence
// (none after the last: -1); ← to the start of the sentence that plays, or,
// within graceFrames of that start, to the one before it (the first stays
// the first).
int step(const std::vector<SentenceFinder::Sentence> &sentences, std::int64_t frame, int direction,
         std::int64_t graceFrames);

} // namespace LessonCues
