#include "shell/FileDialogsQt.h"

#include <QFileDialog>
#include <QFileInfo>

QStringList FileDialogsQt::nameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i];
        const QString patterns = i + 1 < parts.size() ? parts[i + 1] : parts[i];
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        result << description + QStringLiteral(" (") + QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' '))
                      + QLatin1Char(')');
    }
    return result;
}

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
    dialog.setObjectName(QStringLiteral("CommonDialog2"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(settings.Flags & CommonDialog::OverwritePrompt));
    dialog.setNameFilters(nameFilters(settings.Filter));
    // The name from the dialog's last use; a full path opens its folder.
    if (!settings.FileName.isEmpty())
        dialog.selectFile(settings.FileName);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    settings.FileName = chosen.first();
    return true;
}
