#pragma once

#include <QList>
#include <QRect>
#include <QtGlobal>

// A picture as rows of 32-bit pixels 0xAARRGGBB, the layout of QImage's RGB32
// and ARGB32 formats. Only the colour (the low 24 bits) of a pixel counts.
// The caller owns the pixels; the view borrows them for the length of a call.
struct PictureSurface
{
    int width = 0;
    int height = 0;
    const quint32 *pixels = nullptr;
    qsizetype pixelsPerLine = 0;

    quint32 colour(int x, int y) const { return pixels[y * pixelsPerLine + x] & 0xFFFFFFu; }
};

// The outline of a picture, for shaping a window to the figure it shows. The
// colour of the top-left pixel is the transparent colour, wherever it occurs;
// every other pixel belongs to the outline. The result holds one rectangle of
// height 1 for each horizontal run of such pixels, row by row from the top and
// left to right within a row (right and bottom exclusive); a run that reaches
// the right edge ends there, and no run continues into the next row.
// Empty when the picture has no pixel of another colour (or no pixels): the
// window then has no shape of its own and shows as its full rectangle.
// Pure; any thread.
QList<QRect> RegionFromPicture(const PictureSurface &picture);
