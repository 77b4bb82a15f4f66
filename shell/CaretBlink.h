#pragma once

class QPlainTextEdit;

// Keeps the caret of a text box steady (not blinking) while it stands in a
// very long line. Every blink repaints the caret, and Qt lays out the whole
// line again for it: in a line of a megabyte that keeps a core a quarter busy
// for as long as the program is idle. Elsewhere the caret blinks as the
// system sets it.
//
// Lives on the user-interface thread; the box is not owned. The blink rate is
// the application's, so this is meant for one box.
void keepCaretSteadyInLongLines(QPlainTextEdit *box, int longLineChars = 20000);
