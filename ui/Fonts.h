#pragma once

#include <QFont>
#include <QString>

// The window and control fonts go by the names the program gives them
// (宋体, 楷体_GB2312, Arial). These names are mapped once, at start, onto the
// fonts installed here: a CJK serif for 宋体, a Kai font for 楷体_GB2312 and
// Liberation Sans (Arial's metrics) for Arial.
void installFontSubstitutions();

// A font by the name the program gives it, size in points.
QFont designFont(const QString &family, double pointSize, bool bold = false);

inline const QString SongTi = QStringLiteral("宋体");
inline const QString KaiTi = QStringLiteral("楷体_GB2312");
inline const QString Arial = QStringLiteral("Arial");
