/*
 * Copies the caller's settings into a Qt file dialog, runs it modally and writes the chosen name
 * and filter back, for opening and saving alike; a cancelled dialog leaves the settings unchanged.
 */
#include "shell/FileDialogsQt.h"

#include <QFileDialog>

bool FileDialogsQt::ShowOpen(CommonDialog &dialog)
{
    return show(dialog, false);
}

bool FileDialogsQt::ShowSave(CommonDialog &dialog)
{
    return show(dialog, true);
}

bool FileDialogsQt::show(CommonDialog &settings, bool save)
{
    QFileDialog dialog(m_parent, settings.DialogTitle, settings.InitDir);
    dialog.setObjectName(m_objectName);
    dialog.setAccessibleName(settings.DialogTitle);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(settings.Flags & CommonDialog::OverwritePrompt));
    const QStringList filters = fileDialogNameFilters(settings.Filter);
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1, so 2 selects filters[1]; 0 or a number past the list leaves the
    // dialog's own first choice.
    if (settings.FilterIndex >= 1 && settings.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[settings.FilterIndex - 1]);
    // The name from the dialog's last use; a full path opens its folder.
    if (!settings.FileName.isEmpty())
        dialog.selectFile(settings.FileName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    settings.FileName = chosen.first();
    // Back to counting from 1: the third filter, index 2, is stored as 3. A filter not found gives
    // -1 + 1 = 0, raised to 1.
    settings.FilterIndex = std::max(1, int(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return true;
}
