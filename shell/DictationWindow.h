#pragma once

#include "words/DictationCheck.h"
#include "words/DictationSession.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTextBrowser;

// What the dictation window is handed: how to speak a line at a speed, and
// where the words marked wrong go.
struct DictationActions
{
    std::function<void(const QString &text, int wordsPerMinute)> speak;
    std::function<void(const QStringList &words, const QString &sentence)> toWordBook;
};

// The "听写" window: hear the line, type it, check it word by word. The
// reference stays hidden until the answer is checked; the typing echo is
// never on in its answer box.
class DictationWindow : public QDialog
{
    Q_OBJECT
public:
    DictationWindow(DictationSession &session, DictationActions actions, QWidget *parent = nullptr);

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

    DictationSession &m_session;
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
