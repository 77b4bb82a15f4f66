#include "shell/RecorderBinder.h"

#include "speech/SpeechControl.h"

#include "shell/Lindora1Controls.h"

#include "base/Lindora11.h"
#include "base/TextArea.h"
#include "recorder/MediaDevice.h"
#include "recorder/Repeater.h"
#include "shell/FileDialogsQt.h"
#include "shell/TransportBar.h"
#include "speech/ReadingEngine.h"
#include "translation/TranslationRun.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QTime>
#include <QTimer>
#include <QToolButton>

namespace {
// A loudspeaker with sound waves; the two pictures differ in the waves, so
// the icon seems to pulse while speech is heard.
QIcon drawIcon(int picture)
{
    return drawnIcon([picture](QPainter &p, qreal s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 96, 64));
        QPolygonF speaker;
        speaker << QPointF(6 * s, 24 * s) << QPointF(18 * s, 24 * s) << QPointF(32 * s, 10 * s)
                << QPointF(32 * s, 54 * s) << QPointF(18 * s, 40 * s) << QPointF(6 * s, 40 * s);
        p.drawPolygon(speaker);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(picture == 0 ? QColor(0, 150, 90) : QColor(230, 120, 0), 5 * s, Qt::SolidLine, Qt::RoundCap));
        const int waves = picture == 0 ? 1 : 2;
        for (int i = 0; i < waves; ++i) {
            const qreal r = (14 + 12 * i) * s;
            p.drawArc(QRectF(32 * s - r, 32 * s - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
        }
    });
}
} // namespace

RecorderBinder::RecorderBinder(const Parts &parts)
    : m_window(parts.window)
    , m_titleLines(*parts.titleLines)
    , m_reading(*parts.reading)
    , m_translation(*parts.translation)
    , m_device(std::make_unique<MediaDevice>(parts.audio))
    , m_bar(parts.MMControl1)
    , m_list(parts.List1)
    , m_slider(parts.Slider1)
    , m_speech(parts.speech)
    , m_progress(parts.ProgressBar1)
    , m_lamp(parts.Shape3)
    , m_rec(parts.Label7)
    , m_options(parts.options)
    , m_listMenu(parts.delfile)
    , m_edit(parts.RichTextBox1)
    , m_readArea(parts.readArea)
    , m_timer3(parts.Timer3)
    , m_timer4(parts.Timer4)
    , m_timer7(parts.Timer7)
    , m_timer8(parts.Timer8)
{
    nameControls(parts);
    FileDialogs *dialogs = parts.dialogs;
    if (!dialogs) {
        m_ownDialogs = std::make_unique<FileDialogsQt>(m_window, QStringLiteral("CommonDialog2"));
        dialogs = m_ownDialogs.get();
    }
    m_repeater = std::make_unique<Repeater>(*m_device, *parts.fields, parts.speech, *parts.folders, *dialogs,
                                            m_timer4, m_timer8, static_cast<RepeaterHost &>(*this));

    using B = TransportBar::Button;
    auto onClick = [this](QAbstractButton *button, void (Repeater::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (m_repeater.get()->*handler)(); });
    };
    onClick(m_bar->button(B::Prev), &Repeater::Prev);
    onClick(m_bar->button(B::Play), &Repeater::Play);
    onClick(m_bar->button(B::Pause), &Repeater::Pause);
    onClick(m_bar->button(B::Stop), &Repeater::Stop);
    onClick(m_bar->button(B::Record), &Repeater::Record);
    onClick(parts.Image4, &Repeater::AddFile);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { m_repeater->ReadyPlayer(); });
    connect(parts.dellist, &QAction::triggered, this,
            [this] { m_repeater->RemoveEntry(); });
    m_list->viewport()->installEventFilter(this);

    // The Pause button shows the paused state, however it was reached.
    connect(m_device.get(), &MediaDevice::modeChanged, this,
            [this](int mode) { m_bar->setPaused(mode == MediaDevice::ModePaused); });
    connect(m_bar->button(B::Pause), &QAbstractButton::clicked, this,
            [this] { m_bar->setPaused(m_device->mode() == MediaDevice::ModePaused); });
    connect(m_device.get(), &MediaDevice::refreshed, m_bar, qOverload<>(&QWidget::update));
}

void RecorderBinder::nameControls(const Parts &parts)
{
    // Screen readers and desktop automation find each control of the
    // recorder frame by name: its caption, or its tooltip where the caption
    // is a picture or a symbol.
    auto name = [](QWidget *w, const QString &accessible = {}) {
        w->setAccessibleName(accessible.isEmpty() ? w->toolTip() : accessible);
    };
    name(parts.Frame1, QStringLiteral("录 音 与 音 乐  .wav.mid.mp3"));
    name(parts.Image4);
    name(parts.List1);
    name(parts.Slider1, QStringLiteral("播放位置(Position)"));
    name(parts.Shape3, QStringLiteral("状态灯(Status Lamp)"));
    name(parts.Label7, QStringLiteral("REC."));
    name(parts.Label9, QStringLiteral("播放模式"));
    for (QRadioButton *option : parts.options)
        name(option);
    // The three narrow play-mode options keep each symbol beside its own
    // circle, so that none reads as belonging to its neighbour.
    for (QRadioButton *option : m_options)
        option->setStyleSheet(QStringLiteral("QRadioButton { spacing: 1px; }"));
}

RecorderBinder::~RecorderBinder()
{
    shutdown();
}

void RecorderBinder::load()
{
    m_repeater->load();
}

void RecorderBinder::startTicks()
{
    // Takes left by a copy that ended without saving them are offered once
    // the window is up.
    QTimer::singleShot(0, this, [this] {
        if (!m_shutDown)
            m_repeater->offerLeftTakes();
    });
    // The player watch sleeps while it has nothing to watch, when the speech
    // control tells when it starts speaking; speech, the device, the progress
    // bar and the slider wake it, and it ticks again one interval later.
    const bool speechTells = !m_speech || m_speech->setSpeakListener([this] { wakePlayerWatch(); });
    connect(m_timer3, &QTimer::timeout, this, [this, speechTells] {
        m_repeater->PlayerTick();
        if (speechTells && m_repeater->watchIsIdle())
            m_timer3->stop();
    });
    connect(m_device.get(), &MediaDevice::modeChanged, this, &RecorderBinder::wakePlayerWatch);
    connect(m_progress, &QProgressBar::valueChanged, this, &RecorderBinder::wakePlayerWatch);
    connect(m_slider, &QAbstractSlider::valueChanged, this, &RecorderBinder::wakePlayerWatch);
    connect(m_slider, &QAbstractSlider::rangeChanged, this, &RecorderBinder::wakePlayerWatch);
    connect(m_timer4, &QTimer::timeout, this, [this] { m_repeater->IconTick(); });
    connect(m_timer8, &QTimer::timeout, this, [this] { m_repeater->LampTick(); });
    // The title rotation. Timer7 ticks first 70 ms after the start; from
    // then on it sleeps until the next second in which the caption can
    // change. Within such a second, whatever else woke the program (a
    // document opened, a file played, a translation started) is followed up
    // before the program sleeps again, as a tick every 70 ms would.
    m_timer7->setTimerType(Qt::PreciseTimer);
    connect(m_timer7, &QTimer::timeout, this, [this] {
        titleTick();
        m_timer7->start(msToNextTitleChange(QTime::currentTime()));
        if (m_titleFollowsEvents)
            return;
        m_titleFollowsEvents = true;
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (titleChangesIn(QTime::currentTime().second()))
                titleTick();
        });
    });
}

void RecorderBinder::wakePlayerWatch()
{
    if (!m_shutDown && !m_timer3->isActive())
        m_timer3->start();
}

void RecorderBinder::titleTick()
{
    TitleTick(QTime::currentTime().second(), m_titleLines, static_cast<TitleHost &>(*this));
}

void RecorderBinder::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    if (m_speech)
        m_speech->setSpeakListener({});
    m_repeater->shutdown();
}

void RecorderBinder::mediaCommand(const QString &command)
{
    m_repeater->endTake();
    m_device->setCommand(command);
}

bool RecorderBinder::mayClose()
{
    if (!m_repeater->hasUnsavedTake())
        return true;
    QMessageBox box(QMessageBox::Question, Lindora11::programTitle(),
                    QStringLiteral("录音还没有保存。要保存吗？\n\n(The recording has not been saved. Save it?)"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_window);
    box.setObjectName(UnsavedTakeBoxName);
    box.setAccessibleName(Lindora11::programTitle());
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存(Save)"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("不保存(Discard)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消(Cancel)"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // A save dialog cancelled keeps the window open with the take.
        return m_repeater->saveTake();
    case QMessageBox::Discard:
        m_repeater->discardTake();
        return true;
    default:
        return false;
    }
}

QIcon RecorderBinder::iconPicture(int picture)
{
    static const QIcon pictures[2] = {drawIcon(0), drawIcon(1)};
    return pictures[picture == 1 ? 1 : 0];
}

bool RecorderBinder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::RightButton && m_repeater->listMenuAllowed())
            m_listMenu->popup(press->globalPosition().toPoint());
    }
    return QObject::eventFilter(watched, event);
}

PlayMode RecorderBinder::playMode() const
{
    if (m_options[0]->isChecked())
        return PlayMode::Sequence;
    if (m_options[1]->isChecked())
        return PlayMode::Repeat;
    return PlayMode::Once;
}

void RecorderBinder::selectPlayMode(PlayMode mode)
{
    m_options[mode == PlayMode::Sequence ? 0 : mode == PlayMode::Repeat ? 1 : 2]->setChecked(true);
}

void RecorderBinder::setPlayModesEnabled(bool enabled)
{
    for (QRadioButton *option : m_options)
        option->setEnabled(enabled);
}

int RecorderBinder::listCount() const
{
    return m_list->count();
}

int RecorderBinder::listIndex() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item && item->isSelected() ? m_list->row(item) : -1;
}

void RecorderBinder::setListIndex(int index)
{
    if (index >= 0 && index < m_list->count()) {
        m_list->setCurrentRow(index);
    } else {
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
    }
}

QString RecorderBinder::listItem(int index) const
{
    const QListWidgetItem *item = m_list->item(index);
    return item ? item->text() : QString();
}

void RecorderBinder::appendListItem(const QString &path)
{
    m_list->addItem(path);
}

void RecorderBinder::removeListItem(int index)
{
    delete m_list->takeItem(index);
    // As with a list box, nothing is selected after a removal.
    setListIndex(-1);
}

void RecorderBinder::refreshList()
{
    if (QListWidgetItem *item = m_list->currentItem())
        m_list->scrollToItem(item);
    m_list->viewport()->update();
}

int RecorderBinder::sliderValue() const
{
    return m_slider->value();
}

int RecorderBinder::sliderMax() const
{
    return m_slider->maximum();
}

void RecorderBinder::setSliderMax(int value)
{
    m_slider->setMaximum(value);
}

void RecorderBinder::setSliderMin(int value)
{
    m_slider->setMinimum(value);
}

void RecorderBinder::setSliderValue(int value)
{
    // The handle the learner holds stays under the pointer.
    if (m_slider->isSliderDown())
        return;
    m_slider->setValue(value);
}

// A range with no width (maximum not above minimum) is refused and the bar
// keeps its range: Qt would show it as a busy bar, animated without end, which
// keeps the idle program painting.
void RecorderBinder::setProgressMax(int value)
{
    if (value > m_progress->minimum())
        m_progress->setMaximum(value);
}

void RecorderBinder::setProgressMin(int value)
{
    if (value < m_progress->maximum())
        m_progress->setMinimum(value);
}

void RecorderBinder::setProgressValue(int value)
{
    m_progress->setValue(qBound(m_progress->minimum(), value, m_progress->maximum()));
}

void RecorderBinder::setLampLit(bool lit)
{
    if (m_lamp->property("FillStyle").toInt() == int(lit))
        return;
    m_lamp->setProperty("FillStyle", lit ? 1 : 0);
    m_lamp->update();
}

void RecorderBinder::setLampColour(LampColour colour)
{
    const QColor wanted = colour == LampColour::Green ? QColor(0, 255, 0) : QColor(255, 0, 0);
    if (m_lamp->property("BackColor").value<QColor>() == wanted)
        return;
    m_lamp->setProperty("BackColor", wanted);
    m_lamp->update();
}

void RecorderBinder::setRecLabelVisible(bool visible)
{
    m_rec->setVisible(visible);
}

void RecorderBinder::setWindowIconPicture(int picture)
{
    m_window->setWindowIcon(iconPicture(picture));
}

void RecorderBinder::haltReading()
{
    m_reading.HaltReading();
}

void RecorderBinder::stopAll()
{
    m_reading.StopAll();
}

void RecorderBinder::yieldToEvents()
{
    QCoreApplication::processEvents();
}

void RecorderBinder::showSaveFailure(const QString &target, const QString &kept)
{
    QMessageBox box(QMessageBox::Warning, Lindora11::programTitle(),
                    QStringLiteral("录音未能保存为：\n%1\n\n录音仍在：\n%2\n（下次录音时会被覆盖）\n\n"
                                   "(The recording could not be saved under that name. It is still in the file "
                                   "above until the next recording.)")
                        .arg(target, kept),
                    QMessageBox::Ok, m_window);
    box.setObjectName(QStringLiteral("RecordSaveFailure"));
    box.exec();
}

void RecorderBinder::showRecordFailure()
{
    QMessageBox box(QMessageBox::Warning, Lindora11::programTitle(),
                    QStringLiteral("无法录音：没有找到可用的录音设备（麦克风）。\n\n"
                                   "(Cannot record: no sound input device could be opened.)"),
                    QMessageBox::Ok, m_window);
    box.setObjectName(QStringLiteral("RecordStartFailure"));
    box.exec();
}

void RecorderBinder::showUnplayable(const QStringList &paths)
{
    // As the notice of missing data does: in the read area, without a dialog
    // that would hold up a sequence.
    m_readArea->setText(Repeater::unplayableNotice(paths));
}

void RecorderBinder::showRecordFolderFailure(const QString &message)
{
    QMessageBox box(QMessageBox::Warning, Lindora11::programTitle(), message, QMessageBox::Ok, m_window);
    box.setObjectName(QStringLiteral("RecordFolderFailure"));
    box.exec();
}

void RecorderBinder::showTakeKept(const QString &path)
{
    QMessageBox box(QMessageBox::Information, Lindora11::programTitle(),
                    QStringLiteral("上次未保存的录音已保存为：\n%1\n\n(The recording left from last time was kept "
                                   "under this name.)")
                        .arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Ok, m_window);
    box.setObjectName(QStringLiteral("RecordKept"));
    box.exec();
}

QString RecorderBinder::caption() const
{
    return m_window->windowTitle();
}

void RecorderBinder::setCaption(const QString &caption)
{
    m_window->setWindowTitle(caption);
}

bool RecorderBinder::translationRunning() const
{
    return m_translation.isRunning();
}

void RecorderBinder::setEditAreaVisible(bool visible)
{
    if (m_edit->isHidden() == visible)
        m_edit->setVisible(visible);
}

QString RecorderBinder::mediaFileName() const
{
    return m_device->fileName();
}
