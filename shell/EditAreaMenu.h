#pragma once

#include <QObject>

#include <functional>

class QMenu;
class QPlainTextEdit;
class TextBoxAdapter;

// The edit area's context menu: the box's own editing entries, then the
// entries the program's tools add for the word or line at the pointer.
class EditAreaMenu : public QObject
{
    Q_OBJECT
public:
    // position: where the menu was asked for, in CR LF units (-1: unknown).
    using Entries = std::function<void(QMenu &menu, qint64 position)>;

    EditAreaMenu(QPlainTextEdit *edit, const TextBoxAdapter &adapter, QObject *parent);
    void addEntries(Entries entries) { m_entries.push_back(std::move(entries)); }

    // Builds the menu for a point of the edit area's viewport (for tests and
    // the keyboard's menu key).
    QMenu *menuAt(QPoint viewportPoint);

private:
    QPlainTextEdit *m_edit;
    const TextBoxAdapter &m_adapter;
    std::vector<Entries> m_entries;
};
