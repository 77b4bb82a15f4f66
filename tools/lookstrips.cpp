// Draws the 26 picture strips of the skinned button from its look table:
// lindora-lookstrips OUTDIR writes OUTDIR/look00.png ... look25.png, each
// 90 x 21 pixels, five 18 x 21 cells (normal, pressed, disabled, hover,
// focused). Every pixel is set directly, so the strips come out the same on
// every machine.
#include "ui/LookTable.h"

#include <QDir>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

struct Rgb
{
    double r, g, b;
};

Rgb rgb(quint32 c)
{
    return {double((c >> 16) & 0xFF), double((c >> 8) & 0xFF), double(c & 0xFF)};
}

Rgb mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

QRgb pixel(Rgb c)
{
    auto ch = [](double v) { return qBound(0, int(std::lround(v)), 255); };
    return qRgb(ch(c.r), ch(c.g), ch(c.b));
}

const Rgb White{255, 255, 255};

void drawCell(QImage &img, int left, const ButtonLookColours &look, Face face)
{
    Rgb top = rgb(look.faceTop);
    Rgb bottom = rgb(look.faceBottom);
    Rgb outline = rgb(look.outline);
    std::optional<Rgb> inner;
    switch (face) {
    case Face::Normal: break;
    case Face::Pressed: std::swap(top, bottom); break;
    case Face::Disabled:
        // A flat face, lighter than the look's middle colour, and a lighter outline.
        top = bottom = mix(mix(top, bottom, 0.5), White, 0.5);
        outline = mix(outline, White, 0.55);
        break;
    case Face::Hover:
        outline = rgb(look.hoverOutline);
        inner = rgb(look.hoverAccent);
        break;
    case Face::Focused:
        outline = rgb(look.focusOutline);
        inner = rgb(look.focusAccent);
        break;
    }
    const int w = CellWidth, h = CellHeight;
    auto faceAt = [&](int y) { return mix(top, bottom, qBound(0.0, (y - 1) / double(h - 3), 1.0)); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool onOutline = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const bool onInner = !onOutline && (x == 1 || y == 1 || x == w - 2 || y == h - 2);
            Rgb c = faceAt(y);
            if (onOutline) {
                c = outline;
                // Rounded corners: the corner pixel is half outline, half face.
                if ((x == 0 || x == w - 1) && (y == 0 || y == h - 1))
                    c = mix(outline, faceAt(y), 0.5);
                // The frosted edge: every third pixel along it catches the light.
                else if (look.frosted && (x + 2 * y) % 3 == 0)
                    c = mix(outline, White, 0.75);
                else if (look.frosted && (x + 2 * y) % 5 == 1)
                    c = mix(outline, Rgb{96, 112, 128}, 0.35);
            } else if (onInner && inner) {
                c = *inner;
            } else if (look.frosted && onInner && (x * 3 + y) % 4 == 0) {
                c = mix(c, White, 0.6);
            }
            img.setPixel(left + x, y, pixel(c));
        }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lindora-lookstrips OUTDIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    for (int n = 0; n < ButtonLookCount; ++n) {
        QImage strip(StripWidth, CellHeight, QImage::Format_RGB32);
        for (int f = 0; f < 5; ++f)
            drawCell(strip, f * CellWidth, buttonLooks()[n], Face(f));
        const QString path = QStringLiteral("%1/look%2.png").arg(dir).arg(n, 2, 10, QLatin1Char('0'));
        if (!strip.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
