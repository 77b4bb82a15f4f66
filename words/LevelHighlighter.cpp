/*
 * Colours words by level as the text is laid out. For each block Qt hands over, highlightBlock()
 * cuts out the letter runs, asks the shared table for their level and sets a foreground format
 * where the current choice covers it. setChoice() changes that choice and sends the whole document
 * through again.
 */
#include "words/LevelHighlighter.h"

#include "words/LevelTable.h"

#include <QTextCharFormat>

#include <array>

namespace {

bool isLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == u'’';
}

} // namespace

LevelHighlighter::LevelHighlighter(const LevelTable &table, QTextDocument *document)
    : QSyntaxHighlighter(document)
    , m_table(table)
{
}

QColor LevelHighlighter::colourOf(std::uint8_t level)
{
    // Dark enough on the edit area's green and the read area's yellow, and
    // warmer as the level rises.
    static const std::array<QColor, 9> colours = {
        QColor(),
        QColor(0x2e, 0x7d, 0x32),
        QColor(0x00, 0x69, 0x7c),
        QColor(0x15, 0x4f, 0xc0),
        QColor(0x6a, 0x1b, 0x9a),
        QColor(0xad, 0x14, 0x57),
        QColor(0xc4, 0x3e, 0x00),
        QColor(0xb7, 0x1c, 0x1c),
        QColor(0x6d, 0x4c, 0x41),
    };
    return level < colours.size() ? colours[level] : QColor();
}

void LevelHighlighter::setChoice(int above, bool rare)
{
    if (above == m_above && rare == m_rare)
        return;
    m_above = above;
    m_rare = rare;
    rehighlight();
}

void LevelHighlighter::highlightBlock(const QString &text)
{
    if (m_above <= 0 && !m_rare)
        return;
    // Built once and indexed by level. Entry 0 stays without a colour, since a common word never
    // passes the test below.
    static std::array<QTextCharFormat, 9> formats = [] {
        std::array<QTextCharFormat, 9> made;
        for (std::size_t level = 1; level < made.size(); ++level)
            made[level].setForeground(colourOf(level));
        return made;
    }();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isLetter(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        // An apostrophe counts only with a letter right after it, so a closing quote stays outside
        // the word.
        while (i < n && (isLetter(text[i]) || (isApostrophe(text[i]) && i + 1 < n && isLetter(text[i + 1]))))
            ++i;
        const std::uint8_t level = m_table.level(QStringView(text).mid(start, i - start));
        // Rare (8) is above every exam level, so its own switch decides it: with above 4 and rare
        // off, level 5 is tinted and level 8 is not.
        const bool tinted = level == LevelTable::Rare ? m_rare : (m_above > 0 && level > m_above);
        if (tinted)
            setFormat(int(start), int(i - start), formats[level]);
    }
}
