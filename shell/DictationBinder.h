#pragma once

#include "words/DictationSession.h"
#include "words/SentenceDictation.h"

#include <QObject>
#include <QRect>

#include <functional>

class DictationWindow;
class EditAreaMenu;
class LessonCueBinder;
class QWidget;
class SpeechControl;
class TextArea;
class WordBookBinder;

// What dictation is handed from the main window.
struct DictationParts
{
    QWidget *window = nullptr;         // parent of the dictation window and its button
    TextArea *editArea = nullptr;      // the lesson
    SpeechControl *speech = nullptr;   // may be absent: nothing is heard
    std::function<int()> speed;        // the speed bar's words per minute
    std::function<bool()> female;      // the female speaker chosen
    WordBookBinder *wordBook = nullptr; // where wrong words go; may be absent
    EditAreaMenu *menu = nullptr;      // the edit area's context menu
    LessonCueBinder *repeater = nullptr; // the repeater's sentences; may be absent
};

// Binds "听写": the edit area's menu entry opens the dictation window on the
// line at the pointer; the button on the repeater's sentence while the
// learner works in the repeater on a file whose sentences carry their words
// (a lesson line made into audio), else on the line at the caret. A
// repeater sentence is played from its file, not spoken. A child of the main
// window.
class DictationBinder : public QObject
{
    Q_OBJECT
public:
    DictationBinder(DictationParts parts, QObject *parent);

    // Opens the dictation window on the line that holds position.
    void startAt(qint64 position);
    // The button: the repeater's sentence when there is one to dictate, else
    // the line that holds caret.
    void start(qint64 caret);
    // Opens the dictation window on the repeater's current sentence; false
    // (nothing opened) when it has none with words.
    bool startRepeaterSentence();
    DictationWindow *window() const { return m_window; }

private:
    void speak(const QString &text, int wordsPerMinute);
    void playSentence(double tempo);
    void open(DictationSource &source);

    DictationParts m_parts;
    DictationSession m_session;
    SentenceDictation m_sentences;
    DictationWindow *m_window = nullptr;
};
