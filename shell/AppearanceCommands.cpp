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

void applyButtonStyle(QWidget *form, int look)
{
    for (const char *name : StyledButtons)
        if (auto *button = form->findChild<Command *>(QString::fromLatin1(name)))
            button->setButtonLook(look);
}

void applyPanelColour(QWidget *form, const QColor &colour)
{
    auto paint = [&colour](QWidget *w) {
        if (!w)
            return;
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        p.setColor(w->backgroundRole(), colour);
        w->setPalette(p);
    };
    paint(form);
    for (const char *name : {"Frame1", "Option1", "Option2", "Option3"})
        paint(form->findChild<QWidget *>(QString::fromLatin1(name)));
}

void bindAppearanceCommands(QWidget *form, ColorChooser chooser)
{
    auto action = [form](const QString &name) { return form->findChild<QAction *>(name); };
    if (QAction *formColor = action(QStringLiteral("FormColor")))
        QObject::connect(formColor, &QAction::triggered, form, [form, chooser] {
            // The dialog runs its own event loop; the window may be gone after it.
            QPointer<QWidget> guard(form);
            const std::optional<QColor> chosen = chooser(form, form->palette().color(form->backgroundRole()));
            if (guard && chosen && chosen->isValid())
                applyPanelColour(form, *chosen);
        });
    for (int i = 0; i < int(StyleLooks.size()); ++i)
        if (QAction *type = action(QStringLiteral("type%1").arg(i + 1)))
            QObject::connect(type, &QAction::triggered, form, [form, look = StyleLooks[i]] {
                applyButtonStyle(form, look);
            });
}
