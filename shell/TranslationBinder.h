#pragma once

#include "translation/TranslationRun.h"

#include <QObject>

#include <functional>
#include <memory>

class QAbstractButton;
class QPlainTextEdit;
class QProgressBar;
class QWidget;
class ReadingEngine;

// Binds the full-text translation to the main window: the click of
// "英译中" (Command8) starts a run, each tick of Timer9 runs one step, and the
// run reaches the edit area, the progress bar, the media device and the
// reading through this host. Created by the window, lives as long as it, on its thread.
class TranslationBinder : public QObject, private TranslationHost
{
    Q_OBJECT
public:
    // The parts of the window the run works with; none is owned, all outlive
    // the binder.
    struct Parts
    {
        QWidget *window = nullptr; // owns the long-text question
        QAbstractButton *Command8 = nullptr;
        QPlainTextEdit *RichTextBox1 = nullptr;
        QProgressBar *ProgressBar1 = nullptr;
        QTimer *Timer9 = nullptr;
        ReadingEngine *reading = nullptr; // gives way when a run starts
        StateFields *fields = nullptr;
        TextArea *editArea = nullptr;
        TextArea *readArea = nullptr;
        TextArea *sourceCopy = nullptr; // the hidden document box RichTextBox2
        SpeechControl *speech = nullptr; // may be null: silent
        EcBridge *dictionary = nullptr;
        Glossary *glossary = nullptr;
        std::function<void(const QString &)> mediaCommand; // to the media device MMControl1
    };

    explicit TranslationBinder(Parts parts);
    ~TranslationBinder() override;

    TranslationRun &run() { return *m_run; }

    // The object name of the long-text question, for finding it on screen.
    static inline const QString LongTextBoxName = QStringLiteral("TranslationLongText");

private:
    bool confirmLongText(const QString &title, const QString &text) override;
    void setEditAreaEnabled(bool enabled) override;
    void restoreEditArea() override;
    void focusEditArea() override;
    void refreshEditArea() override;
    void setProgressRange(int minimum, int maximum) override;
    void setProgressValue(int value) override;
    void letEventsRun() override;
    void mediaCommand(const QString &command) override;
    void stopReading() override;
    void makeClearingUndoable(const QString &learnerText) override;

    QWidget *m_window;
    QPlainTextEdit *m_edit;
    QProgressBar *m_progress;
    std::function<void(const QString &)> m_mediaCommand;
    ReadingEngine &m_reading;
    std::unique_ptr<TranslationRun> m_run;
};
