/*
 * Computes the rectangles of the right-hand controls from the window's size or from a splitter
 * drag, touching no control itself.
 */
#include "base/Layout.h"

#include "base/Lindora11.h"

namespace {
std::optional<QRect> box(int left, int top, int width, int height)
{
    if (width < 0 || height < 0)
        return std::nullopt;
    return QRect(left, top, width, height);
}
} // namespace

RightAreaPlaces placesForSize(int W, int H)
{
    RightAreaPlaces p;
    p.Text6 = box(3200, 0, W - 3300, 2000);
    p.RichTextBox1 = box(3200, 2100, W - 3300, H - 2300);
    p.Image7 = box(3200, 2000, W - 3300, 150);
    p.Image6 = box(3200, 2100, W - 3300, H - 2300);
    return p;
}

RightAreaPlaces placesForDrag(const QRect &splitter, const QRect &readArea, const QRect &editArea, int y, int H)
{
    // With H 8000, a splitter top of 2000 and y 6000, the top is held at 7350; the edit area then
    // starts at 7510 and is 290 high.
    int top = MinLong(splitter.top() + y, H - 650);
    top = MaxLong(top, 500);
    // Reached only when H is 500 or less, where the lower limit of 500 lies outside the window.
    if (top >= H)
        top = H - 600;
    RightAreaPlaces p;
    p.Image7 = QRect(splitter.left(), top, splitter.width(), splitter.height());
    p.Text6 = box(readArea.left(), readArea.top(), readArea.width(), top - 20);
    const int editTop = top + 160;
    p.RichTextBox1 = box(editArea.left(), editTop, editArea.width(), H - editTop - 200);
    p.Image6 = p.RichTextBox1;
    return p;
}
