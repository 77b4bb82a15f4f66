/*
 * Changes the play list and makes the device ready for the entry then selected, without playing
 * it. The handlers that change the selection stop the device first and close it, so that a later
 * open starts from a closed device. Choosing a file by dialog and readying an entry first end a
 * running take, because their "Stop" would otherwise end it with no offer to save.
 */
#include "recorder/Repeater.h"

#include "base/StateFields.h"
#include "recorder/MediaDevice.h"

#include <QDir>

// Paused (529) counts as busy, so a paused file or take blocks the list menu and the removal of an
// entry.
bool Repeater::idle() const
{
    const int mode = m_device.mode();
    return mode == MediaDevice::ModeStopped || mode == MediaDevice::ModeNotOpen;
}

void Repeater::AddFile()
{
    endTake();
    m_device.setUpdateIntervalMs(0);
    m_host.haltReading();
    m_host.selectPlayMode(PlayMode::Once);
    m_device.setCommand(QStringLiteral("Stop"));
    m_fields.Text1 = QStringLiteral("0");
    m_host.setProgressValue(0);
    // The last entry is selected before the dialog opens, so a cancelled dialog leaves playback
    // stopped and the selection there.
    m_host.setListIndex(m_host.listCount() - 1);

    // The file name stays from the dialog's last use.
    m_dialog.DialogTitle = QStringLiteral("Open...");
    m_dialog.CancelError = true;
    m_dialog.Flags = CommonDialog::CreatePrompt | CommonDialog::OverwritePrompt;
    m_dialog.InitDir = m_folders.musicDir();
    m_dialog.Filter = AddFileFilter;
    if (!m_dialogs.ShowOpen(m_dialog) || m_dialog.FileName.isEmpty())
        return;

    m_host.appendListItem(m_dialog.FileName);
    m_device.setCommand(QStringLiteral("Close"));
    m_host.yieldToEvents();
    // The new entry follows the one selected above: with three entries the index was 2 and becomes
    // 3.
    m_host.setListIndex(m_host.listIndex() + 1);
    m_host.setPlayModesEnabled(true);
}

void Repeater::AddMadeFile(const QString &path)
{
    m_device.setUpdateIntervalMs(0);
    m_device.setCommand(QStringLiteral("Stop"));
    m_host.appendListItem(path);
    m_device.setCommand(QStringLiteral("Close"));
    // Counted after the append, so this is the new entry wherever the selection was.
    m_host.setListIndex(m_host.listCount() - 1);
    m_host.setPlayModesEnabled(true);
}

void Repeater::ReadyPlayer()
{
    endTake();
    m_device.setUpdateIntervalMs(0);
    m_device.setCommand(QStringLiteral("Stop"));
    m_device.setCommand(QStringLiteral("Close"));
    m_host.setPlayModesEnabled(true);
    // In sequence mode the selection steps back one entry; from the first
    // entry nothing stays selected, and Play then does nothing.
    if (m_host.playMode() == PlayMode::Sequence)
        m_host.setListIndex(m_host.listIndex() - 1);
}

bool Repeater::listMenuAllowed() const
{
    return idle();
}

void Repeater::RemoveEntry()
{
    if (m_host.listCount() < 1 || selectedText().isEmpty() || !idle())
        return;
    // Only the entry goes; the file on disk stays.
    m_host.removeListItem(m_host.listIndex());
}

QString Repeater::unplayableNotice(const QStringList &paths)
{
    QString notice = QStringLiteral("无法播放（文件已损坏，或不是可以播放的 wav、mp3、mid 文件）：");
    for (const QString &path : paths)
        notice += QStringLiteral("\r\n    ") + QDir::toNativeSeparators(path);
    return notice
        + QStringLiteral("\r\n(These files cannot be played: they are damaged, or not playable wav, mp3 "
                         "or MIDI files.)");
}
