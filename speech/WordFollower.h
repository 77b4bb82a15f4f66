#pragma once

#include <QList>
#include <QString>

class TextArea;

// Tints the word being heard while a line is read aloud, in the edit area
// and in the read area, without touching the reading walk's selection.
//
// The reading engine tells it which unit of the edit area it has handed to
// the speech control; the speech control's word reports (positions in the
// text it was given, which lacks the characters speech leaves out) are mapped
// back to that unit. The read area holds the unit from its first character.
//
// User-interface thread only; the areas are not owned.
class WordFollower
{
public:
    WordFollower(TextArea &editArea, TextArea &readArea);

    // Off: no tint, and any tint shown goes.
    void setEnabled(bool on);
    bool enabled() const { return m_enabled; }

    // The unit that starts at unitStart in the edit area has just been given
    // to the speech control.
    void unitSpoken(qint64 unitStart, const QString &unit);
    // A word report of the speech control; a length of 0 ends the unit's
    // words.
    void wordHeard(qint64 start, qint64 length);
    // Removes the tint and forgets the unit (stop, clear, an edit).
    void clear();

private:
    TextArea &m_edit;
    TextArea &m_read;
    bool m_enabled = true;
    bool m_following = false;
    qint64 m_unitStart = 0;
    qint64 m_unitLength = 0;
    QList<qsizetype> m_origin; // for each spoken character, its place in the unit
    bool m_tinted = false;
};
