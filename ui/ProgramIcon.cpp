/*
 * Builds the icon from filled shapes on a 64-unit grid, once through a painter and once as fixed
 * SVG text. Each has its own coordinates and colours, so a change to one must be repeated in the
 * other.
 */
#include "ui/ProgramIcon.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

void drawProgramIcon(QPainter &p, double s)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(4 * s, 4 * s, 56 * s, 44 * s), 12 * s, 12 * s);
    bubble.moveTo(16 * s, 46 * s);
    bubble.lineTo(12 * s, 60 * s);
    bubble.lineTo(30 * s, 46 * s);
    // The caller's pen and brush are not restored: the painter comes back with no pen and a white
    // brush.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 96, 64));
    p.drawPath(bubble.simplified());
    // The letter is drawn as a shape, a bold sans-serif "L", so the icon
    // needs no font.
    QPainterPath letter;
    // The stem is 6 units wide and the foot 5 high; at s = 0.5 they become 3 and 2.5.
    letter.moveTo(24 * s, 13 * s);
    letter.lineTo(30 * s, 13 * s);
    letter.lineTo(30 * s, 33 * s);
    letter.lineTo(41 * s, 33 * s);
    letter.lineTo(41 * s, 38 * s);
    letter.lineTo(24 * s, 38 * s);
    letter.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(letter);
}

QByteArray programIconSvg()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
        "  <path fill=\"#006040\" d=\"M16 4H48A12 12 0 0 1 60 16V36A12 12 0 0 1 48 48H30L12 60L16 48A12 12 0 0 1 4 "
        "36V16A12 12 0 0 1 16 4Z\"/>\n"
        "  <path fill=\"#ffffff\" d=\"M24 13H30V33H41V38H24Z\"/>\n"
        "</svg>\n");
}
