/*
 * Plays and records one sound file at a time, driven by text commands or by direct calls. A
 * MusicOutput exists while there is something to play and an AudioCapture while recording, and
 * each is released before the other takes over the file. The mode is not stored but worked out
 * from these two, m_paused and m_waveOpen, so every method must leave them consistent. announce()
 * compares that mode with the last one reported and signals a change, after each command and when
 * the player calls back.
 */
#include "recorder/MediaDevice.h"

#include "audio/AudioCapture.h"
#include "audio/AudioDecoder.h"
#include "audio/MusicOutput.h"
#include "base/ProgramFolders.h"
#include "base/SafeFile.h"
#include "recorder/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>

QString MediaDevice::defaultSoundFont()
{
    return ProgramFolders::soundFontFile();
}

MediaDevice::MediaDevice(AudioOutput *output, QObject *parent)
    : MediaDevice(output, defaultSoundFont(), parent)
{
}

MediaDevice::MediaDevice(AudioOutput *output, const QString &soundFontPath, QObject *parent)
    : QObject(parent)
    , m_output(output)
    , m_soundFont(soundFontPath)
    , m_updateTimer(new QTimer(this))
{
    connect(m_updateTimer, &QTimer::timeout, this, [this] {
        // The timer may run with nothing open; its ticks are then silent.
        if (mode() != ModeNotOpen)
            emit statusUpdate();
    });
}

MediaDevice::~MediaDevice()
{
    // The sound threads end before the object they report to.
    m_music.reset();
    m_capture.reset();
}

bool MediaDevice::setCommand(const QString &command)
{
    m_command = command;
    // Matching ignores case and outer blanks, while m_command keeps the text as it was given.
    const QString c = command.trimmed().toLower();
    bool ok = false;
    if (c == u"open")
        ok = open();
    else if (c == u"play")
        ok = play();
    else if (c == u"pause")
        ok = pause();
    else if (c == u"stop")
        ok = stop();
    else if (c == u"prev")
        ok = prev();
    else if (c == u"record")
        ok = record();
    else if (c == u"save")
        ok = save();
    else if (c == u"close")
        ok = close();
    // Commands that do not fit the current mode are refused as a matter of
    // course; the causes worth a warning are logged where they arise.
    if (!ok)
        qCDebug(lcRecorder) << "command" << command << "refused in mode" << mode() << "with file" << m_fileName;
    // Also after a refusal, which may have changed the mode: a failed open has already closed the
    // file before.
    announce();
    return ok;
}

void MediaDevice::setUpdateIntervalMs(int intervalMs)
{
    // A negative interval counts as 0, which stops the timer.
    m_updateIntervalMs = std::max(0, intervalMs);
    if (m_updateIntervalMs > 0)
        m_updateTimer->start(m_updateIntervalMs);
    else
        m_updateTimer->stop();
}

void MediaDevice::refresh()
{
    emit refreshed();
}

int MediaDevice::mode() const
{
    // The capture is asked first because m_paused serves both recording and playing.
    if (m_capture)
        return m_paused ? ModePaused : ModeRecording;
    if (m_music) {
        if (m_music->playing())
            return ModePlaying;
        // A player that ran to its end is neither playing nor paused, and so reads as stopped.
        return m_paused ? ModePaused : ModeStopped;
    }
    // A wave file with nothing playable in it yet is still open, hence stopped.
    return m_waveOpen ? ModeStopped : ModeNotOpen;
}

qint64 MediaDevice::length() const
{
    if (m_capture)
        return position();
    if (!m_music)
        return 0;
    // The position may run past the length the player reports; the larger of the two keeps the
    // length from falling behind it.
    const std::int64_t frames = std::max(m_music->lengthFrames(), m_music->positionFrames());
    return frames * 1000 / m_music->sampleRate();
}

qint64 MediaDevice::position() const
{
    if (m_capture)
        return m_capture->framesCaptured() * 1000 / AudioCapture::Rate;
    if (!m_music)
        return 0;
    return m_music->positionFrames() * 1000 / m_music->sampleRate();
}

bool MediaDevice::open()
{
    // Whatever was open goes first, so a failed open leaves the device in ModeNotOpen.
    close();
    if (m_fileName.isEmpty())
        return false;
    if (m_deviceType.compare(u"WaveAudio", Qt::CaseInsensitive) == 0) {
        // A wave file to record into: its folder must be there; the file
        // itself may not exist yet.
        const QFileInfo info(m_fileName);
        if (!info.absoluteDir().exists() || info.isDir()) {
            qCWarning(lcRecorder) << "cannot record into" << m_fileName << "(no such folder, or a folder of that name)";
            return false;
        }
        m_waveOpen = true;
        m_openPath = m_fileName;
        // The result does not depend on this: a new or empty file has no player, and play is
        // refused until something is recorded.
        openRecordedForPlay();
        return true;
    }
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(m_fileName, m_soundFont);
    if (!decoder) {
        qCWarning(lcRecorder) << "cannot open" << m_fileName << "for playing";
        return false;
    }
    m_openPath = m_fileName;
    startMusic(std::move(decoder));
    return true;
}

void MediaDevice::startMusic(std::unique_ptr<AudioDecoder> decoder)
{
    m_music = std::make_unique<MusicOutput>(std::move(decoder), m_output, [this] {
        // Queued, so that announce() runs from this object's event loop and not inside the
        // player's callback, whichever thread that comes on.
        QMetaObject::invokeMethod(this, &MediaDevice::announce, Qt::QueuedConnection);
    });
    // Each player is new and has to be given the chosen speed again.
    m_music->setTempo(m_speed);
}

void MediaDevice::setSpeed(double speed)
{
    // std::clamp would let a NaN through to the player, so it is refused here, as infinities are.
    if (!std::isfinite(speed))
        return;
    m_speed = std::clamp(speed, 0.5, 1.5);
    if (m_music)
        m_music->setTempo(m_speed);
}

void MediaDevice::openRecordedForPlay()
{
    m_music.reset();
    // Reads m_openPath, the file recorded into, since m_fileName may differ from it. When it
    // cannot be decoded, m_music stays null and the device is merely stopped.
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(m_openPath, m_soundFont);
    if (decoder)
        startMusic(std::move(decoder));
}

bool MediaDevice::play()
{
    if (m_capture || !m_music)
        return false;
    // A file that played to its end starts again from the beginning.
    if (m_music->atEnd() && !m_music->seek(0))
        return false;
    m_paused = false;
    m_music->play();
    return true;
}

bool MediaDevice::pause()
{
    if (m_capture) {
        // Pause is a toggle: a second one resumes the recording, and below it likewise resumes the
        // playing.
        m_paused = !m_paused;
        if (m_paused)
            m_capture->pause();
        else
            m_capture->resume();
        return true;
    }
    if (!m_music)
        return false;
    if (m_paused) {
        m_paused = false;
        m_music->play();
        return true;
    }
    // With the player stopped there is nothing to pause, and m_paused must not be set or mode()
    // would report a pause.
    if (!m_music->playing())
        return false;
    m_music->pause();
    m_paused = true;
    return true;
}

bool MediaDevice::stop()
{
    m_paused = false;
    if (m_capture) {
        // The capture is finished and released before the same file is opened for playing.
        m_capture->finish();
        m_capture.reset();
        openRecordedForPlay();
        return true;
    }
    if (m_music) {
        // There is no seek here, so stop does not rewind; prev does that.
        m_music->pause();
        return true;
    }
    return m_waveOpen;
}

bool MediaDevice::prev()
{
    if (m_capture || !m_music)
        return false;
    return m_music->seek(0);
}

bool MediaDevice::seek(qint64 positionMs)
{
    if (m_capture || !m_music)
        return false;
    const int rate = m_music->sampleRate();
    const std::int64_t length = m_music->lengthFrames();
    // Kept to the last frame at most: in a file of 66150 frames at 44100 Hz, 1500 ms would be
    // frame 66150 and becomes 66149. A length of 0 gives frame 0.
    const std::int64_t frame = std::clamp<std::int64_t>(positionMs * rate / 1000, 0, std::max<std::int64_t>(0, length - 1));
    // Read before the seek, so that playing can be taken up again after it.
    const bool wasPlaying = m_music->playing();
    if (!m_music->seek(frame))
        return false;
    if (wasPlaying)
        m_music->play();
    return true;
}

bool MediaDevice::record()
{
    if (!m_waveOpen)
        return false;
    if (m_capture) {
        // Record while paused goes on recording.
        if (m_paused) {
            m_paused = false;
            m_capture->resume();
        }
        return true;
    }
    // The player lets go of the file before the capture starts on the same path.
    m_music.reset();
    // Held locally until it has started, because mode() reports a recording as soon as m_capture
    // is set.
    auto capture = std::make_unique<AudioCapture>();
    if (!capture->start(m_openPath)) {
        qCWarning(lcRecorder) << "recording into" << m_openPath << "did not start";
        openRecordedForPlay();
        return false;
    }
    m_paused = false;
    m_capture = std::move(capture);
    return true;
}

bool MediaDevice::save()
{
    if (!m_waveOpen)
        return false;
    bool ok = true;
    if (m_capture) {
        // A recording that did not finish whole is not copied over the target, yet it is still
        // reopened for playing below.
        ok = m_capture->finish();
        if (!ok)
            qCWarning(lcRecorder) << "the recording in" << m_openPath << "was not written whole";
        m_capture.reset();
        m_paused = false;
    }
    m_music.reset();
    const QString target = m_fileName.isEmpty() ? m_openPath : m_fileName;
    // Absolute paths are compared, so a relative and a full spelling of one file do not lead to
    // copying it onto itself. After a copy m_openPath is unchanged, and further recording goes to
    // the file first opened.
    if (ok && QFileInfo(target).absoluteFilePath() != QFileInfo(m_openPath).absoluteFilePath()) {
        // Replaced only once the copy is whole: a failed copy leaves it as it was.
        ok = SafeFile::copy(m_openPath, target);
        if (!ok)
            qCWarning(lcRecorder) << "the recording could not be copied to" << target;
    }
    openRecordedForPlay();
    return ok;
}

bool MediaDevice::close()
{
    // Taken before the members are cleared, as mode() is derived from them; closing with nothing
    // open returns false.
    const bool wasOpen = mode() != ModeNotOpen;
    if (m_capture) {
        m_capture->finish();
        m_capture.reset();
    }
    m_music.reset();
    m_waveOpen = false;
    m_paused = false;
    m_openPath.clear();
    return wasOpen;
}

void MediaDevice::announce()
{
    const int now = mode();
    if (now == m_lastMode)
        return;
    // Stored before the signal, so a slot that gives another command meets the current mode and
    // does not repeat this change.
    m_lastMode = now;
    emit modeChanged(now);
}
