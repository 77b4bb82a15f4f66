#include "ui/ProgramIcon.h"

#include "ui/Fonts.h"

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
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 96, 64));
    p.drawPath(bubble.simplified());
    p.setPen(Qt::white);
    p.setFont(designFont(Arial, 0.1, true));
    QFont font = p.font();
    font.setPixelSize(int(34 * s));
    p.setFont(font);
    p.drawText(QRectF(4 * s, 4 * s, 56 * s, 44 * s), Qt::AlignCenter, QStringLiteral("L"));
}

QByteArray programIconSvg()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
        "  <path fill=\"#006040\" d=\"M16 4H48A12 12 0 0 1 60 16V36A12 12 0 0 1 48 48H30L12 60L16 48A12 12 0 0 1 4 "
        "36V16A12 12 0 0 1 16 4Z\"/>\n"
        "  <text x=\"32\" y=\"38\" fill=\"#ffffff\" font-family=\"Liberation Sans, Arial, sans-serif\" "
        "font-weight=\"bold\""
        " font-size=\"34\" text-anchor=\"middle\">L</text>\n"
        "</svg>\n");
}
