#include "shell/TextBoxAdapter.h"

#include "shell/WordMarkOverlay.h"

#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {
// Marks the word tint among the box's extra selections, so that others stay.
constexpr int WordMarkProperty = QTextFormat::UserProperty + 1;

// Qt's own text for a stretch: paragraph separators become CR LF.
QString qtToCrLf(const QString &s)
{
    return ::toCrLf(s);
}

// Text handed to Qt: every line break becomes a single LF, in one pass.
// Text without a CR is handed on as it is, without a copy.
QString crLfToQt(const QString &s)
{
    const qsizetype firstCr = s.indexOf(u'\r');
    if (firstCr < 0)
        return s;
    QString out(s.size(), Qt::Uninitialized);
    const QChar *in = s.constData();
    QChar *to = out.data();
    const qsizetype n = s.size();
    qsizetype written = 0;
    // The text between two CRs is copied as one run.
    for (qsizetype from = 0, cr = firstCr; from < n; cr = s.indexOf(u'\r', from)) {
        const qsizetype end = cr < 0 ? n : cr;
        std::copy(in + from, in + end, to + written);
        written += end - from;
        if (cr < 0)
            break;
        to[written++] = u'\n';
        from = cr + 1 < n && in[cr + 1] == u'\n' ? cr + 2 : cr + 1;
    }
    out.truncate(written);
    return out;
}
} // namespace

qint64 TextBoxAdapter::toCrLf(int qtPosition) const
{
    const QTextBlock block = m_box->document()->findBlock(qtPosition);
    // Each block before this one ends in a line break, which is one character
    // in Qt and two here.
    return qint64(qtPosition) + (block.isValid() ? block.blockNumber() : 0);
}

QTextBlock TextBoxAdapter::blockAtCrLf(qint64 crlfPosition) const
{
    // Block i starts at Qt position p(i), that is p(i) + i here; the starts
    // grow with i, so a binary search over block numbers finds the line.
    const QTextDocument *doc = m_box->document();
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        const QTextBlock b = doc->findBlockByNumber(mid);
        if (qint64(b.position()) + mid <= crlfPosition)
            lo = mid;
        else
            hi = mid - 1;
    }
    return doc->findBlockByNumber(lo);
}

int TextBoxAdapter::fromCrLf(qint64 crlfPosition) const
{
    if (crlfPosition <= 0)
        return 0;
    const QTextBlock block = blockAtCrLf(crlfPosition);
    const qint64 lineStart = qint64(block.position()) + block.blockNumber();
    const qint64 lineTextLength = block.length() - 1; // without the separator
    const qint64 offset = std::min(crlfPosition - lineStart, lineTextLength);
    // A position between CR and LF, or past the end, falls back to the end of the line.
    return int(block.position() + offset);
}

QString TextBoxAdapter::text() const
{
    return qtToCrLf(m_box->toPlainText());
}

void TextBoxAdapter::setText(const QString &text)
{
    m_box->setPlainText(crLfToQt(text));
}

qint64 TextBoxAdapter::length() const
{
    const QTextDocument *doc = m_box->document();
    // characterCount() counts a separator for each block, the last one included.
    return qint64(doc->characterCount() - 1) + (doc->blockCount() - 1);
}

qint64 TextBoxAdapter::selStart() const
{
    return toCrLf(m_box->textCursor().selectionStart());
}

qint64 TextBoxAdapter::selLength() const
{
    const QTextCursor c = m_box->textCursor();
    return toCrLf(c.selectionEnd()) - toCrLf(c.selectionStart());
}

void TextBoxAdapter::setSelection(qint64 start, qint64 length)
{
    const qint64 size = this->length();
    start = std::clamp<qint64>(start, 0, size);
    length = std::clamp<qint64>(length, 0, size - start);
    QTextCursor c(m_box->document());
    c.setPosition(fromCrLf(start));
    c.setPosition(fromCrLf(start + length), QTextCursor::KeepAnchor);
    m_box->setTextCursor(c);
}

QString TextBoxAdapter::selectedText() const
{
    return qtToCrLf(m_box->textCursor().selectedText());
}

QString TextBoxAdapter::lineFrom(qint64 start, qint64 maxLength) const
{
    const qint64 size = length();
    if (start < 0 || start >= size || maxLength <= 0)
        return {};
    const QTextBlock block = blockAtCrLf(start);
    const qint64 lineStart = qint64(block.position()) + block.blockNumber();
    QString line = block.text();
    if (block.next().isValid())
        line += QStringLiteral("\r\n");
    return line.mid(start - lineStart, maxLength);
}

QString TextBoxAdapter::lineAt(qint64 position, qint64 *lineStart) const
{
    QTextBlock block = blockAtCrLf(std::max<qint64>(position, 0));
    if (lineStart)
        *lineStart = qint64(block.position()) + block.blockNumber();
    return block.text();
}

void TextBoxAdapter::appendText(const QString &text)
{
    QTextCursor c(m_box->document());
    c.movePosition(QTextCursor::End);
    c.insertText(crLfToQt(text));
    m_box->setTextCursor(c);
}

qint64 TextBoxAdapter::charFromPoint(QPoint pixel) const
{
    const QTextCursor c = m_box->cursorForPosition(pixel);
    if (c.isNull())
        return -1;
    // Qt gives the boundary between characters nearest the point; the
    // character under the point is the one before that boundary when the
    // boundary lies to the right of the point on the same line.
    int position = c.position();
    if (position > c.block().position()) {
        QTextCursor before(c);
        before.setPosition(position - 1);
        const QRect at = m_box->cursorRect(c);
        const QRect left = m_box->cursorRect(before);
        if (at.left() > pixel.x() && left.top() == at.top())
            --position;
    }
    return toCrLf(position);
}

void TextBoxAdapter::setWordMark(qint64 start, qint64 length)
{
    QList<QTextEdit::ExtraSelection> selections = m_box->extraSelections();
    selections.removeIf([](const QTextEdit::ExtraSelection &s) { return s.format.hasProperty(WordMarkProperty); });
    if (length > 0 && start >= 0 && start < this->length()) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(m_box->document());
        mark.cursor.setPosition(fromCrLf(start));
        mark.cursor.setPosition(fromCrLf(start + length), QTextCursor::KeepAnchor);
        // A warm tint behind the letters: the line's selection colours stay
        // readable around it.
        mark.format.setBackground(QColor(0xff, 0xd8, 0x4d));
        mark.format.setForeground(QColor(Qt::black));
        mark.format.setProperty(WordMarkProperty, true);
        selections.append(mark);
        if (!m_overlay)
            m_overlay = new WordMarkOverlay(m_box);
        m_overlay->setMark(mark.cursor);
    } else if (m_overlay) {
        m_overlay->setMark(QTextCursor());
    }
    m_box->setExtraSelections(selections);
}

void restoreTextBox(QPlainTextEdit *box)
{
    box->setVisible(true);
    box->setEnabled(true);
}
