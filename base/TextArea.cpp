#include "base/TextArea.h"

#include <algorithm>

namespace {
bool isLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || (c | 1) == QChar::ParagraphSeparator; // or the line separator
}

// Where the next line break at or after from stands; the size when none
// does. Sixteen characters are looked at together where none of them is a
// break, which the compiler turns into a few vector instructions.
qsizetype nextBreak(const char16_t *data, qsizetype from, qsizetype n)
{
    constexpr qsizetype Block = 16;
    qsizetype i = from;
    for (;;) {
        for (; i + Block <= n; i += Block) {
            unsigned found = 0;
            for (qsizetype k = 0; k < Block; ++k)
                found |= unsigned(isLineBreak(data[i + k]));
            if (found)
                break;
        }
        const qsizetype end = std::min(i + Block, n);
        for (; i < end; ++i) {
            if (isLineBreak(data[i]))
                return i;
        }
        if (i >= n)
            return n;
    }
}

// Where the first line break that is not CR LF stands; the size when every
// one is.
qsizetype firstOtherBreak(const char16_t *data, qsizetype n)
{
    for (qsizetype i = nextBreak(data, 0, n); i < n; i = nextBreak(data, i + 2, n)) {
        if (data[i] != u'\r' || i + 1 >= n || data[i + 1] != u'\n')
            return i;
    }
    return n;
}
} // namespace

QString toCrLf(const QString &text)
{
    // Text that already breaks its lines with CR LF is handed back as it is,
    // without a copy: a long document is not held twice.
    const auto *data = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    const qsizetype first = firstOtherBreak(data, n);
    if (first == n)
        return text;
    QString out;
    out.reserve(n + n / 16);
    // The text between two line breaks is copied as one run.
    qsizetype run = 0;
    for (qsizetype i = nextBreak(data, first, n); i < n; i = nextBreak(data, i + 1, n)) {
        out.append(QStringView(data + run, i - run));
        out.append(u"\r\n");
        if (data[i] == u'\r' && i + 1 < n && data[i + 1] == u'\n')
            ++i;
        run = i + 1;
    }
    out.append(QStringView(data + run, n - run));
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
