#include "recorder/Repeater.h"

#include "base/Lindora11.h"
#include "base/StateFields.h"
#include "recorder/Log.h"
#include "recorder/MediaDevice.h"
#include "speech/SpeechControl.h"

#include <QTimer>

namespace {
// Enabling a running timer leaves its pace alone.
void enable(QTimer *timer)
{
    if (!timer->isActive())
        timer->start();
}

bool odd(const QString &field)
{
    return StateFields::number(field) % 2 != 0;
}
} // namespace

bool Repeater::playAgain(const QString &path)
{
    m_device.setFileName(path);
    const bool opened = m_device.setCommand(QStringLiteral("Open"));
    if (!opened)
        qCWarning(lcRecorder) << "cannot play" << path;
    m_device.setCommand(QStringLiteral("Play"));
    m_host.setSliderMax(int(m_device.length()));
    m_host.setSliderValue(int(m_device.position()));
    return opened;
}

bool Repeater::playNextPlayable(int from, QStringList &unplayable)
{
    for (int position = from; position < m_host.listCount(); ++position) {
        // The next entry is found by its text: with the same file listed
        // twice the first of them is taken.
        const QString next = m_host.listItem(position);
        for (int i = 0; i < m_host.listCount(); ++i) {
            if (m_host.listItem(i) == next) {
                m_host.setListIndex(i);
                break;
            }
        }
        m_host.refreshList();
        if (playAgain(selectedText()))
            return true;
        unplayable << next;
    }
    return false;
}

void Repeater::PlayerTick()
{
    // Speech heard: the tick counter, the reading progress and the icon blinker.
    if (m_speech && m_speech->IsSpeaking()) {
        enable(m_timer4);
        m_fields.Text1 = StateFields::text(StateFields::number(m_fields.Text1) + 1);
        const qint64 r = StateFields::number(m_fields.Text7);
        const qint64 n = StateFields::number(m_fields.Text8);
        m_host.setProgressMax(int(r < n ? n : n + r));
        m_host.setProgressValue(int(r));
        m_host.setProgressMin(0);
    } else {
        m_host.setProgressValue(0);
        m_timer4->stop();
        if (m_speech)
            m_speech->SetParameter56(220);
        m_fields.Text1 = StateFields::text(StateFields::number(m_fields.Text1) + 1);
    }
    if (StateFields::number(m_fields.Text1) == 100)
        m_fields.Text1 = QStringLiteral("0");

    // A recording longer than the range doubles it once the slider reaches the end.
    if (m_host.sliderValue() == m_host.sliderMax())
        m_host.setSliderMax(m_host.sliderMax() * 2);
    m_host.setSliderValue(int(m_device.position()));

    if (m_device.mode() == MediaDevice::ModeStopped) {
        m_timer8->stop();
        m_host.setLampLit(false);
        // A MIDI file is closed at its end; a wave or MP3 file goes back to
        // its start and stays open.
        if (m_device.fileName().right(3).toLower() != QStringLiteral("mid"))
            m_device.setCommand(QStringLiteral("Prev"));
        else
            m_device.setCommand(QStringLiteral("Close"));

        switch (m_host.playMode()) {
        case PlayMode::Repeat:
            m_device.setCommand(QStringLiteral("Close"));
            // A file that no longer plays (removed, changed) is told once:
            // the device stays closed and no tick tries it again.
            if (const QString path = selectedText(); !playAgain(path))
                m_host.showUnplayable({path});
            break;
        case PlayMode::Sequence:
            if (m_host.listIndex() < m_host.listCount() - 1) {
                m_device.setCommand(QStringLiteral("Close"));
                // Entries that do not play are passed over; the sequence
                // stops when none is left that plays.
                QStringList unplayable;
                playNextPlayable(m_host.listIndex() + 1, unplayable);
                if (!unplayable.isEmpty())
                    m_host.showUnplayable(unplayable);
            }
            break;
        case PlayMode::Once:
            break;
        }
    }

    m_host.setRecLabelVisible(m_device.mode() == MediaDevice::ModeRecording);
    if (m_device.mode() == MediaDevice::ModePlaying) {
        m_host.setLampColour(LampColour::Green);
        enable(m_timer8);
    }
    if (m_device.mode() == MediaDevice::ModeRecording) {
        m_host.setLampColour(LampColour::Red);
        enable(m_timer8);
    }
}

bool Repeater::watchIsIdle() const
{
    // A tick leaves the progress at 0, the speech blinker stopped, the REC.
    // label hidden and the slider at the device's position; it would change
    // the slider again only by doubling a range its value has reached.
    return (!m_speech || !m_speech->IsSpeaking()) && m_device.mode() == MediaDevice::ModeNotOpen
           && (m_host.sliderValue() != m_host.sliderMax() || m_host.sliderMax() == 0);
}

void Repeater::LampTick()
{
    const int mode = m_device.mode();
    if (mode != MediaDevice::ModePlaying && mode != MediaDevice::ModeRecording)
        return;
    m_host.setLampLit(!odd(m_fields.Text1));
}

void Repeater::IconTick()
{
    m_host.setWindowIconPicture(odd(m_fields.Text1) ? 1 : 0);
}
