#pragma once

#include <QObject>

class MediaDevice;
class QSlider;

// Lets the learner move the playing file with the position slider Slider1
// (in milliseconds): dragging the handle and letting go, clicking beside it,
// the arrow, Page and Home/End keys and the wheel all move the file there.
// The player's ticks move the handle while the file plays, but never while
// the learner holds it.
//
// User-interface thread only; the slider and the device outlive the binder.
class SeekBinder : public QObject
{
    Q_OBJECT
public:
    SeekBinder(QSlider &slider, MediaDevice &device, QObject *parent = nullptr);

private:
    void seekToHandle();

    QSlider &m_slider;
    MediaDevice &m_device;
};
