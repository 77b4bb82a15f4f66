#pragma once

#include <QtGlobal>

#include <array>

// The colours of the 26 button looks, as 0xRRGGBB. The strip generator under
// tools/ draws the pictures from this table at build time; tests check the
// built pictures against it. Plain data: any thread may read it.
struct ButtonLookColours
{
    quint32 outline;
    quint32 faceTop; // the face gradient runs from faceTop to faceBottom
    quint32 faceBottom;
    quint32 hoverAccent; // 1-pixel inner border of the hover cell
    quint32 hoverOutline; // outline of the hover cell
    quint32 focusAccent; // 1-pixel inner border of the focused cell
    quint32 focusOutline; // outline of the focused cell
    bool frosted; // a frosted, ragged outline
};

inline constexpr int ButtonLookCount = 26;

constexpr bool isButtonLook(qint64 look)
{
    return look >= 0 && look < ButtonLookCount;
}

const std::array<ButtonLookColours, ButtonLookCount> &buttonLooks();

// The faces of a look strip, one 18 x 21 cell each, left to right.
enum class Face : int { Normal = 0, Pressed = 1, Disabled = 2, Hover = 3, Focused = 4 };

inline constexpr int CellWidth = 18;
inline constexpr int CellHeight = 21;
inline constexpr int StripWidth = 5 * CellWidth;
// Border width of a cell on each side: corners and edges.
inline constexpr int CellBorder = 3;

// The button styles of the panel menu: the look each of "标准按钮", "按钮 2",
// ..., "按钮 5" gives to every styled button, and those buttons in the order
// they are restyled.
inline constexpr std::array<int, 5> StyleLooks{0, 25, 23, 22, 4};
inline constexpr std::array<const char *, 7> StyledButtons{"Command1", "Command2", "Command3", "Command4",
                                                           "Command5", "Command6", "Command8"};
