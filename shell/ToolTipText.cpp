#include "shell/ToolTipText.h"

#include <QFontMetrics>
#include <QToolTip>

QString wrappedToolTip(const QString &text, int widthPx)
{
    if (text.isEmpty())
        return text;
    // Rich text, so that Qt's tooltip honours the layout; the meaning itself is
    // escaped and keeps its blanks.
    const QString escaped = text.toHtmlEscaped();
    const QFontMetrics metrics(QToolTip::font());
    if (metrics.horizontalAdvance(text) <= widthPx)
        return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(escaped);
    // Qt sizes a wrapped tooltip by its own rule of thumb (far narrower or far
    // wider than asked); a table of fixed width holds it at widthPx.
    return QStringLiteral("<table width=%1><tr><td style='white-space:pre-wrap'>%2</td></tr></table>")
        .arg(widthPx)
        .arg(escaped);
}
