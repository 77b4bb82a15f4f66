#include "shell/SeekBinder.h"

#include "recorder/MediaDevice.h"

#include <QSlider>
#include <QTimer>

SeekBinder::SeekBinder(QSlider &slider, MediaDevice &device, QObject *parent)
    : QObject(parent)
    , m_slider(slider)
    , m_device(device)
{
    m_slider.setSingleStep(1000);
    m_slider.setPageStep(5000);
    m_slider.setFocusPolicy(Qt::StrongFocus);
    connect(&m_slider, &QSlider::sliderReleased, this, &SeekBinder::seekToHandle);
    // Keys, clicks beside the handle and the wheel: the action comes before
    // the handle moves, so the move is read once it has.
    connect(&m_slider, &QSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderMove)
            return; // a drag: the file moves when the handle is let go
        QTimer::singleShot(0, this, &SeekBinder::seekToHandle);
    });
}

void SeekBinder::seekToHandle()
{
    const int mode = m_device.mode();
    if (mode == MediaDevice::ModeNotOpen || mode == MediaDevice::ModeRecording)
        return;
    m_device.seek(m_slider.sliderPosition());
}
