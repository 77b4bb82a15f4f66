#pragma once

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

class QPainter;

// The pictures of the character window: a panda reading an English book. The
// 96 frames make a 48-second loop at two frames a second: it breathes, blinks,
// turns a page, looks up and waves. Frames are drawn by our own code when
// they are needed; nothing is loaded from files. User-interface thread.

// The colour that fills a frame around the figure; the window's outline
// leaves it out.
inline constexpr QRgb SkinBackground = 0xFFFCFEFCu; // RGB(252, 254, 252)
inline constexpr QSize SkinFrameSize(150, 180);

// Draws the figure of frame (1 to 96) in frame coordinates, 150 x 180, onto a
// transparent surface; anti-aliased, with no background.
void drawSkinFigure(QPainter &painter, int frame);

// The whole picture of a frame as the window shows it: the figure, the date
// line with its top-left corner at (0, 0) and the motto at (0, 20), in the
// given font, red, on the background colour. pixelRatio device pixels make
// one pixel of the frame (the image carries it as its device pixel ratio).
// Every pixel is either the background colour or an unblended colour of the
// figure or the text: the outer edge is decided at half coverage instead of
// being blended with the background, so a window shaped to the picture shows
// no pale fringe over a dark desktop. Inner edges stay anti-aliased. Above
// ratio 1, a pixel of the frame is either wholly background or wholly figure.
QImage composeSkinPicture(int frame, const QString &dateLine, const QString &motto, const QFont &font,
                          int pixelRatio = 1);

// The picture the window's outline is read from, one pixel for each pixel of
// the frame: the background colour where all of its device pixels have it,
// otherwise a colour of the figure. At ratio 1 it is the picture itself.
QImage outlinePicture(const QImage &picture);
