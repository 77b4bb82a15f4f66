#pragma once

#include "recorder/CommonDialog.h"

#include <QStringList>

class QWidget;

// The program's file dialogs as real dialogs over the window (Qt's own
// dialog, the same on every desktop). The dialog is named "CommonDialog2".
class FileDialogsQt : public FileDialogs
{
public:
    explicit FileDialogsQt(QWidget *parent) : m_parent(parent) {}

    bool ShowOpen(CommonDialog &dialog) override;
    bool ShowSave(CommonDialog &dialog) override;

    // "Desc|pattern;pattern|..." as the dialog's name filters.
    static QStringList nameFilters(const QString &filter);

private:
    bool show(CommonDialog &dialog, bool save);
    QWidget *m_parent;
};
