#pragma once

#include <QString>

// The text a tooltip shows for a meaning. A text that fits in widthPx (in the
// tooltip font) stays on one line; a longer one wraps at widthPx, so that the
// many senses of a common word make a block beside the pointer instead of a
// line across the screen. The text starts the first line as it is given (the
// word, then its meaning); it is shown literally, markup characters included.
//
// Called on the user-interface thread.
QString wrappedToolTip(const QString &text, int widthPx = 420);
