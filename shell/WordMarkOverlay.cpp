/*
 * Paints a rounded tint over the marked characters from a transparent child laid over the box's
 * viewport. setMark() only stores the cursor and asks for a repaint; the places are worked out
 * anew at each paint, so they fit the current scrolling and wrapping.
 */
#include "shell/WordMarkOverlay.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

WordMarkOverlay::WordMarkOverlay(QPlainTextEdit *box)
    : QWidget(box->viewport())
    , m_box(box)
{
    setObjectName(QStringLiteral("WordMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(box->viewport()->rect());
    // A child does not grow with its parent, so the viewport's resizes are watched.
    box->viewport()->installEventFilter(this);
    show();
}

void WordMarkOverlay::setMark(const QTextCursor &mark)
{
    m_mark = mark;
    update();
}

bool WordMarkOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box->viewport() && event->type() == QEvent::Resize)
        setGeometry(m_box->viewport()->rect());
    // The viewport still has to handle the event itself.
    return false;
}

void WordMarkOverlay::moveEvent(QMoveEvent *)
{
    // Scrolling the viewport moves its children; the overlay stays over all of it.
    if (pos() != QPoint(0, 0))
        move(0, 0);
}

void WordMarkOverlay::paintEvent(QPaintEvent *)
{
    // This also catches a null cursor, which has no document to place c in.
    if (!m_mark.hasSelection())
        return;
    // One box per screen line of the word: the caret rectangles of its
    // characters, joined while they stand on the same line.
    QList<QRect> boxes;
    QTextCursor c(m_mark.document());
    const int end = m_mark.selectionEnd();
    // The end position is included because its caret is the right edge of the last character: for
    // 10 to 14, 10 opens a box and 11 to 14 widen it.
    for (int p = m_mark.selectionStart(); p <= end; ++p) {
        c.setPosition(p);
        const QRect r = m_box->cursorRect(c);
        if (!boxes.isEmpty() && boxes.last().top() == r.top() && p > m_mark.selectionStart())
            boxes.last().setRight(r.left());
        else if (p < end)
            boxes.append(QRect(r.left(), r.top(), 0, r.height()));
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QRect &b : boxes) {
        // Skips boxes that were never widened and those scrolled out of view.
        if (b.width() <= 0 || !rect().intersects(b))
            continue;
        const QRectF area = QRectF(b).adjusted(-2, 0, 2, 0);
        painter.setPen(QPen(QColor(0xe0, 0x8c, 0x00), 2));
        painter.setBrush(QColor(0xff, 0xd8, 0x4d, 90));
        painter.drawRoundedRect(area, 3, 3);
    }
}
