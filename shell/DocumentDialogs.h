#pragma once

#include "documents/DocumentCommands.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QWidget;

// The dialogs of the document commands: the document dialog CommonDialog1
// and the font dialog CommonDialog2. Tests hand the window their own
// answers through this seam. Called on the user-interface thread.
class DocumentDialogs
{
public:
    virtual ~DocumentDialogs() = default;
    virtual bool ShowOpen(QWidget *parent, CommonDialog &dialog) = 0;
    virtual bool ShowSave(QWidget *parent, CommonDialog &dialog) = 0;
    virtual bool ShowFont(QWidget *parent, const FontDialogRequest &request, FontChoice &font) = 0;
};

// The real dialogs: Qt's file dialog and the program's font dialog.
class RealDocumentDialogs : public DocumentDialogs
{
public:
    bool ShowOpen(QWidget *parent, CommonDialog &dialog) override;
    bool ShowSave(QWidget *parent, CommonDialog &dialog) override;
    bool ShowFont(QWidget *parent, const FontDialogRequest &request, FontChoice &font) override;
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
