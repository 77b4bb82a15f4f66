#include "shell/AppearanceCommands.h"

#include "ui/Command.h"
#include "ui/LookTable.h"

#include <QAction>
#include <QColorDialog>
#include <QPointer>
#include <QWidget>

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

void applyPanelColour(const AppearanceParts &parts, const QColor &colour)
{
    auto paint = [&colour](QWidget *w) {
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        p.setColor(w->backgroundRole(), colour);
        w->setPalette(p);
    };
    paint(parts.window);
    for (QWidget *w : parts.panelColoured)
        paint(w);
}

void bindAppearanceCommands(const AppearanceParts &parts, ColorChooser chooser)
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
