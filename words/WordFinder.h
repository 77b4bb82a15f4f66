#pragma once

#include <QPoint>
#include <QString>

class TextArea;

// The characters that end a word: the space, CR and LF, the ASCII marks
// : , . ? - + ( ) [ ] ! / \ _ @ and the full-width ，。：？. Everything else
// is part of a word, the tab, the apostrophe and the semicolon included.
bool IsDelimiter(QChar c);

// The character under a point of the edit area (pixels of its viewport): its
// position over the whole text, or -1 when the area cannot tell. Positions
// are kept whole, never cut to 16 bits, so that pointing far into a long text
// finds the word that is really there.
qint64 CharFromPoint(const TextArea &area, QPoint pixel);

// The word of the area's text that holds position p, or the empty string: p
// outside the text or on a delimiter, or a word of one ASCII character. A
// single non-ASCII character (a Chinese character) is a word. Only the line
// that holds p is looked at, as line breaks end every word.
QString GetWord(const TextArea &area, qint64 p);
