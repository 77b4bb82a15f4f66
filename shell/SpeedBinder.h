#pragma once

#include <QObject>

class MediaDevice;
class QDoubleSpinBox;
class QLabel;
class QWidget;

// The repeater's playing speed: a small box in the recorder frame, beside the
// add-file picture, showing the speed as "0.75×" (50 % to 150 % in steps of
// 5 %). Arrows, the wheel or typing change it; each change reaches the
// playing file at once, at the same pitch, and stays for the files after it.
//
// User-interface thread only; the frame and the device outlive the binder.
class SpeedBinder : public QObject
{
    Q_OBJECT
public:
    SpeedBinder(QWidget &frame, MediaDevice &device, QObject *parent = nullptr);

    QDoubleSpinBox *box() const { return m_box; }

private:
    MediaDevice &m_device;
    QLabel *m_label;
    QDoubleSpinBox *m_box;
};
