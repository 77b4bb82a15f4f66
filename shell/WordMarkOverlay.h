#pragma once

#include <QTextCursor>
#include <QWidget>

class QPlainTextEdit;

// Draws the tint of the word being heard on top of a text box, so that it
// shows inside the box's selection too: the reading walk selects the line
// being read, and a selection paints over the box's own extra selections.
// A child of the box's viewport that lets every mouse event through.
class WordMarkOverlay : public QWidget
{
public:
    explicit WordMarkOverlay(QPlainTextEdit *box);

    // The stretch to tint; a cursor without a selection removes the tint.
    void setMark(const QTextCursor &mark);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QPlainTextEdit *m_box;
    QTextCursor m_mark;
};
