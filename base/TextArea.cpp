#include "base/TextArea.h"

#include <algorithm>

namespace {
bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Where the first line break that is not CR LF stands; the size when every
// one is.
qsizetype firstOtherBreak(const QString &text)
{
    const QChar *data = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = data[i];
        if (c.unicode() > u'\r' && c != QChar::ParagraphSeparator && c != QChar::LineSeparator)
            continue;
        if (!isLineBreak(c))
            continue;
        if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n') {
            ++i;
            continue;
        }
        return i;
    }
    return n;
}
} // namespace

QString toCrLf(const QString &text)
{
    // Text that already breaks its lines with CR LF is handed back as it is,
    // without a copy: a long document is not held twice.
    const qsizetype first = firstOtherBreak(text);
    if (first == text.size())
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 16);
    out.append(QStringView(text).first(first));
    for (qsizetype i = first; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            out += QStringLiteral("\r\n");
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

void StringTextArea::setText(const QString &text)
{
    m_text = toCrLf(text);
    m_selStart = 0;
    m_selLength = 0;
    m_markStart = 0;
    m_markLength = 0;
}

void StringTextArea::setSelection(qint64 start, qint64 length)
{
    const qint64 size = m_text.size();
    m_selStart = std::clamp<qint64>(start, 0, size);
    m_selLength = std::clamp<qint64>(length, 0, size - m_selStart);
}

void StringTextArea::setWordMark(qint64 start, qint64 length)
{
    const qint64 size = m_text.size();
    m_markStart = length > 0 ? std::clamp<qint64>(start, 0, size) : 0;
    m_markLength = length > 0 ? std::clamp<qint64>(length, 0, size - m_markStart) : 0;
}

QString StringTextArea::lineFrom(qint64 start, qint64 maxLength) const
{
    if (start < 0 || start >= m_text.size() || maxLength <= 0)
        return {};
    const qint64 limit = std::min<qint64>(m_text.size(), start + maxLength);
    const qsizetype lf = m_text.indexOf(u'\n', start);
    const qint64 end = (lf >= 0 && lf < limit) ? lf + 1 : limit;
    return m_text.mid(start, end - start);
}

QString StringTextArea::lineAt(qint64 position, qint64 *lineStart) const
{
    position = std::clamp<qint64>(position, 0, m_text.size());
    // A position on the LF of a CR LF belongs to the line the pair ends.
    qint64 probe = position;
    if (probe > 0 && probe < m_text.size() && m_text[probe] == u'\n' && m_text[probe - 1] == u'\r')
        --probe;
    const qsizetype before = probe > 0 ? m_text.lastIndexOf(u'\n', probe - 1) : -1;
    const qint64 start = before + 1;
    qsizetype end = m_text.indexOf(u'\r', start);
    if (end < 0)
        end = m_text.size();
    if (lineStart)
        *lineStart = start;
    return m_text.mid(start, end - start);
}

void StringTextArea::appendText(const QString &text)
{
    m_text += toCrLf(text);
    m_selStart = m_text.size();
    m_selLength = 0;
}
