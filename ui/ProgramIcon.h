#pragma once

#include <QByteArray>

class QPainter;

// The program's icon: a green speech bubble with a white "L", drawn on a
// 64 x 64 grid scaled by scale. The window uses it at small sizes, and
// lindora-icons draws the desktop's icons from it at every size.
void drawProgramIcon(QPainter &p, double scale);

// The same picture as an SVG document, for the desktop's scalable icon.
QByteArray programIconSvg();
