#pragma once

#include "recorder/ExerciseTimeline.h"
#include "recorder/LessonCues.h"

#include <QList>
#include <QObject>
#include <QString>

class AudioOutput;
class MediaDevice;
class QListWidget;
class QSlider;
class QWidget;
class ShadowingPanel;

// The sentences of the repeater's current file, as a lesson line made into
// audio carries them (see LessonCues).
struct RepeaterSentences
{
    QString path;
    int sampleRate = 0;
    std::vector<SentenceFinder::Sentence> sentences;
    int current = -1; // the sentence the learner is at
    // The learner is at work in the repeater: the file plays or is paused,
    // or they went to one of its sentences.
    bool active = false;
};

// What the lesson cues are handed from the main window; none is owned.
struct LessonCueParts
{
    QListWidget *playList = nullptr; // List1: shows each file's title
    QSlider *slider = nullptr; // Slider1
    QList<QWidget *> keyWidgets; // where ← → step through the sentences
    MediaDevice *device = nullptr;
    ShadowingPanel *shadowing = nullptr; // its A–B follows the sentence stepped to
    AudioOutput *audio = nullptr; // where a sentence is played for dictation; may be null
};

// The play list shows a file by the title in its INFO chunk (the entry still
// holds the path; a file without a title shows its path). While the
// repeater's file has cue points, ← and → on the play list, the position
// slider and the transport bar go to the previous and next sentence, and the
// sentence gone to becomes the shadowing window's A–B piece. Dictation asks
// here for the repeater's sentence and has it played, once, at a tempo.
//
// User-interface thread only; a child of the main window.
class LessonCueBinder : public QObject
{
    Q_OBJECT
public:
    // The item role that holds an entry's title.
    static constexpr int TitleRole = Qt::UserRole + 27;

    LessonCueBinder(LessonCueParts parts, QObject *parent);

    // Goes to the previous (-1) or next (+1) sentence of the open file;
    // false when it has none there (or no cues, or no file is open).
    bool stepSentence(int direction);
    // The sentences of the open file and the one the learner is at: the one
    // the A–B piece starts in, else the one playing. Empty while no file is
    // open, while recording, or when the file has no cues.
    RepeaterSentences currentSentences();
    // Plays [start, end) frames of path once at tempo (0.5–1.5), with the
    // repeater's player paused; false when it cannot be played.
    bool playPiece(const QString &path, qint64 start, qint64 end, double tempo);
    // The repeater's playback speed, for a piece played at the same pace.
    double playerSpeed() const;
    ExerciseTimeline &timeline() { return m_timeline; }
    // The shadowing window, once made: from then on a sentence stepped to
    // becomes its A–B piece.
    void setShadowing(ShadowingPanel *shadowing) { m_parts.shadowing = shadowing; }

signals:
    void sentenceChanged(int index);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void titleRows(int first, int last);
    // The cues of the device's file, read again when the file changed.
    const LessonCues::Cues &cues();

    LessonCueParts m_parts;
    ExerciseTimeline m_timeline;
    QString m_cuesFile;
    QString m_steppedFile; // the file whose sentences ← → went to
    LessonCues::Cues m_cues;
};
