/*
 * Puts a labelled speed box into the frame and passes its changes on to the device. The box takes
 * the device's speed before its signal is connected, so building it sends nothing back. Later
 * values are rounded to a multiple of 0.05 before setSpeed() sees them.
 */
#include "shell/SpeedBinder.h"

#include "recorder/MediaDevice.h"
#include "shell/Lindora1Controls.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

SpeedBinder::SpeedBinder(QWidget &frame, MediaDevice &device, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_label(new QLabel(QStringLiteral("速度"), &frame))
    , m_box(new QDoubleSpinBox(&frame))
{
    const QString tip = QStringLiteral("播放速度，音高不变(Playing Speed, Same Pitch)");
    m_box->setObjectName(QStringLiteral("SpeedBox"));
    m_box->setRange(0.5, 1.5);
    m_box->setSingleStep(0.05);
    m_box->setDecimals(2);
    m_box->setSuffix(QStringLiteral("×"));
    m_box->setValue(device.speed());
    // Without keyboard tracking, a half-typed number is not reported; the value arrives on Enter
    // or when focus leaves.
    m_box->setKeyboardTracking(false);
    m_box->setAccelerated(false);
    m_box->setToolTip(tip);
    m_box->setAccessibleName(QStringLiteral("播放速度(Speed)"));
    m_box->setAccessibleDescription(tip);
    m_box->setFocusPolicy(Qt::StrongFocus);
    m_box->setGeometry(twipsRect(1140, 330, 930, 330));

    if (auto *edit = m_box->findChild<QLineEdit *>())
        edit->setAccessibleName(m_box->accessibleName());
    m_label->setObjectName(QStringLiteral("SpeedLabel"));
    m_label->setAccessibleName(QStringLiteral("速度(Speed)"));
    m_label->setToolTip(tip);
    m_label->setBuddy(m_box);
    m_label->adjustSize();
    m_label->move(m_box->x() - m_label->width() - 3, m_box->y() + (m_box->height() - m_label->height()) / 2);
    m_label->show();
    m_box->show();

    connect(m_box, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        // Steps of 5 %, whatever was typed.
        const double stepped = std::round(value * 20) / 20;
        // Typing 0.83 gives 16.6, rounded to 17, so 0.85. setValue() then runs this handler again
        // with 0.85, and that inner call reaches the device.
        if (stepped != value) {
            m_box->setValue(stepped);
            return;
        }
        m_device.setSpeed(stepped);
    });
}
