#pragma once

#include <QColor>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class Command;
class QAction;
class QWidget;

// Shows the colour dialog titled "Color" over `owner`, starting at `initial`;
// the chosen colour, or nothing when the learner cancels.
using ColorChooser = std::function<std::optional<QColor>(QWidget *owner, QColor initial)>;
std::optional<QColor> showColorDialog(QWidget *owner, QColor initial);

// The parts of the main window the appearance commands reach.
struct AppearanceParts
{
    QWidget *window = nullptr; // the panel, and the owner of the colour dialog
    QAction *FormColor = nullptr; // "设置面板颜色"
    std::array<QAction *, 5> type{}; // the button styles type1 ... type5
    std::vector<Command *> styledButtons; // the buttons a style changes
    std::vector<QWidget *> panelColoured; // besides the window: Frame1, Option1 to Option3
};

// Binds the panel menu's "设置面板颜色" and the button styles type1 ... type5.
void bindAppearanceCommands(const AppearanceParts &parts, const ColorChooser &chooser);

// Gives every styled button the look (each separately: a button that refuses
// keeps its look, the others still change).
void applyButtonStyle(const AppearanceParts &parts, int look);

// The panel colour: the background of the main window, the recorder panel
// Frame1 and its option buttons Option1 to Option3, and of nothing else. The
// captions on them (labels, option texts, the font label's frame) take the
// readable colour for it.
void applyPanelColour(const AppearanceParts &parts, const QColor &colour);

// Black on a light colour, white on a dark one: whichever contrasts more with
// it, by its relative luminance.
QColor readableTextColour(const QColor &background);
