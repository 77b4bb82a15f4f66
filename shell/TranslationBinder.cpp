/*
 * Connects a TranslationRun to the window's widgets. The button starts the run and the timer
 * drives it one tick at a time, while the run calls back through the host methods here to ask
 * questions, show progress and change the edit area. All of it happens in the window's event loop.
 */
#include "shell/TranslationBinder.h"

#include "shell/TextBoxAdapter.h"
#include "speech/ReadingEngine.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextCursor>
#include <QTimer>

TranslationBinder::TranslationBinder(Parts parts)
    : m_window(parts.window)
    , m_edit(parts.RichTextBox1)
    , m_progress(parts.ProgressBar1)
    , m_mediaCommand(std::move(parts.mediaCommand))
    , m_reading(*parts.reading)
{
    QTimer *timer9 = parts.Timer9;
    // The run takes one piece per tick; a coarse timer would stretch a
    // lesson's translation to many times its length.
    timer9->setTimerType(Qt::PreciseTimer);
    // Built before the two connections below, whose handlers use m_run without a null check.
    m_run = std::make_unique<TranslationRun>(*parts.fields, *parts.editArea, *parts.readArea, *parts.sourceCopy,
                                             parts.speech, *parts.dictionary, *parts.glossary, timer9,
                                             static_cast<TranslationHost &>(*this));
    connect(parts.Command8, &QAbstractButton::clicked, this, [this] { m_run->Start(); });
    connect(timer9, &QTimer::timeout, this, [this] { m_run->Tick(); });
}

TranslationBinder::~TranslationBinder() = default;

bool TranslationBinder::confirmLongText(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok | QMessageBox::Cancel, m_window);
    box.setObjectName(LongTextBoxName);
    box.setAccessibleName(title);
    // exec() blocks in its own event loop until an answer comes; Cancel or closing the box gives
    // false.
    return box.exec() == QMessageBox::Ok;
}

void TranslationBinder::setEditAreaEnabled(bool enabled)
{
    m_edit->setEnabled(enabled);
}

void TranslationBinder::restoreEditArea()
{
    restoreTextBox(m_edit);
}

void TranslationBinder::focusEditArea()
{
    m_edit->setFocus();
}

void TranslationBinder::refreshEditArea()
{
    m_edit->viewport()->update();
}

void TranslationBinder::setProgressRange(int minimum, int maximum)
{
    m_progress->setRange(minimum, maximum);
}

void TranslationBinder::setProgressValue(int value)
{
    // QProgressBar ignores a value outside its range, so an overshoot is held at the nearest end
    // and still moves the bar.
    m_progress->setValue(qBound(m_progress->minimum(), value, m_progress->maximum()));
}

void TranslationBinder::letEventsRun()
{
    // Pending clicks and timer ticks can be delivered inside this call, so the run may be entered
    // again before it returns.
    QCoreApplication::processEvents();
}

void TranslationBinder::mediaCommand(const QString &command)
{
    if (m_mediaCommand)
        m_mediaCommand(command);
}

void TranslationBinder::stopReading()
{
    m_reading.StopWalk();
}

void TranslationBinder::makeClearingUndoable(const QString &learnerText)
{
    // The learner's text goes back in as the start of the history, and the
    // run's output replaces it in one edit: Ctrl+Z undoes the whole run.
    const QString output = m_edit->toPlainText();
    QString learner = learnerText;
    // Pairs go first: replacing the lone CR first would turn each CR LF into two line breaks.
    learner.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    learner.replace(u'\r', u'\n');
    m_edit->setPlainText(learner); // which starts the history afresh
    QTextCursor cursor(m_edit->document());
    cursor.select(QTextCursor::Document);
    // Inserting over a full selection is one undo step, which setPlainText() would not leave. The
    // output had to be read before the learner's text replaced it.
    cursor.insertText(output);
    m_edit->setTextCursor(cursor);
}
