#include "shell/AppearanceCommands.h"

#include "ui/Command.h"
#include "ui/LookTable.h"

#include <QAction>
#include <QColorDialog>
#include <QPointer>
#include <QWidget>

#include <cmath>

std::optional<QColor> showColorDialog(QWidget *owner, QColor initial)
{
    QColorDialog dialog(initial, owner);
    dialog.setObjectName(QStringLiteral("CommonDialog2"));
    dialog.setWindowTitle(QStringLiteral("Color"));
    dialog.setAccessibleName(QStringLiteral("Color"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

void applyButtonStyle(const AppearanceParts &parts, int look)
{
    for (Command *button : parts.styledButtons)
        button->setButtonLook(look);
}

QColor readableTextColour(const QColor &background)
{
    // Relative luminance of sRGB, and the contrast ratio of each text colour
    // against it.
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = background.toRgb();
    const double luminance = 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
    const double againstBlack = (luminance + 0.05) / 0.05;
    const double againstWhite = 1.05 / (luminance + 0.05);
    return againstBlack >= againstWhite ? QColor(Qt::black) : QColor(Qt::white);
}

void applyPanelColour(const AppearanceParts &parts, const QColor &colour)
{
    const QColor text = readableTextColour(colour);
    auto paint = [&colour, &text](QWidget *w) {
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        p.setColor(w->backgroundRole(), colour);
        // Captions drawn on the panel inherit this from it; a caption with a
        // colour of its own (the red "REC.") keeps it.
        p.setColor(QPalette::WindowText, text);
        w->setPalette(p);
    };
    paint(parts.window);
    for (QWidget *w : parts.panelColoured)
        paint(w);
}

void bindAppearanceCommands(const AppearanceParts &parts, const ColorChooser &chooser)
{
    QWidget *form = parts.window;
    QObject::connect(parts.FormColor, &QAction::triggered, form, [form, parts, chooser] {
        // The dialog runs its own event loop; the window may be gone after it.
        QPointer<QWidget> guard(form);
        const std::optional<QColor> chosen = chooser(form, form->palette().color(form->backgroundRole()));
        if (guard && chosen && chosen->isValid())
            applyPanelColour(parts, *chosen);
    });
    for (int i = 0; i < int(StyleLooks.size()); ++i)
        QObject::connect(parts.type[i], &QAction::triggered, form,
                         [parts, look = StyleLooks[i]] { applyButtonStyle(parts, look); });
}
