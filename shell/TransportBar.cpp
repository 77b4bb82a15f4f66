/*
 * Builds a row of five tool buttons with icons painted in code. The Button value ties everything
 * together: it indexes the design table and the button array and selects the picture to draw.
 * Layout is redone from the current size at construction and on every resize, and callers reach a
 * single button through button() to connect to it.
 */
#include "shell/TransportBar.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

struct ButtonDesign
{
    const char *name;
    const char *accessibleName;
};

// Indexed by the Button value, so the rows must stay in the order of that enum.
constexpr ButtonDesign Designs[5] = {
    {"MMControl1Prev", "回倒"}, {"MMControl1Play", "播放"},   {"MMControl1Pause", "暂停"},
    {"MMControl1Stop", "停止"}, {"MMControl1Record", "录音"},
};

// The pictures are drawn at the size asked for, so they stay sharp at any
// scale: a bar and a double triangle, a triangle, two bars, a square and a
// red dot.
QPixmap picture(TransportBar::Button which, int size, bool enabled)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor ink = enabled ? QColor(20, 20, 20) : QColor(150, 150, 150);
    p.setBrush(ink);
    // Shapes are laid out on a 16 by 16 grid and scaled by s. At size 24, s is 1.5, so a bar at
    // column 2 with width 2 starts at pixel 3 and is 3 pixels wide.
    const qreal s = size / 16.0;
    // Spans the grid columns left to right and rows 3 to 13, with the tip at row 8 on the side it
    // points to.
    auto triangle = [&](qreal left, qreal right, bool pointsLeft) {
        QPainterPath path;
        if (pointsLeft) {
            path.moveTo(right * s, 3 * s);
            path.lineTo(left * s, 8 * s);
            path.lineTo(right * s, 13 * s);
        } else {
            path.moveTo(left * s, 3 * s);
            path.lineTo(right * s, 8 * s);
            path.lineTo(left * s, 13 * s);
        }
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (which) {
    case TransportBar::Button::Prev:
        p.drawRect(QRectF(2 * s, 3 * s, 2 * s, 10 * s));
        triangle(4, 9, true);
        triangle(9, 14, true);
        break;
    case TransportBar::Button::Play: triangle(4, 13, false); break;
    case TransportBar::Button::Pause:
        p.drawRect(QRectF(4 * s, 3 * s, 3 * s, 10 * s));
        p.drawRect(QRectF(9 * s, 3 * s, 3 * s, 10 * s));
        break;
    case TransportBar::Button::Stop: p.drawRect(QRectF(3.5 * s, 3.5 * s, 9 * s, 9 * s)); break;
    case TransportBar::Button::Record:
        // Replaces the ink brush set above; the disabled dot is a pale red instead of grey.
        p.setBrush(enabled ? QColor(210, 0, 0) : QColor(200, 150, 150));
        p.drawEllipse(QRectF(3 * s, 3 * s, 10 * s, 10 * s));
        break;
    }
    return pixmap;
}

QIcon icon(TransportBar::Button which)
{
    QIcon result;
    // Several sizes let QIcon choose a close match for the icon size that placeButtons() sets.
    for (const int size : {16, 24, 32, 48}) {
        result.addPixmap(picture(which, size, true), QIcon::Normal);
        result.addPixmap(picture(which, size, false), QIcon::Disabled);
    }
    return result;
}

} // namespace

TransportBar::TransportBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MMControl1"));
    setToolTip(QStringLiteral("回倒、播放、暂停、停止、录音"));
    setAccessibleName(QStringLiteral("回倒、播放、暂停、停止、录音"));
    for (int i = 0; i < 5; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(Designs[i].name));
        b->setAccessibleName(QString::fromUtf8(Designs[i].accessibleName));
        b->setIcon(icon(Button(i)));
        // Reachable with Tab, but a mouse click leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::TabFocus);
        m_buttons[i] = b;
    }
    // setChecked() has no effect on a button that is not checkable, so setPaused() depends on
    // this.
    m_buttons[int(Button::Pause)]->setCheckable(true);
    placeButtons();
}

QToolButton *TransportBar::button(Button which) const
{
    return m_buttons[int(which)];
}

void TransportBar::setPaused(bool paused)
{
    m_buttons[int(Button::Pause)]->setChecked(paused);
}

void TransportBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void TransportBar::placeButtons()
{
    // Five equal buttons across the whole area; the last takes what rounding leaves.
    const int w = width() / 5;
    for (int i = 0; i < 5; ++i) {
        const int left = i * w;
        // At width 203 each button is 40 wide and the last runs from 160 to 203, which makes it
        // 43.
        const int right = i == 4 ? width() : left + w;
        m_buttons[i]->setGeometry(left, 0, right - left, height());
        // Leaves 6 pixels around the icon on the shorter side, but never goes below 8: a 40 by 28
        // button gets a 22 pixel icon.
        const int side = qMax(8, qMin(right - left, height()) - 6);
        m_buttons[i]->setIconSize(QSize(side, side));
    }
}
