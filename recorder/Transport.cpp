#include "recorder/Repeater.h"

#include "base/Lindora11.h"
#include "base/StateFields.h"
#include "recorder/Log.h"
#include "recorder/MediaDevice.h"
#include "speech/SpeechControl.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTime>
#include <QTimer>

namespace {
// While a file plays or a recording runs the device reports its status twice a second.
constexpr int StatusIntervalMs = 500;
// A new recording is shown against one minute.
constexpr int RecordingRangeMs = 60000;
const QString WaveAudio = QStringLiteral("WaveAudio");
} // namespace

Repeater::Repeater(MediaDevice &device, StateFields &fields, SpeechControl *speech, ProgramFolders folders,
                   FileDialogs &dialogs, QTimer *timer4, QTimer *timer8, RepeaterHost &host)
    : m_device(device)
    , m_fields(fields)
    , m_speech(speech)
    , m_folders(std::move(folders))
    , m_dialogs(dialogs)
    , m_timer4(timer4)
    , m_timer8(timer8)
    , m_host(host)
{
}

void Repeater::load()
{
    m_device.setUpdateIntervalMs(0);
    m_device.setDispatchId39(1);
}

void Repeater::shutdown()
{
    m_device.refresh();
    m_device.setCommand(QStringLiteral("Close"));
}

QString Repeater::templatePath() const
{
    return m_fields.Text11 + QStringLiteral("/domo.wav");
}

QString Repeater::selectedText() const
{
    const int index = m_host.listIndex();
    return index >= 0 && index < m_host.listCount() ? m_host.listItem(index) : QString();
}

bool Repeater::openAndPlay(const QString &path)
{
    m_device.setUpdateIntervalMs(0);
    m_device.setCommand(QStringLiteral("Stop"));
    m_device.setCommand(QStringLiteral("Close"));
    m_host.yieldToEvents();
    m_device.setFileName(path);
    const bool opened = m_device.setCommand(QStringLiteral("Open"));
    if (!opened)
        qCWarning(lcRecorder) << "cannot play" << path;
    m_device.setCommand(QStringLiteral("Play"));
    m_device.setUpdateIntervalMs(StatusIntervalMs);
    return opened;
}

void Repeater::Play()
{
    const QString path = selectedText();
    if (path.isEmpty())
        return;
    if (!openAndPlay(path)) {
        QStringList unplayable{path};
        // In sequence the list goes on with the next entry that plays.
        if (m_host.playMode() == PlayMode::Sequence)
            playNextPlayable(m_host.listIndex() + 1, unplayable);
        m_host.showUnplayable(unplayable);
    }
    // The range reaches past the end, so the slider never sits at its
    // maximum while the file plays.
    m_host.setSliderMax(int(m_device.length()) + 100);
    m_host.setSliderMin(0);
}

void Repeater::Prev()
{
    if (selectedText().isEmpty())
        return;
    m_device.setUpdateIntervalMs(0);
    m_device.setCommand(QStringLiteral("Prev"));
}

void Repeater::Pause()
{
    // The device pauses a playing file or a recording, and resumes on the
    // next press.
    m_device.setCommand(QStringLiteral("Pause"));
}

void Repeater::Record()
{
    const QString wave = templatePath();
    m_host.selectPlayMode(PlayMode::Once);
    m_device.setUpdateIntervalMs(0);
    m_device.setCommand(QStringLiteral("Stop"));
    m_device.setCommand(QStringLiteral("Close"));
    m_device.setFileName(QString());
    m_host.yieldToEvents();

    // Every recording starts from a fresh copy of the template.
    WriteDemoWave(wave);
    m_host.yieldToEvents();

    m_device.setUpdateIntervalMs(0);
    m_device.setNotify(false);
    m_device.setWait(true);
    m_device.setShareable(false);
    m_device.setDeviceType(WaveAudio);
    m_device.setFileName(wave);
    m_device.setCommand(QStringLiteral("Stop"));
    m_device.setCommand(QStringLiteral("Close"));
    m_host.yieldToEvents();

    m_device.setFileName(wave);
    m_device.setCommand(QStringLiteral("Open"));
    m_host.yieldToEvents();
    m_device.setCommand(QStringLiteral("Record"));
    m_device.setRecordMode(1);
    m_host.yieldToEvents();

    // Without a sound input the device stays stopped on the template: the
    // learner is told, and the player is left as after any stop instead of
    // looking as if it recorded.
    if (m_device.mode() != MediaDevice::ModeRecording) {
        m_host.showRecordFailure();
        return;
    }

    m_device.setUpdateIntervalMs(StatusIntervalMs);
    m_host.setSliderMax(RecordingRangeMs);
    m_host.setSliderMin(0);
    m_host.setPlayModesEnabled(false);
}

void Repeater::Stop()
{
    if (m_speech)
        m_speech->StopSpeaking();
    m_host.yieldToEvents();

    if (m_device.mode() == MediaDevice::ModeRecording) {
        // The template receives what was recorded; the device stays as it is
        // until then.
        m_device.setFileName(templatePath());
        m_device.setCommand(QStringLiteral("Save"));
        m_host.yieldToEvents();
        m_host.setProgressValue(0);
        m_host.yieldToEvents();

        m_dialog.DialogTitle = QStringLiteral("Record Save as ...)");
        m_dialog.CancelError = true;
        m_dialog.InitDir = m_folders.musicDir();
        m_dialog.Flags = CommonDialog::OverwritePrompt;
        m_dialog.Filter = QStringLiteral("*.wav");
        m_dialog.FileName = recordingName(QTime::currentTime());
        if (m_dialogs.ShowSave(m_dialog) && !m_dialog.FileName.isEmpty()) {
            const QString target = withWaveExtension(m_dialog.FileName);
            const QString source = m_device.fileName();
            // A copy that did not reach the chosen name is not confirmed and
            // not listed: the learner is told where the recording still is.
            if (copyReplacing(source, target)) {
                if (m_speech)
                    m_speech->Speak(QStringLiteral("Record Saveed"));
                m_host.appendListItem(target);
                m_host.setListIndex(m_host.listCount() - 1);
            } else {
                m_host.showSaveFailure(target, source);
            }
        }
    }

    m_host.stopAll();
    m_host.setPlayModesEnabled(true);
    m_host.selectPlayMode(PlayMode::Once);
    m_host.setLampLit(false);
    m_timer8->stop();

    m_device.setUpdateIntervalMs(0);
    m_device.setFileName(QString());
    m_device.setCommand(QStringLiteral("Stop"));
    m_device.setCommand(QStringLiteral("Close"));
    m_host.yieldToEvents();

    m_device.setDeviceType(QString());
    m_device.refresh();
    m_host.yieldToEvents();
}

QString Repeater::recordingName(const QTime &time)
{
    return QStringLiteral("Rec") + time.toString(QStringLiteral("HHmmss")) + QStringLiteral(".wav");
}

QString Repeater::withWaveExtension(const QString &name)
{
    return name.contains(QStringLiteral(".wav"), Qt::CaseSensitive) ? name : name + QStringLiteral(".wav");
}

bool Repeater::copyReplacing(const QString &source, const QString &target)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (!from.isFile() || to.isDir())
        return false;
    // Saving the template under its own name leaves it as it is.
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 16)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            return false;
    }
    return in.error() == QFileDevice::NoError && out.commit();
}
