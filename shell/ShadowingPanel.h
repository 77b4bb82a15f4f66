#pragma once

#include "recorder/ExerciseTimeline.h"
#include "recorder/SentenceFinder.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class AudioOutput;
class MediaDevice;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class SliderMarks;

// The shadowing window "跟读练习": a piece of the repeater's open file, A to
// B (set from the playing position, or by clicking a sentence the program
// found by the lesson's pauses), repeated 1–9 times or without end, with a
// pause of the piece's length times 0, ½, 1, 1½ or 2 after each pass for the
// learner to say it; or "跟读对比", the chain of the piece, the learner's
// take recorded, the take played back and the piece again. The label shows what the learner hears now: "听" or
// "跟读", with the pass ("录音", "回放" in the chain). Space plays the piece again, ← and → go to the
// previous and next sentence, Esc stops.
//
// It opens from the position slider's right-button menu ("跟读练习…", which
// also offers "设为 A 点" and "设为 B 点"; the menu key and Shift+F10 open it
// from the keyboard). The sentences are found on a worker thread when the
// window opens on a file, or taken from those kept for it when the file has
// not changed since; Play is never held up by it. The slider shows A and B.
//
// After the chain the learner keeps the take ("保留录音": a recording in the
// Music folder, added to the play list) or drops it ("不要"). A take not yet
// kept or dropped is never lost unasked: starting another exercise, closing
// this window or the main window asks first.
//
// User-interface thread only; the device, the output and the slider outlive it.
class ShadowingPanel : public QDialog
{
    Q_OBJECT
public:
    // Where a take is kept and the sentences found are remembered.
    struct Keeping
    {
        QString musicDir; // empty: takes cannot be kept
        QString dataDir; // where the sentences found are remembered; empty: nowhere
        std::function<void(const QString &path)> addToPlayList;
    };

    ShadowingPanel(MediaDevice &device, AudioOutput *output, QSlider &slider, Keeping keeping, QWidget *parent);
    ~ShadowingPanel() override;

    ExerciseTimeline &timeline() { return m_timeline; }
    // A and B in ms of the file; -1 when not set.
    qint64 aMs() const { return m_aMs; }
    qint64 bMs() const { return m_bMs; }

    void setA(qint64 ms);
    void setB(qint64 ms);
    // Plays the piece as set (Space), as a loop or as the record-and-compare chain.
    bool playPiece(bool chain = false);
    void stopPiece();
    // Marks sentence `index` as the piece and plays it.
    bool playSentence(int index);
    // The sentences of the current file, once found.
    const std::vector<SentenceFinder::Sentence> &sentences() const { return m_sentences; }

    // Finds the sentences of the device's file, unless that is the file already done.
    // A lesson with cue points brings its own, with their words.
    void findSentences();
    // The sentence the learner went to elsewhere (the repeater's ← →): Space
    // and ← → here go on from it.
    void setCurrentSentence(int index);

    // A take from the chain that is neither kept nor dropped yet.
    bool takeWaiting() const { return m_takeWaiting; }
    // Keeps the take as a recording (see ShadowingTake) and adds it to the
    // play list; the file's path, or empty when it could not be kept (the
    // learner is told why, and the take still waits).
    QString keepTake();
    void dropTake();
    // With a take waiting, asks whether to keep it; false when the learner
    // chose to go back (nothing else may then go ahead).
    bool settleTake();

    // The object name of the question about a waiting take.
    static inline const QString KeepTakeBoxName = QStringLiteral("KeepShadowingTake");

    void setVisible(bool visible) override;

signals:
    void sentencesFound();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finishedExercise();
    void showTake(const QString &note);
    void sliderMenu(const QPoint &at);
    void showMarks();
    void showPhase();
    void stopFinder();
    int fileRate() const;

    MediaDevice &m_device;
    QSlider &m_slider;
    Keeping m_keeping;
    ExerciseTimeline m_timeline;
    SliderMarks *m_sliderMarks;
    bool m_takeWaiting = false;
    QString m_file; // the file the marks and sentences belong to
    int m_rate = 0; // its sample rate
    qint64 m_aMs = -1;
    qint64 m_bMs = -1;
    int m_current = -1; // the sentence played last
    bool m_chain = false; // the last start was the chain
    std::vector<SentenceFinder::Sentence> m_sentences;
    std::thread m_finder;
    std::atomic<bool> m_cancel{false};

    QLabel *m_marks;
    QLabel *m_phase;
    QComboBox *m_repeats;
    QComboBox *m_gap;
    QPushButton *m_play;
    QPushButton *m_stop;
    QListWidget *m_list;
    QPushButton *m_keep;
    QPushButton *m_drop;
    QLabel *m_takeNote;
};
