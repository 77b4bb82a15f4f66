#pragma once

#include <QRect>

class QIcon;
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

// The program's window icon: a speech bubble with the letter L.
QIcon programIcon();
