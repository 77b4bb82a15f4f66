#pragma once

#include <QRect>
#include <QSize>

#include <array>

// One piece of a button face: a rectangle of an 18 x 21 look cell and the
// rectangle of the face it is copied to.
struct SlicePiece
{
    QRect source;
    QRect target;
};

// The nine pieces that paint a face of `face` pixels from one look cell, in
// the order they are copied: the four corners (top-left, top-right,
// bottom-right, bottom-left), the four edges (top, right, bottom, left) and
// the centre. The corners keep their size; the edges and the centre stretch.
// `border` is the width of the face's border in its own pixels: 3 at a device
// pixel ratio of 1, the ratio times 3 on a sharper screen. A piece whose
// target would have no area comes back empty. Pure arithmetic, any thread.
std::array<SlicePiece, 9> faceSlices(QSize face, int border = 3);

// The source pixel that a target pixel takes when `sourceLength` pixels are
// stretched (or shrunk) over `targetLength`: the nearest one, with the first
// and last pixels of the run matched. Nothing is blended.
int stretchedSource(int targetOffset, int targetLength, int sourceLength);
