#pragma once

#include "translation/TranslationRun.h"

#include <QObject>

#include <memory>

class Lindora1;
class QPlainTextEdit;
class QProgressBar;

// Binds the full-text translation to the main window: the click of
// "英译中" (Command8) starts a run, each tick of Timer9 runs one step, and the
// run reaches the edit area, the progress bar and the media device through
// this host. Created by the window, lives as long as it, on its thread.
class TranslationBinder : public QObject, private TranslationHost
{
    Q_OBJECT
public:
    explicit TranslationBinder(Lindora1 &window);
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

    Lindora1 &m_window;
    QPlainTextEdit *m_edit;
    QProgressBar *m_progress;
    std::unique_ptr<TranslationRun> m_run;
};
