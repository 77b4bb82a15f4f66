#pragma once

#include "words/Glossary.h"

#include <QElapsedTimer>
#include <QWidget>

#include <memory>

class QProgressBar;

// The small borderless progress window shown during start-up while the
// glossary's letter files are built. Its bar runs from 1 to 27: one step for
// each of the 26 letters brings it from its start to its maximum.
class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);

    QProgressBar *ProgressBar1() const { return m_bar; }
    void advance(); // one step
    void finish(); // bar to its maximum

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QProgressBar *m_bar;
};

// The progress window as the glossary split sees it: created when the split
// starts, closed when it ends. Pending window events run often enough for
// the window to repaint, not after every single record.
class Form1Progress : public SplitProgress
{
public:
    ~Form1Progress() override;
    void showProgress() override;
    void advanceProgress() override;
    void finishProgress() override;
    void letEventsRun() override;

    Form1 *form() const { return m_form.get(); }

private:
    std::unique_ptr<Form1> m_form;
    QElapsedTimer m_sinceEvents;
};
