#include "ui/NineSlice.h"

#include "ui/LookTable.h"

std::array<SlicePiece, 9> faceSlices(QSize face, int border)
{
    const int w = face.width();
    const int h = face.height();
    const int b = border;
    const int c = CellBorder;
    const int right = CellWidth - c; // 15
    const int bottom = CellHeight - c; // 18
    const int edgeW = CellWidth - 2 * c; // 12
    const int edgeH = CellHeight - 2 * c; // 15
    auto target = [](int x, int y, int tw, int th) { return tw > 0 && th > 0 ? QRect(x, y, tw, th) : QRect(); };
    return {{
        {QRect(0, 0, c, c), target(0, 0, b, b)},
        {QRect(right, 0, c, c), target(w - b, 0, b, b)},
        {QRect(right, bottom, c, c), target(w - b, h - b, b, b)},
        {QRect(0, bottom, c, c), target(0, h - b, b, b)},
        {QRect(c, 0, edgeW, c), target(b, 0, w - 2 * b, b)},
        {QRect(right, c, c, edgeH), target(w - b, b, b, h - 2 * b)},
        {QRect(c, bottom, edgeW, c), target(b, h - b, w - 2 * b, b)},
        {QRect(0, c, c, edgeH), target(0, b, b, h - 2 * b)},
        {QRect(c, c, edgeW, edgeH), target(b, b, w - 2 * b, h - 2 * b)},
    }};
}

int stretchedSource(int targetOffset, int targetLength, int sourceLength)
{
    if (targetLength <= 1 || sourceLength <= 1)
        return 0;
    // A whole multiple (the corners on a sharper screen) repeats each pixel
    // as a block: integer scaling, as sharp as the original.
    if (targetLength % sourceLength == 0)
        return targetOffset / (targetLength / sourceLength);
    // Otherwise the first and last target pixels take the first and last source pixels;
    // those between take the nearest on the line through them.
    const qint64 span = qint64(targetOffset) * (sourceLength - 1);
    return int((2 * span + (targetLength - 1)) / (2 * qint64(targetLength - 1)));
}
