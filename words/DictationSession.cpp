/*
 * Walks the lesson text line by line, reducing each line to its English and cutting it into
 * pieces, and steps over lines that leave no piece.
 */
#include "words/DictationSession.h"

#include "base/TextArea.h"

QString DictationSession::englishOf(const QString &line)
{
    QString out;
    const QString folded = line.normalized(QString::NormalizationForm_KC);
    out.reserve(folded.size());
    for (QChar c : folded) {
        const char16_t u = c.unicode();
        const bool chinese = (u >= 0x2E80 && u < 0xA000) || (u >= 0xF900 && u < 0xFB00) || (u >= 0xFE30 && u < 0xFE50)
            || (u >= 0xFF00 && u <= 0xFFEF) || c.isSurrogate();
        // A blank keeps the neighbours apart: "cat猫dog" gives "cat dog".
        out += chinese ? QChar(u' ') : c;
    }
    return out.simplified();
}

bool DictationSession::loadLine(qint64 start)
{
    qint64 lineStart = start;
    const QString line = m_area.lineAt(start, &lineStart);
    m_lineStart = lineStart;
    // The length of the raw line, not of the English; the step to the next line is counted from
    // it, even when no piece was found.
    m_lineLength = line.size();
    m_pieces = DictationCheck::pieces(englishOf(line));
    m_piece = 0;
    return !m_pieces.isEmpty();
}

bool DictationSession::startAt(qint64 position)
{
    const qint64 length = m_area.length();
    qint64 at = qBound<qint64>(0, position, length);
    for (;;) {
        if (loadLine(at))
            return true;
        // Lines end with CR LF: the next one starts two characters on.
        const qint64 nextLine = m_lineStart + m_lineLength + 2;
        // Equal to length is still allowed: that is an empty last line. Each pass moves on by at
        // least two, so the loop ends.
        if (nextLine > length)
            return false;
        at = nextLine;
    }
}

bool DictationSession::next()
{
    if (m_piece + 1 < m_pieces.size()) {
        ++m_piece;
        return true;
    }
    const qint64 nextLine = m_lineStart + m_lineLength + 2;
    if (nextLine > m_area.length())
        return false;
    return startAt(nextLine);
}
