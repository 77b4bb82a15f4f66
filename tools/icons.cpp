// Draws the program's desktop icons from the picture the window uses:
// lindora-icons OUTDIR NAME writes OUTDIR/<size>x<size>/apps/NAME.png for the
// usual sizes 16 to 256 and OUTDIR/scalable/apps/NAME.svg, laid out as in
// the hicolor icon theme.
#include "ui/ProgramIcon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: lindora-icons OUTDIR NAME\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1x%1/apps").arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawProgramIcon(p, size / 64.0);
        p.end();
        if (!out.mkpath(dir) || !image.save(out.filePath(dir + u'/' + name + QStringLiteral(".png")), "PNG")) {
            std::fprintf(stderr, "lindora-icons: cannot write %s\n", qPrintable(out.filePath(dir)));
            return 1;
        }
    }
    QFile svg(out.filePath(QStringLiteral("scalable/apps/") + name + QStringLiteral(".svg")));
    if (!out.mkpath(QStringLiteral("scalable/apps")) || !svg.open(QIODevice::WriteOnly)
        || svg.write(programIconSvg()) != programIconSvg().size()) {
        std::fprintf(stderr, "lindora-icons: cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
