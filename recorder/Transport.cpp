#include "recorder/Repeater.h"

#include "base/Lindora11.h"
#include "base/SafeFile.h"
#include "base/StateFields.h"
#include "recorder/Log.h"
#include "recorder/MediaDevice.h"
#include "speech/SpeechControl.h"

#include <QFile>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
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
    // A temporary folder that is missing has no path of its own: the one
    // asked for is kept to name it.
    m_temporaryFolder = m_fields.Text11.isEmpty() ? ProgramFolders::requestedTempDir() : m_fields.Text11;
    if (m_slot.claim(ProgramFolders::recordingFolderIn(m_fields.Text11)) == RecordingSlot::Problem::None)
        WriteDemoWave(templatePath());
}

void Repeater::shutdown()
{
    m_device.refresh();
    // Closing ends a running take; the file then holds all of it.
    m_device.setCommand(QStringLiteral("Close"));
    if (hasUnsavedTake())
        qCWarning(lcRecorder) << "An unsaved recording stays in" << templatePath() << "for the next start";
    else
        m_slot.removeOwnFolder();
    m_takeRunning = false;
}

QString Repeater::templatePath() const
{
    return m_slot.wavePath();
}

QString Repeater::datedName(const QDateTime &when)
{
    return QStringLiteral("Rec") + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".wav");
}

bool Repeater::takeRunning() const
{
    const int mode = m_device.mode();
    return m_takeRunning && (mode == MediaDevice::ModeRecording || mode == MediaDevice::ModePaused);
}

void Repeater::endTake()
{
    if (!takeRunning())
        return;
    m_takeRunning = false;
    m_device.setUpdateIntervalMs(0);
    m_device.setFileName(templatePath());
    m_device.setCommand(QStringLiteral("Save"));
    m_host.yieldToEvents();
    m_host.setProgressValue(0);
    m_host.yieldToEvents();
    if (offerSave(templatePath(), QStringLiteral("Record Save as ...)"), recordingName(QTime::currentTime())))
        m_unsavedTake = false;
    m_host.setPlayModesEnabled(true);
}

bool Repeater::saveTake()
{
    if (takeRunning()) {
        endTake();
        return !m_unsavedTake;
    }
    if (m_unsavedTake
        && offerSave(templatePath(), QStringLiteral("Record Save as ...)"), recordingName(QTime::currentTime())))
        m_unsavedTake = false;
    return !m_unsavedTake;
}

void Repeater::discardTake()
{
    if (takeRunning())
        m_device.setCommand(QStringLiteral("Stop"));
    m_takeRunning = false;
    m_unsavedTake = false;
}

bool Repeater::offerSave(const QString &source, const QString &title, const QString &proposed)
{
    m_dialog.DialogTitle = title;
    m_dialog.CancelError = true;
    m_dialog.InitDir = m_folders.musicDir();
    m_dialog.Flags = CommonDialog::OverwritePrompt;
    m_dialog.Filter = QStringLiteral("*.wav");
    m_dialog.FileName = proposed;
    if (!m_dialogs.ShowSave(m_dialog) || m_dialog.FileName.isEmpty())
        return false;
    const QString target = withWaveExtension(m_dialog.FileName);
    // A copy that did not reach the chosen name is not confirmed and not
    // listed: the learner is told where the recording still is.
    if (!copyReplacing(source, target)) {
        m_host.showSaveFailure(target, source);
        return false;
    }
    if (m_speech)
        m_speech->Speak(QStringLiteral("Record Saveed"));
    m_host.appendListItem(target);
    m_host.setListIndex(m_host.listCount() - 1);
    return true;
}

QString Repeater::keepDated(const QString &take)
{
    const QString name = datedName(QFileInfo(take).lastModified());
    QStringList folders{m_folders.musicDir()};
    if (const QString music = ProgramFolders::desktopMusicDir(); !music.isEmpty())
        folders << music;
    for (const QString &folder : std::as_const(folders)) {
        QDir().mkpath(folder);
        for (int n = 1; n < 100; ++n) {
            const QString target = folder + u'/'
                + (n == 1 ? name : name.chopped(4) + QStringLiteral("-%1.wav").arg(n));
            if (QFileInfo::exists(target))
                continue;
            QString error;
            if (SafeFile::copyNew(take, target, &error))
                return target;
            if (QFileInfo::exists(target))
                continue; // made meanwhile by someone else
            break; // this folder cannot take it
        }
    }
    return {};
}

void Repeater::offerLeftTakes()
{
    const QStringList takes = m_slot.leftTakes();
    for (const QString &take : takes) {
        const QString dated = datedName(QFileInfo(take).lastModified());
        if (offerSave(take, QStringLiteral("保存上次未保存的录音(Save the recording left from last time)"), dated)) {
            m_slot.releaseLeftTake(take);
            continue;
        }
        const QString kept = keepDated(take);
        if (kept.isEmpty()) {
            // Nowhere else to keep it: it stays where it is, and is offered again.
            m_host.showSaveFailure(m_folders.musicDir() + u'/' + dated, take);
            continue;
        }
        m_slot.releaseLeftTake(take);
        m_host.showTakeKept(kept);
    }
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
    endTake();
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
    // Record while a take is paused goes on with the same take; while it
    // runs, it simply runs on.
    if (takeRunning()) {
        if (m_device.mode() == MediaDevice::ModePaused) {
            m_device.setCommand(QStringLiteral("Record"));
            m_device.setUpdateIntervalMs(StatusIntervalMs);
        }
        return;
    }
    // Without its own folder in the temporary folder this copy has nowhere
    // to record: the learner is told so, not that the microphone is missing.
    if (m_slot.problem() != RecordingSlot::Problem::None
        && m_slot.claim(ProgramFolders::recordingFolderIn(m_fields.Text11)) != RecordingSlot::Problem::None) {
        m_host.showRecordFolderFailure(RecordingSlot::problemMessage(m_slot.problem(), m_temporaryFolder));
        return;
    }
    const QString wave = templatePath();
    m_host.selectPlayMode(PlayMode::Once);
    m_device.setUpdateIntervalMs(0);
    m_device.setCommand(QStringLiteral("Stop"));
    m_device.setCommand(QStringLiteral("Close"));
    m_device.setFileName(QString());
    m_host.yieldToEvents();

    // Every recording starts from a fresh copy of the template.
    if (!WriteDemoWave(wave)) {
        m_host.showRecordFolderFailure(
            RecordingSlot::problemMessage(RecordingSlot::Problem::UnusableTemporaryFolder, m_temporaryFolder));
        return;
    }
    m_unsavedTake = false;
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

    m_takeRunning = true;
    m_unsavedTake = true;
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

    // A running or paused take is ended and offered for saving.
    endTake();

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
    if (!QFileInfo(source).isFile() || QFileInfo(target).isDir())
        return false;
    return SafeFile::copy(source, target);
}
