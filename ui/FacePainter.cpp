/*
 * Paints button faces by copying nearest pixels, and marks focus by inverting some of them.
 * paintFace moves each slice's source rectangle to the cell of the wanted state, and copyStretched
 * writes it as raw 32-bit pixels. drawFocusFrame counts in logical pixels and turns each dot into
 * a block of device pixels. It has to follow paintFace, which would overwrite the dots.
 */
#include "ui/FacePainter.h"

#include "ui/LookTable.h"
#include "ui/NineSlice.h"

#include <QVarLengthArray>

#include <cmath>

namespace {

void copyStretched(QImage &face, QRect target, const QImage &strip, QRect source)
{
    if (target.isEmpty())
        return;
    // Offsets are measured from the unclipped piece, so clipping to the face neither shifts nor
    // rescales the stretch.
    const QRect whole = target;
    target = target.intersected(face.rect());
    // The source column of each target column, worked out once per piece.
    QVarLengthArray<int, 256> columns(target.width());
    for (int tx = target.left(); tx <= target.right(); ++tx)
        columns[tx - target.left()] = source.left() + stretchedSource(tx - whole.left(), whole.width(), source.width());
    for (int ty = target.top(); ty <= target.bottom(); ++ty) {
        const int sy = source.top() + stretchedSource(ty - whole.top(), whole.height(), source.height());
        const auto *in = reinterpret_cast<const QRgb *>(strip.constScanLine(sy));
        auto *out = reinterpret_cast<QRgb *>(face.scanLine(ty)) + target.left();
        for (int i = 0; i < columns.size(); ++i)
            out[i] = in[columns[i]];
    }
}

// Device pixels [first, last) that logical pixel i covers at `ratio`.
std::pair<int, int> devicePixels(int i, qreal ratio)
{
    // Neighbours round the same shared edge, so they neither overlap nor leave a gap: at ratio
    // 1.5, pixel 0 covers [0, 2) and pixel 1 covers [2, 3).
    return {int(std::lround(i * ratio)), int(std::lround((i + 1) * ratio))};
}

void invertLogicalPixel(QImage &face, int x, int y, qreal ratio)
{
    const auto [x0, x1] = devicePixels(x, ratio);
    const auto [y0, y1] = devicePixels(y, ratio);
    for (int dy = y0; dy < y1 && dy < face.height(); ++dy) {
        auto *line = reinterpret_cast<QRgb *>(face.scanLine(dy));
        for (int dx = x0; dx < x1 && dx < face.width(); ++dx)
            line[dx] ^= 0x00FFFFFF;
    }
}

} // namespace

void paintFace(QImage &face, const QImage &strip, int state, int border)
{
    if (face.isNull() || strip.isNull())
        return;
    // copyStretched reads scan lines as QRgb, so any other format is converted first.
    const QImage source = strip.format() == QImage::Format_RGB32 || strip.format() == QImage::Format_ARGB32
        ? strip
        : strip.convertToFormat(QImage::Format_RGB32);
    const int cellLeft = state * CellWidth;
    for (const SlicePiece &piece : faceSlices(face.size(), border))
        copyStretched(face, piece.target, source, piece.source.translated(cellLeft, 0));
}

void drawFocusFrame(QImage &face, qreal ratio)
{
    if (ratio <= 0)
        ratio = 1;
    const int w = int(std::floor(face.width() / ratio + 0.5));
    const int h = int(std::floor(face.height() / ratio + 0.5));
    const int left = 2, top = 2, right = w - 3, bottom = h - 3;
    if (right < left || bottom < top)
        return;
    // The pattern of the system's focus rectangle: pixels whose x + y is even.
    auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0)
            invertLogicalPixel(face, x, y, ratio);
    };
    for (int x = left; x <= right; ++x) {
        dot(x, top);
        // On a one-row frame both lines coincide, and a second inversion would erase the first.
        if (bottom != top)
            dot(x, bottom);
    }
    // The rows above already hold the corners; including them here would invert them twice.
    for (int y = top + 1; y < bottom; ++y) {
        dot(left, y);
        if (right != left)
            dot(right, y);
    }
}
