#pragma once

#include <QPoint>
#include <QString>

// A text box as the program's logic sees it. Every position and length is a
// 0-based character count over the box's whole text in which a line break
// counts as two characters, CR and LF, the way the edit and read areas hold it.
// Setting a selection beyond the end cuts it back to the end of the text.
//
// Implementations live on the user-interface thread.
class TextArea
{
public:
    virtual ~TextArea() = default;

    virtual QString text() const = 0; // whole text, line breaks as CR LF
    virtual void setText(const QString &text) = 0; // CR LF, lone CR or LF all make a line break
    virtual qint64 length() const = 0; // length of text()
    virtual qint64 selStart() const = 0;
    virtual qint64 selLength() const = 0;
    virtual void setSelection(qint64 start, qint64 length) = 0;
    virtual QString selectedText() const = 0; // line breaks as CR LF

    // The stretch that starts at start, is at most maxLength long and ends
    // just after the first LF inside it. Costs the length of one line, not
    // of the whole text.
    virtual QString lineFrom(qint64 start, qint64 maxLength) const = 0;

    // The line that holds position, without its line break, and where that
    // line starts. A position on the CR or LF of a line break belongs to the
    // line it ends. Costs one line.
    virtual QString lineAt(qint64 position, qint64 *lineStart) const = 0;

    // Places the caret after the last character and inserts text there.
    virtual void appendText(const QString &text) = 0;

    // The character nearest a point given in pixels of the box's viewport; -1
    // when the box cannot tell.
    virtual qint64 charFromPoint(QPoint pixel) const = 0;

    // Tints a stretch of the text (the word being heard) without touching
    // the selection or the text; a length of 0 removes the tint. A stretch
    // past the end is cut back to the end.
    virtual void setWordMark(qint64 start, qint64 length)
    {
        Q_UNUSED(start)
        Q_UNUSED(length)
    }
};

// A text area over a plain string, for logic that runs without a window (the
// hidden source copy of a translation) and for tests.
class StringTextArea : public TextArea
{
public:
    StringTextArea() = default;
    explicit StringTextArea(const QString &text) { setText(text); }

    QString text() const override { return m_text; }
    void setText(const QString &text) override;
    qint64 length() const override { return m_text.size(); }
    qint64 selStart() const override { return m_selStart; }
    qint64 selLength() const override { return m_selLength; }
    void setSelection(qint64 start, qint64 length) override;
    QString selectedText() const override { return m_text.mid(m_selStart, m_selLength); }
    QString lineFrom(qint64 start, qint64 maxLength) const override;
    QString lineAt(qint64 position, qint64 *lineStart) const override;
    void appendText(const QString &text) override;
    qint64 charFromPoint(QPoint) const override { return -1; }
    void setWordMark(qint64 start, qint64 length) override;
    qint64 wordMarkStart() const { return m_markStart; }
    qint64 wordMarkLength() const { return m_markLength; }

private:
    QString m_text;
    qint64 m_markStart = 0;
    qint64 m_markLength = 0;
    qint64 m_selStart = 0;
    qint64 m_selLength = 0;
};

// Brings every kind of line break (CR LF, lone CR, lone LF, paragraph separator)
// to CR LF.
QString toCrLf(const QString &text);
