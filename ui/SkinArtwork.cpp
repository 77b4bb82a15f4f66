#include "ui/SkinArtwork.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor Outline(38, 38, 46);
const QColor Fur(250, 249, 244);
const QColor BlackFur(44, 44, 54);
const QColor InnerEar(92, 88, 104);
const QColor Blush(255, 168, 184);
const QColor Cover(46, 110, 190);
const QColor Paper(255, 252, 236);
const QColor PaperBack(238, 232, 210);
const QColor Ink(150, 150, 170);
const QColor Mouth(120, 34, 48);
const QColor Tongue(240, 110, 124);
constexpr double OutlineWidth = 2.0;
constexpr double Pi = 3.14159265358979323846;

// Where the loop is at one frame. t runs from 0 (frame 1) to 95 (frame 96).
struct Pose
{
    double breath = 0; // -1 breathed out .. 1 breathed in
    double headTiltDeg = 0;
    bool eyesClosed = false;
    bool lookingUp = false; // at the learner instead of the book
    int spread = 0; // which two pages lie open
    double pageTurn = 0; // 0: no page moving; between 0 and 1: how far over
    double armDeg = -1; // the waving arm, degrees from straight up; -1: on the book
    bool saysHi = false;
};

// The loop, frame by frame: a page turns at 20-24 and at 70-74, the panda
// looks up at 36-49 and waves at 38-47, and blinks now and then.
Pose poseOf(int frame)
{
    const int t = (qBound(1, frame, 96) - 1);
    Pose pose;
    // Twelve calm breaths a loop, four seconds each.
    pose.breath = std::sin(2 * Pi * t / 8.0);
    for (const int blink : {6, 15, 30, 55, 66, 82, 91})
        pose.eyesClosed = pose.eyesClosed || t == blink;

    pose.lookingUp = t >= 36 && t <= 49;
    // Reading along: the head sways slowly, twice a loop; upright when looking up.
    pose.headTiltDeg = pose.lookingUp ? 0.0 : 3.0 * std::sin(2 * Pi * t / 48.0);

    if (t < 20 || t >= 75)
        pose.spread = 0;
    else if (t <= 24)
        pose.spread = 0, pose.pageTurn = (t - 19) / 6.0;
    else if (t < 70)
        pose.spread = 1;
    else
        pose.spread = 1, pose.pageTurn = (t - 69) / 6.0;

    if (t == 37 || t == 48)
        pose.armDeg = 120; // lifting off the book, or coming back to it
    else if (t >= 38 && t <= 47)
        pose.armDeg = t % 2 == 0 ? 22 : 52;
    pose.saysHi = t >= 39 && t <= 46;
    return pose;
}

void outlined(QPainter &p, const QPainterPath &path, const QColor &fill, double width = OutlineWidth)
{
    p.setPen(QPen(Outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

void filled(QPainter &p, const QPainterPath &path, const QColor &fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
}

QPainterPath ellipse(QPointF centre, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

// A limb: a thick rounded stroke with an outline.
void limb(QPainter &p, QPointF from, QPointF to, double width)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Outline, width + 2 * OutlineWidth, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    p.setPen(QPen(BlackFur, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
}

void drawBody(QPainter &p, const Pose &pose)
{
    p.save();
    // Breathing in lifts the chest: the body grows a little from the feet up.
    p.translate(75, 176);
    p.scale(1.0 + 0.012 * pose.breath, 1.0 + 0.03 * pose.breath);
    p.translate(-75, -176);
    outlined(p, ellipse({52, 170}, 15, 8), BlackFur);
    outlined(p, ellipse({98, 170}, 15, 8), BlackFur);
    outlined(p, ellipse({75, 145}, 41, 31), Fur);
    p.restore();
    // The arms reach down to the corners of the book.
    const double dy = -0.8 * pose.breath;
    limb(p, {45, 124}, {38, 146 + dy}, 14);
    if (pose.armDeg < 0)
        limb(p, {105, 124}, {112, 146 + dy}, 14);
}

void drawEye(QPainter &p, QPointF centre, bool closed, QPointF gaze)
{
    if (closed) {
        QPainterPath lid;
        lid.moveTo(centre + QPointF(-4.2, -0.5));
        lid.quadTo(centre + QPointF(0, 3.4), centre + QPointF(4.2, -0.5));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(lid);
        return;
    }
    filled(p, ellipse(centre, 4.6, 4.8), Qt::white);
    const QPointF pupil = centre + gaze;
    filled(p, ellipse(pupil, 2.9, 3.0), QColor(20, 20, 26));
    filled(p, ellipse(pupil + QPointF(-1.0, -1.2), 1.1, 1.1), Qt::white);
}

void drawHead(QPainter &p, const Pose &pose)
{
    p.save();
    p.translate(0, -1.2 * pose.breath);
    p.translate(75, 114);
    p.rotate(pose.headTiltDeg);
    p.translate(-75, -114);

    for (const double x : {45.0, 105.0}) {
        outlined(p, ellipse({x, 58}, 13, 13), BlackFur);
        filled(p, ellipse({x + (x < 75 ? 2.5 : -2.5), 60}, 6, 6), InnerEar);
    }
    outlined(p, ellipse({75, 86}, 38, 32), Fur);

    // The eye patches slant down and outwards.
    for (const double side : {-1.0, 1.0}) {
        p.save();
        p.translate(75 + side * 15, 87);
        p.rotate(-side * 28);
        filled(p, ellipse({0, 0}, 9.5, 12.5), BlackFur);
        p.restore();
    }
    const QPointF gaze = pose.lookingUp ? QPointF(0, -0.2) : QPointF(0, 1.5);
    drawEye(p, {61.5, 85}, pose.eyesClosed, gaze + QPointF(0.3, 0));
    drawEye(p, {88.5, 85}, pose.eyesClosed, gaze + QPointF(-0.3, 0));

    filled(p, ellipse({53, 101}, 6, 3.4), Blush);
    filled(p, ellipse({97, 101}, 6, 3.4), Blush);

    QPainterPath nose;
    nose.moveTo(69.5, 96);
    nose.quadTo(75, 94.5, 80.5, 96);
    nose.quadTo(80, 99, 75, 101.5);
    nose.quadTo(70, 99, 69.5, 96);
    filled(p, nose, BlackFur);

    if (pose.lookingUp) {
        QPainterPath mouth;
        mouth.moveTo(68.5, 103.5);
        mouth.quadTo(75, 101.5, 81.5, 103.5);
        mouth.quadTo(80, 112.5, 75, 112.5);
        mouth.quadTo(70, 112.5, 68.5, 103.5);
        outlined(p, mouth, Mouth, 1.4);
        p.save();
        p.setClipPath(mouth);
        filled(p, ellipse({75, 112}, 5, 3.6), Tongue);
        p.restore();
    } else {
        QPainterPath smile;
        smile.moveTo(75, 101);
        smile.cubicTo(75, 105.5, 69.5, 106, 68.5, 103);
        smile.moveTo(75, 101);
        smile.cubicTo(75, 105.5, 80.5, 106, 81.5, 103);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Outline, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(smile);
    }
    p.restore();
}

QPainterPath leftPage()
{
    QPainterPath page;
    page.moveTo(75, 121);
    page.quadTo(55, 115.5, 35, 120);
    page.lineTo(35, 157.5);
    page.quadTo(55, 154, 75, 159.5);
    page.closeSubpath();
    return page;
}

QPainterPath mirrored(const QPainterPath &path)
{
    QTransform flip;
    flip.translate(150, 0);
    flip.scale(-1, 1);
    return flip.map(path);
}

void lines(QPainter &p, double left, double right)
{
    p.setPen(QPen(Ink, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(left, 145), QPointF(right, 145));
    p.drawLine(QPointF(left, 150.5), QPointF(right - 6, 150.5));
}

QFont pageFont(const QString &family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// What one page of a spread shows: the alphabet, then a greeting in both
// languages.
void pageContent(QPainter &p, int spread, bool left)
{
    const double centre = left ? 55 : 95;
    const QRectF line(centre - 19, 124, 38, 16);
    if (spread == 0) {
        const QString letters = left ? QStringLiteral("ABC") : QStringLiteral("abc");
        const QColor colours[] = {QColor(214, 48, 49), QColor(0, 148, 80), QColor(46, 110, 190)};
        p.setFont(pageFont(QStringLiteral("Liberation Sans"), 12));
        const QFontMetricsF metrics(p.font());
        double x = centre - metrics.horizontalAdvance(letters) / 2;
        for (int i = 0; i < letters.size(); ++i) {
            p.setPen(colours[i]);
            p.drawText(QPointF(x, 137), letters.mid(i, 1));
            x += metrics.horizontalAdvance(letters.mid(i, 1));
        }
    } else if (left) {
        p.setFont(pageFont(QStringLiteral("Liberation Sans"), 10));
        p.setPen(Cover);
        p.drawText(line, Qt::AlignCenter, QStringLiteral("Hello"));
    } else {
        p.setFont(pageFont(QStringLiteral("Noto Sans CJK SC"), 11));
        p.setPen(QColor(200, 56, 60));
        p.drawText(line, Qt::AlignCenter, QStringLiteral("你好"));
    }
    lines(p, centre - 13, centre + 13);
}

void drawBook(QPainter &p, const Pose &pose)
{
    p.save();
    p.translate(0, -0.8 * pose.breath);
    if (pose.armDeg >= 0) {
        // Held by one paw, the book dips a little on the free side.
        p.translate(38, 146);
        p.rotate(4);
        p.translate(-38, -146);
    }
    QPainterPath cover;
    cover.moveTo(31, 118);
    cover.quadTo(53, 113, 75, 119);
    cover.quadTo(97, 113, 119, 118);
    cover.lineTo(119, 161);
    cover.quadTo(97, 157, 75, 163);
    cover.quadTo(53, 157, 31, 161);
    cover.closeSubpath();
    outlined(p, cover, Cover);

    const QPainterPath left = leftPage();
    const QPainterPath right = mirrored(left);
    const bool turning = pose.pageTurn > 0;
    // While a page turns, the next spread shows on the right.
    const int rightSpread = turning ? 1 - pose.spread : pose.spread;
    const int leftSpread = pose.spread;
    for (const auto &[page, isLeft, spread] :
         {std::tuple{left, true, leftSpread}, std::tuple{right, false, rightSpread}}) {
        outlined(p, page, Paper, 1.2);
        p.save();
        p.setClipPath(page);
        pageContent(p, spread, isLeft);
        p.restore();
    }
    p.setPen(QPen(QColor(206, 192, 160), 1.0));
    p.drawLine(QPointF(75, 121.5), QPointF(75, 159));

    if (turning) {
        // The page swings over the spine, rising as it goes.
        const double edge = 75 + 40 * std::cos(Pi * pose.pageTurn);
        const double lift = 11 * std::sin(Pi * pose.pageTurn);
        const double middle = (75 + edge) / 2;
        QPainterPath page;
        page.moveTo(75, 121);
        page.quadTo(middle, 116 - lift * 1.2, edge, 120 - lift);
        page.lineTo(edge, 157.5 - lift);
        page.quadTo(middle, 154 - lift * 1.2, 75, 159.5);
        page.closeSubpath();
        outlined(p, page, pose.pageTurn < 0.5 ? Paper : PaperBack);
    }

    // The paws hold the book at its sides.
    outlined(p, ellipse({36, 146}, 8, 9), BlackFur);
    if (pose.armDeg < 0)
        outlined(p, ellipse({114, 146}, 8, 9), BlackFur);
    p.restore();
}

void drawWave(QPainter &p, const Pose &pose)
{
    if (pose.armDeg < 0)
        return;
    const QPointF shoulder(107, 123 - 0.8 * pose.breath);
    const double a = pose.armDeg * Pi / 180;
    const QPointF paw = shoulder + 28 * QPointF(std::sin(a), -std::cos(a));
    limb(p, shoulder, paw, 15);
    outlined(p, ellipse(paw, 8.5, 8.5), BlackFur);
    filled(p, ellipse(paw + QPointF(0, 1.5), 3.2, 2.6), InnerEar);

    if (!pose.saysHi)
        return;
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(111, 22, 36, 21), 7, 7);
    QPainterPath tail;
    tail.moveTo(117, 40);
    tail.lineTo(114, 50);
    tail.lineTo(125, 41);
    tail.closeSubpath();
    outlined(p, bubble.united(tail), Qt::white);
    p.setFont(pageFont(QStringLiteral("Liberation Sans"), 12));
    p.setPen(Cover);
    p.drawText(QRectF(111, 22, 36, 21), Qt::AlignCenter, QStringLiteral("Hi!"));
}

// The first colour other than transparent in the ratio x ratio block at
// (left, top) of an RGB32 image; transparent when the whole block has it.
QRgb blockColour(const QImage &image, int left, int top, int ratio, QRgb transparent)
{
    for (int dy = 0; dy < ratio; ++dy) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(top + dy));
        for (int dx = 0; dx < ratio; ++dx) {
            if (row[left + dx] != transparent)
                return row[left + dx];
        }
    }
    return transparent;
}

} // namespace

void drawSkinFigure(QPainter &painter, int frame)
{
    const Pose pose = poseOf(frame);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawBody(painter, pose);
    drawHead(painter, pose);
    drawBook(painter, pose);
    drawWave(painter, pose);
    painter.restore();
}

QImage composeSkinPicture(int frame, const QString &dateLine, const QString &motto, const QFont &font, int pixelRatio)
{
    const int ratio = qMax(1, pixelRatio);
    QImage layer(SkinFrameSize * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        drawSkinFigure(p, frame);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(QColor(255, 0, 0));
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
        p.drawText(QRectF(0, 0, SkinFrameSize.width(), 20), flags, dateLine);
        p.drawText(QRectF(0, 20, SkinFrameSize.width(), 20), flags, motto);
    }

    // Every pixel at least half covered takes the unblended colour of what
    // covers it; the rest is background.
    QImage picture(layer.size(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    const QRgb background = SkinBackground;
    for (int y = 0; y < layer.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const int alpha = qAlpha(in[x]);
            if (alpha < 128) {
                out[x] = background;
                continue;
            }
            QRgb colour = (alpha == 255 ? in[x] : qUnpremultiply(in[x])) | 0xFF000000u;
            // A figure pixel never takes the background's exact colour,
            // which would punch a hole in the outline.
            if (colour == background)
                colour ^= 1u;
            out[x] = colour;
        }
    }
    // The window's shape is made of whole pixels of the frame. Where a pixel
    // of the frame is only partly covered by device pixels of the figure, the
    // rest take the figure's colour too, so the shape holds no background and
    // thin strokes of the text stay whole.
    if (ratio > 1) {
        for (int y = 0; y < picture.height(); y += ratio) {
            for (int x = 0; x < picture.width(); x += ratio) {
                const QRgb fill = blockColour(picture, x, y, ratio, background);
                if (fill == background)
                    continue;
                for (int dy = 0; dy < ratio; ++dy) {
                    auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y + dy));
                    for (int dx = 0; dx < ratio; ++dx) {
                        if (row[x + dx] == background)
                            row[x + dx] = fill;
                    }
                }
            }
        }
    }
    return picture;
}

QImage outlinePicture(const QImage &picture)
{
    const int ratio = qMax(1, qRound(picture.devicePixelRatio()));
    if (ratio == 1 || picture.isNull())
        return picture;
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    const QSize size(source.width() / ratio, source.height() / ratio);
    QImage outline(size, QImage::Format_RGB32);
    const QRgb transparent = source.pixel(0, 0);
    for (int y = 0; y < size.height(); ++y) {
        auto *out = reinterpret_cast<QRgb *>(outline.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            out[x] = blockColour(source, x * ratio, y * ratio, ratio, transparent);
    }
    return outline;
}
