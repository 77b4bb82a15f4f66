#pragma once

#include "base/FileDialogs.h"

class QWidget;

// The program's file dialogs as real dialogs over the window (Qt's own
// dialog, the same on every desktop and one whose controls carry names),
// named objectName for screen readers and tests.
class FileDialogsQt : public FileDialogs
{
public:
    FileDialogsQt(QWidget *parent, QString objectName)
        : m_parent(parent)
        , m_objectName(std::move(objectName))
    {
    }

    bool ShowOpen(CommonDialog &dialog) override;
    bool ShowSave(CommonDialog &dialog) override;

private:
    bool show(CommonDialog &dialog, bool save);
    QWidget *m_parent;
    QString m_objectName;
};
