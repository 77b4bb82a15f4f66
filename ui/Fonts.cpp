#include "ui/Fonts.h"

#include "ui/Log.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

void installFontSubstitutions()
{
    const QString serif = QStringLiteral("Noto Serif CJK SC");
    const QString sans = QStringLiteral("Noto Sans CJK SC");
    const QString kai = QStringLiteral("AR PL UKai CN");
    QFont::insertSubstitutions(SongTi, QStringList() << CaptionSerif << serif << sans << kai);
    QFont::insertSubstitutions(KaiTi, QStringList() << kai << serif);
    // Chinese text typed into an Arial box still needs a face with the glyphs.
    QFont::insertSubstitutions(Arial, QStringList() << QStringLiteral("Liberation Sans") << sans);
}

QFont designFont(const QString &family, double pointSize, bool bold)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

bool addCaptionFaces(const QString &fontsFolder)
{
    bool added = true;
    for (const char *style : {"Regular", "Bold"}) {
        const QString file = fontsFolder + QStringLiteral("/LindoraCaptionSerif-%1.otf").arg(QLatin1String(style));
        // Added to fontconfig's own list rather than as a Qt application
        // font: Qt reads it with the system's fonts, and adding an
        // application font would make Qt read the whole list again.
        if (!QFile::exists(file)
            || !FcConfigAppFontAddFile(nullptr,
                                       reinterpret_cast<const FcChar8 *>(QFile::encodeName(file).constData()))) {
            qCWarning(lcUi, "Caption face %s could not be added; captions use the full faces", qUtf8Printable(file));
            added = false;
        }
    }
    return added;
}
