#pragma once

#include "words/DictationCheck.h"
#include "words/DictationSource.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTextBrowser;

// What the dictation window is handed: how to speak a line at a speed, how
// to play a sentence of a sound file at a tempo, and where the words marked
// wrong go.
struct DictationActions
{
    std::function<void(const QString &text, int wordsPerMinute)> speak;
    std::function<void(double tempo)> playRecorded;
    std::function<void(const QStringList &words, const QString &sentence)> toWordBook;
};

// The "听写" window: hear the line, type it, check it word by word. The
// reference stays hidden until the answer is checked; the typing echo is
// never on in its answer box.
class DictationWindow : public QDialog
{
    Q_OBJECT
public:
    DictationWindow(DictationSource &source, DictationActions actions, QWidget *parent = nullptr);

    // Dictates from another source (the lesson's lines or a repeater file's
    // sentences); begin() then starts on its current piece.
    void setSource(DictationSource &source);
    // Spoken lines: words per minute; recorded sentences: percent of the
    // recorded pace.
    void setRecordedPercent(int percent) { m_recordedPercent = percent; }

    // Starts on the session's current piece (after startAt) and plays it.
    void begin(int wordsPerMinute);
    void play();
    void check();
    void nextLine();
    void wrongWordsToWordBook();

    const DictationResult &result() const { return m_result; }
    // The reference with its marks, as shown after checking.
    static QString markedHtml(const QString &reference, const QString &typed, const DictationResult &result);

private:
    void showPiece();

    void showSpeed();

    DictationSource *m_session;
    int m_wordsPerMinute = 150;
    int m_recordedPercent = 100;
    DictationActions m_actions;
    DictationResult m_result;
    bool m_checked = false;
    QLabel *m_where;
    QPushButton *m_play, *m_again, *m_check, *m_next, *m_toBook;
    QSlider *m_speed;
    QLabel *m_speedValue;
    QLineEdit *m_answer;
    QTextBrowser *m_shown;
    QLabel *m_score;
};
