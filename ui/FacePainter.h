#pragma once

#include <QImage>

// Paints a face of the skinned button into `face` (a 32-bit image of the
// face's size in device pixels) from cell `state` of a 90 x 21 look strip:
// nine pieces copied, corners as they are, edges and centre stretched by
// taking the nearest source pixel, nothing blended. `border` is the face's
// border width in device pixels (3 times the device pixel ratio, rounded).
// Pure image work: any thread, on images the caller owns.
void paintFace(QImage &face, const QImage &strip, int state, int border);

// Draws the dotted focus rectangle on a face: left 2, top 2, right W-2,
// bottom H-2 in pixels of the button (the right and bottom lines one pixel
// inside those), every other pixel inverted, so drawing it twice removes it.
// `ratio` is the device pixel ratio of `face`.
void drawFocusFrame(QImage &face, qreal ratio);
