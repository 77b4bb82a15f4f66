/*
 * Finds the word under a pixel: the point becomes a position in the whole text, and the word grows
 * outwards from there to a delimiter or the line's edge. A -1 from CharFromPoint can go straight
 * into GetWord, which returns an empty string for it.
 */
#include "words/WordFinder.h"

#include "base/TextArea.h"

bool IsDelimiter(QChar c)
{
    switch (c.unicode()) {
    // clang-format off
    case u' ': case u'，': case u'。': case u'：': case u'？':
    case u':': case u',': case u'.': case u'?': case u'-': case u'+':
    case u'(': case u')': case u'[': case u']': case u'!': case u'/':
    case u'\\': case u'_': case u'@': case u'\r': case u'\n':
        // clang-format on
        return true;
    default: return false;
    }
}

qint64 CharFromPoint(const TextArea &area, QPoint pixel)
{
    const qint64 index = area.charFromPoint(pixel);
    return index < 0 ? -1 : index;
}

QString GetWord(const TextArea &area, qint64 p)
{
    if (p < 0 || p >= area.length())
        return {};
    qint64 lineStart = 0;
    const QString line = area.lineAt(p, &lineStart);
    // From here on indexes count from the start of the line, not of the text.
    const qint64 at = p - lineStart;
    // Past the line's text: on its line break.
    if (at < 0 || at >= line.size() || IsDelimiter(line[at]))
        return {};
    // Both ends are inclusive: in "go to-day" with at = 4, start stops at 3 and end at 4, so
    // mid(3, 2) gives "to".
    qint64 start = at;
    while (start > 0 && !IsDelimiter(line[start - 1]))
        --start;
    qint64 end = at;
    while (end + 1 < line.size() && !IsDelimiter(line[end + 1]))
        ++end;
    const QString word = line.mid(start, end - start + 1);
    // Drops a lone "a" or "7", and also a lone tab or semicolon, which are not delimiters.
    if (word.size() == 1 && word[0].unicode() < 128)
        return {};
    return word;
}
