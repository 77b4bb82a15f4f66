#pragma once

#include "recorder/ExerciseTimeline.h"
#include "recorder/SentenceFinder.h"

#include <QDialog>

#include <atomic>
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
// window opens on a file; Play is never held up by it.
//
// User-interface thread only; the device, the output and the slider outlive it.
class ShadowingPanel : public QDialog
{
    Q_OBJECT
public:
    ShadowingPanel(MediaDevice &device, AudioOutput *output, QSlider &slider, QWidget *parent);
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

signals:
    void sentencesFound();

private:
    void sliderMenu(const QPoint &at);
    void showMarks();
    void showPhase();
    void stopFinder();
    int fileRate() const;

    MediaDevice &m_device;
    QSlider &m_slider;
    ExerciseTimeline m_timeline;
    QString m_file;          // the file the marks and sentences belong to
    int m_rate = 0;          // its sample rate
    qint64 m_aMs = -1;
    qint64 m_bMs = -1;
    int m_current = -1;      // the sentence played last
    bool m_chain = false;    // the last start was the chain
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
};
