#pragma once

#include "documents/DocumentCommands.h"
#include "shell/FileDialogsQt.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QWidget;

// The dialogs of the document commands: the file dialogs, and the font
// dialog CommonDialog2. Tests hand the window their own answers through this
// seam. Called on the user-interface thread.
class DocumentDialogs : public FileDialogs
{
public:
    virtual bool ShowFont(QWidget *parent, const FontDialogRequest &request, FontChoice &font) = 0;
    // Asks whether an existing file other than the one chosen in the dialog
    // may be replaced (Yes/No, No by default); true for Yes.
    virtual bool ConfirmReplace(QWidget *parent, const QString &path);
};

// The real dialogs: the program's file dialog, named CommonDialog1, over the
// window, and the program's font dialog.
class RealDocumentDialogs : public DocumentDialogs
{
public:
    explicit RealDocumentDialogs(QWidget *parent)
        : m_files(parent, QStringLiteral("CommonDialog1"))
    {
    }
    bool ShowOpen(CommonDialog &dialog) override { return m_files.ShowOpen(dialog); }
    bool ShowSave(CommonDialog &dialog) override { return m_files.ShowSave(dialog); }
    bool ShowFont(QWidget *parent, const FontDialogRequest &request, FontChoice &font) override;

private:
    FileDialogsQt m_files;
};

// The font dialog: installed font families only, sizes from the request's
// Min to Max only, and bold. What it offers is what the edit and read areas
// can show.
class EditFontDialog : public QDialog
{
    Q_OBJECT
public:
    EditFontDialog(const FontDialogRequest &request, QWidget *parent = nullptr);
    FontChoice choice() const;

private:
    void updateSample();

    QFontComboBox *m_family;
    QComboBox *m_size;
    QCheckBox *m_bold;
    QLabel *m_sample;
};
