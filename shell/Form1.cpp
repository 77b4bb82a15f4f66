/*
 * Draws the start-up progress window and drives it through a split. Form1Progress creates the
 * window on showProgress, passes steps on to it and destroys it on finishProgress, while
 * letEventsRun keeps it painting during the work.
 */
#include "shell/Form1.h"

#include "ui/Fonts.h"
#include "shell/Lindora1Controls.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

Form1::Form1(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(twipsToPixels(5190), twipsToPixels(1140));
    setFont(designFont(SongTi, 9));

    auto *label = new QLabel(QStringLiteral("《Lindora》正在进行初始工作，请稍等至完成！..."), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->move(twipsToPixels(360), twipsToPixels(240));
    label->adjustSize();

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setGeometry(twipsRect(240, 600, 4695, 255));
    m_bar->setTextVisible(false);
    m_bar->setRange(1, 27);
    m_bar->setValue(1);
}

void Form1::advance()
{
    m_bar->setValue(qMin(m_bar->value() + 1, m_bar->maximum()));
}

void Form1::finish()
{
    m_bar->setValue(m_bar->maximum());
}

void Form1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0, 0, 128));
    pen.setWidth(3);
    p.setPen(pen);
    // The 3-pixel pen is centred on its path, so an inset of 1.5 keeps the whole stroke inside the
    // window.
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
}

Form1Progress::~Form1Progress()
{
    // Closes a window still open when the split ended early; after a normal finish this does
    // nothing.
    finishProgress();
}

void Form1Progress::showProgress()
{
    if (!m_form)
        m_form = std::make_unique<Form1>();
    m_form->show();
    m_sinceEvents.start();
    QCoreApplication::processEvents();
}

void Form1Progress::advanceProgress()
{
    if (m_form)
        m_form->advance();
}

void Form1Progress::finishProgress()
{
    if (!m_form)
        return;
    m_form->finish();
    m_form->close();
    m_form.reset();
}

void Form1Progress::letEventsRun()
{
    // At most one round of events per 15 ms: a call 10 ms after the last round returns at once,
    // one after 16 ms runs them.
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < 15)
        return;
    m_sinceEvents.start();
    QCoreApplication::processEvents();
}
