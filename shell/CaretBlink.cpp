/*
 * Turns the application's caret flashing off while the caret of one text box stands in a long
 * line, and back on elsewhere.
 */
#include "shell/CaretBlink.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

void keepCaretSteadyInLongLines(QPlainTextEdit *box, int longLineChars)
{
    // Read once, before follow can set 0, or the system's rate would be lost.
    const int systemFlashMs = QApplication::cursorFlashTime();
    auto follow = [box, longLineChars, systemFlashMs] {
        // length() counts the block's end too: 20000 letters give 20001.
        const bool longLine = box->textCursor().block().length() > longLineChars;
        const int flashMs = longLine ? 0 : systemFlashMs;
        if (QApplication::cursorFlashTime() == flashMs)
            return;
        QApplication::setCursorFlashTime(flashMs);
        // The box picks up a new blink rate when it gains the focus.
        if (box->hasFocus()) {
            QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
            QApplication::sendEvent(box, &focus);
        }
    };
    QObject::connect(box, &QPlainTextEdit::cursorPositionChanged, box, follow);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, follow);
}
