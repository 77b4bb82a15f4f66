#pragma once

#include "base/TextArea.h"

#include <QPointer>

class QPlainTextEdit;
class QTextBlock;
class WordMarkOverlay;

// Shows and enables a text box again, as a reading and a translation run leave
// the edit area when they end.
void restoreTextBox(QPlainTextEdit *box);

// The one place that converts between the positions of a Qt text box (a line
// break is one paragraph separator) and the program's positions (a line break
// is two characters, CR and LF). Position lookups cost O(log n) in the number
// of lines; nothing here walks the whole text except text() itself.
//
// Lives on the user-interface thread with its box; the box is not owned.
class TextBoxAdapter : public TextArea
{
public:
    explicit TextBoxAdapter(QPlainTextEdit *box)
        : m_box(box)
    {
    }

    QString text() const override;
    void setText(const QString &text) override;
    qint64 length() const override;
    qint64 selStart() const override;
    qint64 selLength() const override;
    void setSelection(qint64 start, qint64 length) override;
    QString selectedText() const override;
    QString lineFrom(qint64 start, qint64 maxLength) const override;
    QString lineAt(qint64 position, qint64 *lineStart) const override;
    void appendText(const QString &text) override;
    qint64 charFromPoint(QPoint pixel) const override;
    void setWordMark(qint64 start, qint64 length) override;

    // Conversions between the two kinds of position.
    qint64 toCrLf(int qtPosition) const;
    int fromCrLf(qint64 crlfPosition) const;

    QPlainTextEdit *box() const { return m_box; }

private:
    QTextBlock blockAtCrLf(qint64 crlfPosition) const;

    QPlainTextEdit *m_box;
    QPointer<WordMarkOverlay> m_overlay; // made at the first word tint; a child of the box
};
