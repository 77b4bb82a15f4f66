/*
 * Replaces the edit box's automatic context menu with one built per request: the standard entries
 * first, then each registered callback's group in the order added.
 */
#include "shell/EditAreaMenu.h"

#include "shell/TextBoxAdapter.h"

#include <QMenu>
#include <QPlainTextEdit>

EditAreaMenu::EditAreaMenu(QPlainTextEdit *edit, const TextBoxAdapter &adapter, QObject *parent)
    : QObject(parent)
    , m_edit(edit)
    , m_adapter(adapter)
{
    setObjectName(QStringLiteral("EditAreaMenu"));
    m_edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_edit, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        QMenu *menu = menuAt(m_edit->viewport()->mapFrom(m_edit, at));
        menu->popup(m_edit->mapToGlobal(at));
    });
}

QMenu *EditAreaMenu::menuAt(QPoint viewportPoint)
{
    QMenu *menu = m_edit->createStandardContextMenu(viewportPoint);
    menu->setObjectName(QStringLiteral("EditAreaContextMenu"));
    // The menu is shown with popup(), which returns at once, so it has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const qint64 position = m_adapter.charFromPoint(viewportPoint);
    for (const Entries &entries : m_entries) {
        menu->addSeparator();
        entries(*menu, position);
    }
    return menu;
}
