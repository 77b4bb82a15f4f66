#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

void installFontSubstitutions()
{
    const QString serif = QStringLiteral("Noto Serif CJK SC");
    const QString sans = QStringLiteral("Noto Sans CJK SC");
    const QString kai = QStringLiteral("AR PL UKai CN");
    QFont::insertSubstitutions(SongTi, QStringList() << serif << sans << kai);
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
