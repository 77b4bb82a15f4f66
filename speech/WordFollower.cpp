/*
 * Turns word reports, counted in the spoken text, into tints in both areas. unitSpoken builds the
 * map that wordHeard looks up. After clear, reports are ignored until another unit is taken.
 */
#include "speech/WordFollower.h"

#include "base/TextArea.h"
#include "speech/ReadingEngine.h"

WordFollower::WordFollower(TextArea &editArea, TextArea &readArea)
    : m_edit(editArea)
    , m_read(readArea)
{
}

void WordFollower::setEnabled(bool on)
{
    m_enabled = on;
    if (!on)
        clear();
}

void WordFollower::unitSpoken(qint64 unitStart, const QString &unit)
{
    clear();
    if (!m_enabled)
        return;
    m_origin.clear();
    ReadingEngine::SpeakableText(unit, &m_origin);
    m_unitStart = unitStart;
    m_unitLength = unit.size();
    m_following = true;
}

void WordFollower::wordHeard(qint64 start, qint64 length)
{
    if (!m_following)
        return;
    if (length <= 0) {
        clear();
        return;
    }
    // A report that does not fit the unit is not one of its words.
    if (start < 0 || start + length > m_origin.size())
        return;
    const qint64 first = m_origin[start];
    // Mapping the last character, then adding one, keeps dropped characters inside the word: for
    // "a中b" the origins 0 and 2 give 0 to 3.
    const qint64 end = m_origin[start + length - 1] + 1;
    if (end > m_unitLength || m_unitStart + end > m_edit.length())
        return;
    m_edit.setWordMark(m_unitStart + first, end - first);
    m_read.setWordMark(first, end - first);
    m_tinted = true;
}

void WordFollower::clear()
{
    m_following = false;
    // Marks are reset only if one was set, so repeated calls leave the areas untouched.
    if (!m_tinted)
        return;
    m_tinted = false;
    m_edit.setWordMark(0, 0);
    m_read.setWordMark(0, 0);
}
