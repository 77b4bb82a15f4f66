#pragma once

#include "words/DictationCheck.h"
#include "words/DictationSource.h"

#include <QStringList>

class TextArea;

// Dictation over the lesson in the edit area, line by line: the line that
// holds a position, cut into pieces of at most DictationCheck::MaxWords
// words, and the way on to the next piece or the next line that has English
// in it. The edit area is not owned; user-interface thread.
class DictationSession : public DictationSource
{
public:
    explicit DictationSession(const TextArea &area) : m_area(area) {}

    // Starts at the line that holds position. False when no line from there
    // on has anything to dictate.
    bool startAt(qint64 position);
    // The next piece of this line, else the next line with words in it.
    bool next() override;

    // What is spoken and checked: the piece without Chinese characters.
    QString reference() const override { return m_pieces.value(m_piece); }
    qint64 lineStart() const { return m_lineStart; }
    qint64 lineLength() const { return m_lineLength; }
    int piece() const override { return m_piece; }
    int pieceCount() const override { return int(m_pieces.size()); }

    // The line as dictation uses it: Chinese characters and full-width marks
    // dropped, full-width letters made ASCII, blanks simplified.
    static QString englishOf(const QString &line);

private:
    bool loadLine(qint64 start);

    const TextArea &m_area;
    qint64 m_lineStart = 0;
    qint64 m_lineLength = 0;
    QStringList m_pieces;
    int m_piece = 0;
};
