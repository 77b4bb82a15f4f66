/*
 * Draws the A and B marks as a transparent layer over a slider. setMarks stores the two times and
 * shows or hides the layer; painting asks the slider's style where each time lies, so the marks
 * line up with the handle. The layer follows the slider's size, style and range, and leaves the
 * mouse to it.
 */
#include "shell/SliderMarks.h"

#include <QEvent>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

QString seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000, 'f', 2) + QStringLiteral(" s");
}

} // namespace

SliderMarks::SliderMarks(QSlider &slider)
    : QWidget(&slider)
    , m_slider(slider)
{
    setObjectName(QStringLiteral("SliderMarks"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(slider.rect());
    slider.installEventFilter(this);
    connect(&slider, &QAbstractSlider::rangeChanged, this, qOverload<>(&QWidget::update));
    hide();
}

// Puts the marks into words for assistive tools, which cannot read the painting; a mark that is
// not set is left out, and with neither set the text is empty.
QString SliderMarks::describe(qint64 aMs, qint64 bMs)
{
    if (aMs < 0 && bMs < 0)
        return {};
    QStringList parts;
    if (aMs >= 0)
        parts << QStringLiteral("A 点 ") + seconds(aMs);
    if (bMs >= 0)
        parts << QStringLiteral("B 点 ") + seconds(bMs);
    return parts.join(QStringLiteral("，")) + QStringLiteral("(A–B marks)");
}

void SliderMarks::setMarks(qint64 aMs, qint64 bMs)
{
    m_a = aMs;
    m_b = bMs;
    m_slider.setAccessibleDescription(describe(aMs, bMs));
    setVisible(aMs >= 0 || bMs >= 0);
    raise();
    update();
}

// Finds where the handle's centre would be at this value. That centre travels the groove's width
// less one handle: with a groove of 210 at x 0, a handle of 10 and a range of 0 to 1000, value 500
// gives 5 + 100 = 105. Values outside the range land on its ends.
int SliderMarks::pixelAt(qint64 value) const
{
    QStyleOptionSlider opt;
    opt.initFrom(&m_slider);
    opt.orientation = m_slider.orientation();
    opt.minimum = m_slider.minimum();
    opt.maximum = m_slider.maximum();
    opt.sliderPosition = m_slider.sliderPosition();
    opt.sliderValue = m_slider.value();
    opt.upsideDown = m_slider.invertedAppearance();
    opt.tickPosition = m_slider.tickPosition();
    opt.subControls = QStyle::SC_All;
    const QRect groove = m_slider.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, &m_slider);
    const QRect handle = m_slider.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &m_slider);
    const int span = groove.width() - handle.width();
    const int v = int(std::clamp<qint64>(value, opt.minimum, opt.maximum));
    return groove.x() + handle.width() / 2
        + QStyle::sliderPositionFromValue(opt.minimum, opt.maximum, v, std::max(0, span), opt.upsideDown);
}

void SliderMarks::paintEvent(QPaintEvent *)
{
    // An empty range, as before a length is known, has no place for a mark.
    if (m_slider.maximum() <= m_slider.minimum())
        return;
    QPainter p(this);
    const int top = 1, bottom = height() - 2;
    const QColor aColour(0, 150, 60), bColour(210, 30, 30);
    const int a = m_a >= 0 ? pixelAt(m_a) : -1;
    const int b = m_b >= 0 ? pixelAt(m_b) : -1;
    // Shading needs both marks, with B to the right of A.
    if (a >= 0 && b > a) {
        QColor shade(255, 190, 0);
        shade.setAlpha(90);
        p.fillRect(QRect(QPoint(a, top + 2), QPoint(b, bottom - 2)), shade);
    }
    auto tick = [&](int x, const QColor &colour, const QString &letter) {
        p.fillRect(QRect(x - 1, top, 3, bottom - top + 1), colour);
        QFont f = font();
        f.setPixelSize(std::max(8, height() / 2));
        f.setBold(true);
        p.setFont(f);
        p.setPen(colour);
        p.drawText(QRect(x + 3, top, 16, bottom - top), Qt::AlignLeft | Qt::AlignTop, letter);
    };
    if (a >= 0)
        tick(a, aColour, QStringLiteral("A"));
    if (b >= 0)
        tick(b, bColour, QStringLiteral("B"));
}

bool SliderMarks::eventFilter(QObject *watched, QEvent *event)
{
    // A new style can move the groove even when the size stays the same.
    if (watched == &m_slider && (event->type() == QEvent::Resize || event->type() == QEvent::StyleChange)) {
        setGeometry(m_slider.rect());
        update();
    }
    return QWidget::eventFilter(watched, event);
}
