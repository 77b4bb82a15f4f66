#pragma once

#include "words/DictationSession.h"

#include <QObject>
#include <QRect>

#include <functional>

class DictationWindow;
class EditAreaMenu;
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
};

// Binds "听写": the button and the edit area's menu entry open the dictation
// window on the line at the caret (or at the pointer). A child of the main window.
class DictationBinder : public QObject
{
    Q_OBJECT
public:
    DictationBinder(DictationParts parts, QObject *parent);

    // Opens the dictation window on the line that holds position.
    void startAt(qint64 position);
    DictationWindow *window() const { return m_window; }

private:
    void speak(const QString &text, int wordsPerMinute);

    DictationParts m_parts;
    DictationSession m_session;
    DictationWindow *m_window = nullptr;
};
