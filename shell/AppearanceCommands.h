#pragma once

#include <QColor>

#include <functional>
#include <optional>

class QWidget;

// Shows the colour dialog titled "Color" over `owner`, starting at `initial`;
// the chosen colour, or nothing when the learner cancels.
using ColorChooser = std::function<std::optional<QColor>(QWidget *owner, QColor initial)>;
std::optional<QColor> showColorDialog(QWidget *owner, QColor initial);

// Binds the panel menu's "设置面板颜色" (FormColor) and the button styles
// type1 ... type5 of the main window `form`.
void bindAppearanceCommands(QWidget *form, ColorChooser chooser);

// Gives every styled button the look (each separately: a button that refuses
// keeps its look, the others still change).
void applyButtonStyle(QWidget *form, int look);

// The panel colour: the background of the main window, the recorder panel
// Frame1 and its option buttons Option1 to Option3, and of nothing else. The
// captions on them (labels, option texts, the font label's frame) take the
// readable colour for it.
void applyPanelColour(QWidget *form, const QColor &colour);

// Black on a light colour, white on a dark one: whichever contrasts more with
// it, by its relative luminance.
QColor readableTextColour(const QColor &background);
