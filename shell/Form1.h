#pragma once

#include <QWidget>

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
    void advance();      // one step
    void finish();       // bar to its maximum

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QProgressBar *m_bar;
};
