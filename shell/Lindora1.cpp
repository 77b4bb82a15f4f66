#include "shell/Lindora1.h"

#include "shell/DocumentBinder.h"
#include "shell/Fonts.h"
#include "shell/Form1.h"
#include "shell/Lindora1Controls.h"
#include "shell/ToolTipText.h"
#include "shell/CaretBlink.h"
#include "shell/MissingDataNotice.h"
#include "shell/RecorderBinder.h"
#include "shell/SeekBinder.h"
#include "shell/ShadowingPanel.h"
#include "shell/SpeedBinder.h"
#include "recorder/MediaDevice.h"
#include "shell/SkinCommands.h"
#include "shell/TranslationBinder.h"
#include "speech/SpeechControl.h"
#include "speech/TypingEcho.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

namespace {
QPlainTextEdit *textBox(QWidget *form, const char *name)
{
    return form->findChild<QPlainTextEdit *>(QString::fromLatin1(name));
}
} // namespace

Lindora1::Lindora1(Lindora11 &module, Lindora1Services services, QWidget *parent)
    : QWidget(parent)
    , m_module(module)
    , m_services(std::move(services))
    , m_edit((buildLindora1Controls(this), textBox(this, "RichTextBox1")))
    , m_read(textBox(this, "Text6"))
    , m_editArea(m_edit)
    , m_readArea(m_read)
{
    setObjectName(QStringLiteral("Lindora1"));
    setWindowIcon(programIcon());
    m_speedBar = findChild<QScrollBar *>(QStringLiteral("HScroll1"));
    m_female = findChild<QAbstractButton *>(QStringLiteral("Option4"));
    m_splitter = findChild<QWidget *>(QStringLiteral("Image7"));
    m_underEdit = findChild<QWidget *>(QStringLiteral("Image6"));
    setFont(designFont(SongTi, 15.75, true));
    // Children built above keep the fonts they were given.
    resize(twipsToPixels(13215), twipsToPixels(8925));
    buildMenus();
    buildTimers();
    bindHandlers();
}

Lindora1::~Lindora1()
{
    shutdown();
}

DocumentCommands &Lindora1::documents()
{
    return m_documents->commands();
}

QTimer *Lindora1::timer(int number) const
{
    return findChild<QTimer *>(QStringLiteral("Timer%1").arg(number));
}

void Lindora1::buildMenus()
{
    auto *delfile = new QMenu(QStringLiteral("delfile"), this);
    delfile->setObjectName(QStringLiteral("delfile"));
    delfile->addAction(QStringLiteral("删除此音乐文件"))->setObjectName(QStringLiteral("dellist"));
    delfile->addAction(QStringLiteral("退出"))->setObjectName(QStringLiteral("exit"));

    auto *cotrol = new QMenu(QStringLiteral("cotrol"), this);
    cotrol->setObjectName(QStringLiteral("cotrol"));
    cotrol->addAction(QStringLiteral("设置面板颜色"))->setObjectName(QStringLiteral("FormColor"));
    cotrol->addAction(QStringLiteral("显示动画"))->setObjectName(QStringLiteral("显示动画"));
    QMenu *looks = cotrol->addMenu(QStringLiteral("设置按钮样式"));
    looks->setObjectName(QStringLiteral("ButtonColo"));
    const QStringList captions{QStringLiteral("标准按钮"), QStringLiteral("按钮 2"), QStringLiteral("按钮 3"),
                               QStringLiteral("按钮 4"), QStringLiteral("按钮 5")};
    for (int i = 0; i < captions.size(); ++i)
        looks->addAction(captions[i])->setObjectName(QStringLiteral("type%1").arg(i + 1));
}

void Lindora1::buildTimers()
{
    struct Design { int number; int intervalMs; bool running; };
    for (const Design d : {Design{3, 500, true}, Design{4, 100, false}, Design{5, 200, false}, Design{6, 500, false},
                           Design{7, 70, true}, Design{8, 400, false}, Design{9, 3, false}}) {
        auto *t = new QTimer(this);
        t->setObjectName(QStringLiteral("Timer%1").arg(d.number));
        t->setInterval(d.intervalMs);
        if (d.running)
            t->start();
    }
}

void Lindora1::bindHandlers()
{
    m_reading = std::make_unique<ReadingEngine>(m_fields, m_editArea, m_readArea, m_services.TextToSpeech1, timer(5),
                                                timer(6), static_cast<ReadingHost &>(*this));
    m_pointing = std::make_unique<PointAndTranslate>(m_services.TextToSpeech1, m_dictionary, m_glossary,
                                                     static_cast<PointingHost &>(*this));
    m_translation = std::make_unique<TranslationBinder>(*this);
    using Mode = ReadingEngine::Mode;
    auto onClick = [this](const char *name, auto handler) {
        connect(findChild<QAbstractButton *>(QString::fromLatin1(name)), &QAbstractButton::clicked, this, handler);
    };
    m_recorder = std::make_unique<RecorderBinder>(*this, m_module, m_services.recorderDialogs);
    new SpeedBinder(*findChild<QWidget *>(QStringLiteral("Frame1")), m_recorder->device(), this);
    new SeekBinder(*findChild<QSlider *>(QStringLiteral("Slider1")), m_recorder->device(), this);
    new ShadowingPanel(m_recorder->device(), m_services.audio, *findChild<QSlider *>(QStringLiteral("Slider1")), this);
    onClick("Command1", [this] { m_reading->StartReading(Mode::Once); });
    onClick("Command2", [this] { m_reading->StartReading(Mode::Repeat); });
    onClick("Command4", [this] { m_reading->StopAll(timer(9)); });
    onClick("Command6", [this] { m_reading->ClearAreas(); });
    onClick("Option4", [this] { speakerChosen(1); });
    onClick("Option5", [this] { speakerChosen(2); });
    connect(timer(5), &QTimer::timeout, this, [this] { m_reading->ReadStep(Mode::Once); });
    connect(timer(6), &QTimer::timeout, this, [this] { m_reading->ReadStep(Mode::Repeat); });
    connect(m_speedBar, &QScrollBar::valueChanged, this, &Lindora1::speedChanged);
    bindAppearanceCommands(this, m_services.ShowColor);
    m_documents = new DocumentBinder(*this, m_module.TitleLines, m_services.documentDialogs);

    // Key presses and mouse releases of the text areas, and the splitter's drag.
    m_edit->installEventFilter(this);
    m_edit->viewport()->installEventFilter(this);
    m_edit->viewport()->setMouseTracking(true);
    keepCaretSteadyInLongLines(m_edit);
    m_read->viewport()->installEventFilter(this);
    m_splitter->installEventFilter(this);

    m_skin = new SkinCommands(this, m_module, m_services.folders.programDir, m_services.launcher);
}

void Lindora1::speedChanged(int value)
{
    if (SpeechControl *speech = m_services.TextToSpeech1)
        speech->SetSpeed(value);
    if (value != 0)
        timer(3)->setInterval(int(RoundHalfEven(50000.0 / value)));
}

void Lindora1::speakerChosen(int speaker)
{
    SpeechControl *speech = m_services.TextToSpeech1;
    if (speech)
        speech->StopSpeaking();
    QCoreApplication::processEvents();
    if (speech)
        speech->SetSpeaker(speaker);
}

bool Lindora1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent *>(event)->text();
            if (!typed.isEmpty())
                TypingEcho(typed, *m_reading, m_services.TextToSpeech1);
        } else if (event->type() == QEvent::InputMethod) {
            const QString typed = static_cast<QInputMethodEvent *>(event)->commitString();
            if (!typed.isEmpty())
                TypingEcho(typed, *m_reading, m_services.TextToSpeech1);
        }
        return false;
    }
    if (watched == m_edit->viewport() || watched == m_read->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease)
            restoreArrow();
        // A pointer resting over the edit area shows its meaning wrapped.
        if (event->type() == QEvent::ToolTip && watched == m_edit->viewport()) {
            const QString tip = m_edit->toolTip();
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), wrappedToolTip(tip),
                                   m_edit->viewport());
            return true;
        }
        if (event->type() == QEvent::MouseMove && watched == m_edit->viewport()) {
            const auto *move = static_cast<QMouseEvent *>(event);
            m_pointerGlobal = move->globalPosition().toPoint();
            m_pointing->mouseMove(m_editArea, move->position().toPoint());
        }
        return false;
    }
    if (watched == m_splitter)
        return splitterEvent(event);
    return QWidget::eventFilter(watched, event);
}

bool Lindora1::splitterEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->buttons() != Qt::LeftButton || !m_places.Image7 || !m_places.Text6 || !m_places.RichTextBox1)
            return false;
        setCursor(Qt::SizeVerCursor);
        m_splitter->setCursor(Qt::SizeVerCursor);
        const int y = int(e->position().y() * 15);
        const RightAreaPlaces dragged =
            placesForDrag(*m_places.Image7, *m_places.Text6, *m_places.RichTextBox1, y, height() * 15);
        applyPlaces(dragged);
        return true;
    }
    case QEvent::MouseButtonRelease:
        restoreArrow();
        return true;
    default:
        return false;
    }
}

void Lindora1::restoreArrow()
{
    unsetCursor();
    m_splitter->unsetCursor();
}

void Lindora1::mousePressEvent(QMouseEvent *event)
{
    // Only the bare window surface offers the panel menu, not a control on it.
    if (event->button() == Qt::RightButton && event->buttons() == Qt::RightButton
        && !childAt(event->position().toPoint())) {
        findChild<QMenu *>(QStringLiteral("cotrol"))->popup(event->globalPosition().toPoint());
        return;
    }
    QWidget::mousePressEvent(event);
}

int Lindora1::speedValue() const
{
    return m_speedBar->value();
}

bool Lindora1::femaleSelected() const
{
    return m_female->isChecked();
}

void Lindora1::repaintEditArea()
{
    m_edit->viewport()->repaint();
}

void Lindora1::restoreEditArea()
{
    // Stop and a reading end a translation run here: what it has translated is shown.
    m_translation->run().writeHeldOutput();
    m_edit->setVisible(true);
    m_edit->setEnabled(true);
}

void Lindora1::setProgressValue(int value)
{
    auto *bar = findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    bar->setValue(qBound(bar->minimum(), value, bar->maximum()));
}

void Lindora1::showReadingFailure(const QString &message)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("错误"), message, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("ReadingFailure"));
    box.exec();
}

void Lindora1::setEditToolTip(const QString &text)
{
    m_edit->setToolTip(text);
    // The pointer rests over the edit area: the new text shows at once.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(m_pointerGlobal, wrappedToolTip(text), m_edit->viewport());
}

void Lindora1::letEventsRun()
{
    QCoreApplication::processEvents();
}

void Lindora1::stopTranslation()
{
    // A running translation walk gives way to the reading.
    if (timer(9)->isActive()) {
        timer(9)->stop();
        restoreEditArea();
    }
}

void Lindora1::load()
{
    SpeechControl *speech = m_services.TextToSpeech1;
    m_dictionary.setDataFile(m_services.folders.dictionaryFile());
    setWindowTitle(Lindora11::startupCaption());
    // The temporary and data folders.
    m_fields.Text11 = QDir::cleanPath(QDir::tempPath());
    m_fields.Text4 = SystemDirectory().value_or(QString());
    QCoreApplication::processEvents();
    m_edit->setFont(designFont(Arial, 16, false));
    // Music and Textfile, and the recording template.
    m_services.folders.createWorkFolders();
    WriteDemoWave(m_fields.Text11 + QStringLiteral("/domo.wav"));
    QCoreApplication::processEvents();
    m_recorder->load();
    if (auto *download = findChild<QLabel *>(QStringLiteral("Image3")))
        download->show();
    m_skin->showAnimation();
    // The glossary master is copied in on first use and split into letter files.
    m_glossary.setFolder(m_fields.Text4);
    if (!m_fields.Text4.isEmpty() && !QFile::exists(m_glossary.masterPath()))
        QFile::copy(m_services.folders.glossarySource(), m_glossary.masterPath());
    {
        Form1Progress progress;
        m_glossary.SplitGlossary(progress);
    }
    ReadUserName();
    if (speech) {
        speech->SetSpeed(m_speedBar->value());
        speech->SetParameter56(220);
    }
    timer(3)->setInterval(int(RoundHalfEven(60000.0 / m_speedBar->value())));
    // The greeting.
    if (speech)
        speech->Speak(QStringLiteral("Thanks for your Choosing Lindora"));
    // The player watch and the title rotation work from here on.
    m_recorder->startTicks();
    tellMissingData(*this);
}

void Lindora1::ReadUserName()
{
    if (const std::optional<QString> name = m_services.logonUserName ? m_services.logonUserName() : std::nullopt) {
        m_module.UserName = name->section(QChar(0), 0, 0);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, programTitle(), QStringLiteral("Not logged on"), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("NotLoggedOn"));
    box.exec();
}

void Lindora1::mediaCommand(const QString &command)
{
    m_recorder->device().setCommand(command);
}

void Lindora1::closeEvent(QCloseEvent *event)
{
    event->accept();
    shutdown();
    emit closed();
}

void Lindora1::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // The program holds no files open between handlers apart from the media
    // device, which closes here.
    m_recorder->shutdown();
    m_tempFiles.removeAll();
    // Every other window closes with the main window.
    if (m_skin)
        m_skin->closeAnimation();
}

void Lindora1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A minimised window keeps its controls where they were.
    if (isMinimized())
        return;
    applyPlaces(placesForSize(width() * 15, height() * 15));
    if (auto *lamp = findChild<QWidget *>(QStringLiteral("Shape3"))) {
        lamp->setProperty("FillStyle", 1);
        lamp->update();
    }
}

void Lindora1::applyPlaces(const RightAreaPlaces &places)
{
    // A place left empty (it would have a negative size) is skipped: that
    // control keeps its previous place.
    auto apply = [](const std::optional<QRect> &twips, std::optional<QRect> &kept, QWidget *w) {
        if (!twips)
            return;
        kept = twips;
        w->setGeometry(twipsRect(twips->left(), twips->top(), twips->width(), twips->height()));
    };
    apply(places.Text6, m_places.Text6, m_read);
    apply(places.RichTextBox1, m_places.RichTextBox1, m_edit);
    apply(places.Image7, m_places.Image7, m_splitter);
    apply(places.Image6, m_places.Image6, m_underEdit);
}

void Lindora1::paintEvent(QPaintEvent *)
{
    // The double frame around the reading and text commands, and the lines
    // that group its buttons.
    QPainter p(this);
    const QRect outer = leftPanelFrame();
    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.drawRect(outer.adjusted(0, 0, -1, -1));
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawRect(outer.adjusted(3, 3, -4, -4));
    // Each line is drawn as a grey line with a white one under it.
    const QList<QLine> lines = leftPanelLines(this);
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        p.setPen(QPen(QColor(160, 160, 160), 1));
        p.drawLine(lines[i]);
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(lines[i + 1]);
    }
}
