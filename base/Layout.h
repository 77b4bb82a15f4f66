#pragma once

#include <QRect>

#include <optional>

// Where the right part of the main window goes, in twips of the window's inner
// area: the read area on top, the splitter, the edit area below it, and the
// picture that lies under the edit area.
struct RightAreaPlaces
{
    std::optional<QRect> Text6;
    std::optional<QRect> Image7;
    std::optional<QRect> RichTextBox1;
    std::optional<QRect> Image6;
};

// The places after a change of the window's size (W by H twips). A place
// that would get a negative width or height is left empty: that control keeps
// where it was. The splitter goes back to its design place.
RightAreaPlaces placesForSize(int W, int H);

// The places while the splitter is dragged: y is the pointer's position
// relative to the splitter's top edge (negative above it). The splitter's top
// is held between 500 twips from the top and 650 twips above the bottom;
// widths and left edges stay as they are.
RightAreaPlaces placesForDrag(const QRect &splitter, const QRect &readArea, const QRect &editArea, int y, int H);
