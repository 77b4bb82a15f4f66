#pragma once

#include <QFont>
#include <QString>

// The window and control fonts go by the names the program gives them
// (宋体, 楷体_GB2312, Arial). These names are mapped once, at start, onto the
// fonts installed here: a CJK serif for 宋体, a Kai font for 楷体_GB2312 and
// Liberation Sans (Arial's metrics) for Arial. 宋体 goes to the caption faces
// first, when they are there.
void installFontSubstitutions();

// The caption faces: the CJK serif's glyphs for the window's captions only,
// made at build time (tools/make_caption_faces.py), so that the first
// captions do not wait for the full faces to open. Characters they lack come
// from the full face. Their files, LindoraCaptionSerif-Regular.otf and -Bold.otf
// in fontsFolder, are added to the system's font list for this program only;
// call before the first font is looked up, from any one thread. False (and
// logged) when a file is missing or unreadable: the full faces serve alone.
bool addCaptionFaces(const QString &fontsFolder);

// A font by the name the program gives it, size in points.
QFont designFont(const QString &family, double pointSize, bool bold = false);

inline const QString SongTi = QStringLiteral("宋体");
inline const QString KaiTi = QStringLiteral("楷体_GB2312");
inline const QString Arial = QStringLiteral("Arial");
inline const QString CaptionSerif = QStringLiteral("Lindora Caption Serif");
