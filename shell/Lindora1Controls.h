#pragma once

#include <functional>

#include <QLine>
#include <QList>
#include <QRect>

class QIcon;
class QPainter;
class QWidget;

// Twips (the design unit of the window) to pixels, at 15 twips to a pixel.
constexpr int twipsToPixels(int twips)
{
    return (twips + (twips >= 0 ? 7 : -7)) / 15;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// Builds the controls of the main window at their design places, each with
// its design name as object name, caption, tooltip, font, colours and initial
// state. Handlers are bound afterwards by name.
void buildLindora1Controls(QWidget *form);

// The double frame around the reading and text commands, outer edge, and the
// area inside its inner edge, in pixels of the main window.
QRect leftPanelFrame();
QRect leftPanelInside();
// The lines that group the buttons inside that frame. A line that would run
// through a caption stops short of it.
QList<QLine> leftPanelLines(const QWidget *form);

// The program's window icon: a speech bubble with the letter L.
// An icon the program draws at 16, 32, 48 and 64 pixels: draw paints a
// 64-unit square, each unit scaled by the factor it is handed.
QIcon drawnIcon(const std::function<void(QPainter &, qreal)> &draw);

QIcon programIcon();
