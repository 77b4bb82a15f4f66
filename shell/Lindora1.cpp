/*
 * Runs the main window: it builds the controls, joins them to the objects that do the work, takes
 * the program through its start, and closes everything down. The constructor calls bindHandlers,
 * which creates the engines and binders in the order they depend on each other; load then fills in
 * folders, recorder, glossary and speech. After that, clicks and timers go straight to the
 * engines, while mouse, key and tooltip events of the text areas and the splitter come through
 * eventFilter. The reading and pointing engines call back through two privately inherited host
 * interfaces. m_places holds the current layout, and m_shutDown marks the end.
 */
#include "shell/Lindora1.h"

#include "shell/DictationBinder.h"
#include "shell/DocumentBinder.h"
#include "shell/PracticeButtons.h"
#include "shell/EditAreaMenu.h"
#include "shell/LessonCueBinder.h"
#include "shell/LineAudioBinder.h"
#include "recorder/Repeater.h"
#include "speech/FliteSpeech.h"
#include "shell/WordBookBinder.h"
#include "ui/Fonts.h"
#include "shell/Form1.h"
#include "shell/Lindora1Controls.h"
#include "shell/LevelBinder.h"
#include "shell/Main.h"
#include "shell/StartPhases.h"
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
#include "shell/WordFollowBinder.h"
#include "shell/TransportBar.h"
#include "ui/Command.h"
#include "speech/SpeechControl.h"
#include "speech/TypingEcho.h"
#include "words/GlossaryMaster.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

Lindora1::Lindora1(Lindora11 &module, Lindora1Services services, QWidget *parent)
    : QWidget(parent)
    , m_module(module)
    , m_services(std::move(services))
    , m_c(buildLindora1Controls(this))
    , m_editArea(m_c.RichTextBox1)
    , m_readArea(m_c.Text6)
{
    markStartPhase("controls built");
    setObjectName(QStringLiteral("Lindora1"));
    setWindowIcon(programIcon());
    // At 15 twips a pixel, the scale used in resizeEvent, this is 881 by 595 pixels.
    resize(twipsToPixels(13215), twipsToPixels(8925));
    bindHandlers();
}

Lindora1::~Lindora1()
{
    // Does nothing after a normal close, which has already set m_shutDown. It matters when the
    // window is deleted without a close event. Binders that are children of the window are deleted
    // later still, by the QWidget destructor, when the members of this class are gone.
    shutdown();
}

DocumentCommands &Lindora1::documents()
{
    return m_documents->commands();
}

// The order of creation is a chain: m_reading goes into the translation, recorder and document
// binders, the translation's run into the recorder and document binders, and the recorder's device
// into the speed, seek and lesson cue binders. Moving a block up can hand out a null pointer.
void Lindora1::bindHandlers()
{
    const Lindora1Controls &c = m_c;
    SpeechControl *speech = m_services.TextToSpeech1;
    // The cast is needed because ReadingHost is a private base: the conversion is allowed inside
    // this class, but not inside make_unique. The same holds for PointingHost below.
    m_reading = std::make_unique<ReadingEngine>(m_fields, m_editArea, m_readArea, speech, c.Timer5, c.Timer6,
                                                static_cast<ReadingHost &>(*this));
    m_pointing =
        std::make_unique<PointAndTranslate>(speech, m_dictionary, m_glossary, static_cast<PointingHost &>(*this));
    // Looks up m_recorder when called, not now. The translation binder receives this command
    // before the recorder exists, so it can't be run until the recorder has been made.
    auto mediaCommand = [this](const QString &command) { this->mediaCommand(command); };
    m_translation = std::make_unique<TranslationBinder>(TranslationBinder::Parts{
        this, c.Command8, c.RichTextBox1, c.ProgressBar1, c.Timer9, m_reading.get(), &m_fields, &m_editArea,
        &m_readArea, &m_RichTextBox2, speech, &m_dictionary, &m_glossary, mediaCommand});
    // Points into the object m_translation owns, so m_translation must not be replaced while the
    // binders given this pointer are in use.
    const TranslationRun *run = &m_translation->run();
    using Mode = ReadingEngine::Mode;
    auto onClick = [this](QAbstractButton *button, auto handler) {
        connect(button, &QAbstractButton::clicked, this, handler);
    };
    m_recorder = std::make_unique<RecorderBinder>(RecorderBinder::Parts{this,
                                                                        c.MMControl1,
                                                                        c.List1,
                                                                        c.Image4,
                                                                        c.delfile,
                                                                        c.dellist,
                                                                        c.Slider1,
                                                                        c.ProgressBar1,
                                                                        c.Shape3,
                                                                        c.Label7,
                                                                        c.Label9,
                                                                        c.Frame1,
                                                                        {c.Option1, c.Option2, c.Option3},
                                                                        c.RichTextBox1,
                                                                        c.Timer3,
                                                                        c.Timer4,
                                                                        c.Timer7,
                                                                        c.Timer8,
                                                                        m_services.audio,
                                                                        speech,
                                                                        &m_fields,
                                                                        &m_services.folders,
                                                                        &m_module.TitleLines,
                                                                        m_reading.get(),
                                                                        run,
                                                                        m_services.recorderDialogs,
                                                                        &m_readArea});
    // These two are kept in no member; the window owns them as their parent. They come after
    // m_recorder because they take its device.
    new SpeedBinder(*c.Frame1, m_recorder->device(), this);
    new SeekBinder(*c.Slider1, m_recorder->device(), this);
    bindLessonCues();
    onClick(c.Command1, [this] { m_reading->StartReading(Mode::Once); });
    onClick(c.Command2, [this] { m_reading->StartReading(Mode::Repeat); });
    onClick(c.Command4, [this] { m_reading->StopAll(); });
    onClick(c.Command6, [this] { m_reading->ClearAreas(); });
    // Option4 stands for speaker 1 and is also the button femaleSelected reads, so the two must be
    // changed together.
    onClick(c.Option4, [this] { speakerChosen(1); });
    onClick(c.Option5, [this] { speakerChosen(2); });
    // Each timer repeats the step of one mode: Timer5 for a single reading, Timer6 for a repeated
    // one. The mode here must match the one StartReading was given.
    connect(c.Timer5, &QTimer::timeout, this, [this] { m_reading->ReadStep(Mode::Once); });
    connect(c.Timer6, &QTimer::timeout, this, [this] { m_reading->ReadStep(Mode::Repeat); });
    connect(c.HScroll1, &QScrollBar::valueChanged, this, &Lindora1::speedChanged);
    bindAppearanceCommands(
        AppearanceParts{this,
                        c.FormColor,
                        c.type,
                        {c.Command1, c.Command2, c.Command3, c.Command4, c.Command5, c.Command6, c.Command8},
                        {c.Frame1, c.Option1, c.Option2, c.Option3}},
        m_services.ShowColor);
    m_documents = new DocumentBinder(DocumentBinder::Parts{
        this, c.Command5, c.Command3, c.Label2, c.Option3, c.ProgressBar1, c.RichTextBox1, c.Text6, run,
        m_reading.get(), mediaCommand, m_services.documentDialogs,
        DocumentCommands::Parts{speech, &m_fields, &m_editArea, &m_RichTextBox2, &m_module.TitleLines, c.Timer4,
                                c.Timer5, c.Timer6, m_services.folders.textfileDir()}});
    m_wordFollow =
        std::make_unique<WordFollowBinder>(speech, *m_reading, m_editArea, m_readArea, c.RichTextBox1, c.cotrol);

    // Key presses and mouse releases of the text areas, and the splitter's drag.
    m_c.RichTextBox1->installEventFilter(this);
    // Mouse and tooltip events of a scrolling text box arrive at its viewport and key presses at
    // the box itself, so both are filtered. Mouse tracking makes moves arrive with no button held,
    // which pointing at a word relies on.
    m_c.RichTextBox1->viewport()->installEventFilter(this);
    m_c.RichTextBox1->viewport()->setMouseTracking(true);
    keepCaretSteadyInLongLines(m_c.RichTextBox1);
    m_c.Text6->viewport()->installEventFilter(this);
    m_c.Image7->installEventFilter(this);

    m_skin = new SkinCommands(SkinCommands::Parts{this, c.showAnimation, c.Command9, c.Image1, c.Image3}, m_module,
                              m_services.folders.helpPage(), m_services.launcher);
    // The data file is asked for through a function because load sets it on m_dictionary only
    // later; a path read here would be too early.
    new LevelBinder(
        LevelBinder::buildControls(this), c.RichTextBox1, c.Text6, [this] { return m_dictionary.dataFile(); }, this);
    // Comes after bindLessonCues and the making of m_pointing, since it passes both on.
    bindPractice();
}

// A lesson file's title in the play list, and its sentences for ← →, the
// shadowing window and dictation.
void Lindora1::bindLessonCues()
{
    const Lindora1Controls &c = m_c;
    LessonCueParts cues;
    cues.playList = c.List1;
    cues.slider = c.Slider1;
    cues.keyWidgets = {c.List1, c.Slider1, c.MMControl1};
    using B = TransportBar::Button;
    for (B b : {B::Prev, B::Play, B::Pause, B::Stop, B::Record})
        cues.keyWidgets << c.MMControl1->button(b);
    // Taken from the recorder, so m_recorder must exist before this method runs.
    cues.device = &m_recorder->device();
    cues.audio = m_services.audio;
    m_lessonCues = new LessonCueBinder(std::move(cues), this);
}

// The shadowing window, hidden until the learner opens it from the position
// slider's menu, which it adds. Made once the window is in view, before any
// input reaches it.
void Lindora1::makeShadowingWindow()
{
    // Needs m_lessonCues from bindHandlers and the work folders that load creates beforehand. A
    // take made in the shadowing window reaches the play list through the repeater's AddMadeFile.
    auto *shadowing = new ShadowingPanel(
        m_recorder->device(), m_services.audio, *m_c.Slider1,
        ShadowingPanel::Keeping{m_services.folders.musicDir(), m_services.folders.userDataDir(),
                                [this](const QString &take) { m_recorder->repeater().AddMadeFile(take); }},
        this);
    m_lessonCues->setShadowing(shadowing);
}

// The word book, dictation and lesson lines made into repeater audio, with
// the edit area's context menu they share.
void Lindora1::bindPractice()
{
    const Lindora1Controls &c = m_c;
    // One menu object is shared by the word book, dictation and line audio binders, so their
    // entries meet in the same context menu.
    auto *menu = new EditAreaMenu(c.RichTextBox1, m_editArea, this);
    WordBookParts words;
    words.window = this;
    words.edit = c.RichTextBox1;
    words.editArea = &m_editArea;
    words.pointing = m_pointing.get();
    words.menu = menu;
    // Asked at the time of use, so the word book gets the name of the file in the dialog at that
    // moment, not the one at startup.
    words.lesson = [this] { return documents().CommonDialog1().FileName; };
    words.tell = [this](const QString &text) { m_readArea.appendText(text + QStringLiteral("\r\n")); };
    m_wordBook = new WordBookBinder(std::move(words), this);
    DictationParts dictation;
    dictation.window = this;
    dictation.editArea = &m_editArea;
    dictation.speech = m_services.TextToSpeech1;
    // Capturing c by reference is sound although c is a local name: it refers to m_c, which lives
    // as long as the window. Both lambdas read the controls when called, so a later change of
    // speed or voice counts.
    const auto speed = [&c] { return c.HScroll1->value(); };
    const auto female = [&c] { return c.Option4->isChecked(); };
    dictation.speed = speed;
    dictation.female = female;
    dictation.wordBook = m_wordBook;
    dictation.menu = menu;
    dictation.repeater = m_lessonCues;
    auto *dictate = new DictationBinder(std::move(dictation), this);
    LineAudioParts lines;
    lines.window = this;
    lines.recorderFrame = c.Frame1;
    lines.editArea = &m_editArea;
    // Null when there is no speech engine, or when the engine in use is not also a SpeechRenderer.
    lines.speech = dynamic_cast<SpeechRenderer *>(m_services.TextToSpeech1);
    lines.musicDir = m_services.folders.musicDir();
    lines.speed = speed;
    lines.female = female;
    lines.addToPlayList = [this](const QString &path) { m_recorder->repeater().AddMadeFile(path); };
    lines.menu = menu;
    new LineAudioBinder(std::move(lines), this);
    // Dictation starts from the caret or the start of the selection, read at the click.
    bindPracticeButtons(
        this, [this] { m_wordBook->showWindow(); }, [this, dictate] { dictate->start(m_editArea.selStart()); });
}

void Lindora1::speedChanged(int value)
{
    if (SpeechControl *speech = m_services.TextToSpeech1)
        speech->SetSpeed(value);
    // The zero test prevents a division by zero. A higher speed gives a shorter interval: 100
    // gives 500 ms, 200 gives 250 ms. The first interval, set in load, is worked out from 60000
    // instead.
    if (value != 0)
        m_c.Timer3->setInterval(int(RoundHalfEven(50000.0 / value)));
}

void Lindora1::speakerChosen(int speaker)
{
    SpeechControl *speech = m_services.TextToSpeech1;
    if (speech)
        speech->StopSpeaking();
    // Lets events already waiting, such as those left by the stop, be handled before the speaker
    // changes. This can run other handlers of the window in the middle of this one.
    QCoreApplication::processEvents();
    if (speech)
        speech->SetSpeaker(speaker);
}

// Watches without taking over: apart from the tooltip and the splitter's drag and release, events
// go on to their widget. Typed text is therefore echoed before the text box inserts it.
bool Lindora1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_c.RichTextBox1) {
        if (event->type() == QEvent::KeyPress) {
            // Empty for keys that produce no text, such as the arrows or Shift alone, which are
            // not echoed.
            const QString typed = static_cast<QKeyEvent *>(event)->text();
            if (!typed.isEmpty())
                TypingEcho(typed, *m_reading, m_services.TextToSpeech1);
        } else if (event->type() == QEvent::InputMethod) {
            // While an input method is still composing, the commit string is empty; only the
            // finished text is echoed, in one piece.
            const QString typed = static_cast<QInputMethodEvent *>(event)->commitString();
            if (!typed.isEmpty())
                TypingEcho(typed, *m_reading, m_services.TextToSpeech1);
        }
        return false;
    }
    if (watched == m_c.RichTextBox1->viewport() || watched == m_c.Text6->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease)
            restoreArrow();
        // A pointer resting over the edit area shows its meaning wrapped.
        if (event->type() == QEvent::ToolTip && watched == m_c.RichTextBox1->viewport()) {
            const QString tip = m_c.RichTextBox1->toolTip();
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), shownToolTip(tip),
                                   m_c.RichTextBox1->viewport());
            // Taken here, so that Qt does not go on to show the tooltip in its own unwrapped form.
            return true;
        }
        if (event->type() == QEvent::MouseMove && watched == m_c.RichTextBox1->viewport()) {
            const auto *move = static_cast<QMouseEvent *>(event);
            // Stored before mouseMove, because setEditToolTip, which the pointing object can call
            // back, places the tip at this point.
            m_pointerGlobal = move->globalPosition().toPoint();
            m_pointing->mouseMove(m_editArea, move->position().toPoint());
        }
        return false;
    }
    if (watched == m_c.Image7)
        return splitterEvent(event);
    return QWidget::eventFilter(watched, event);
}

bool Lindora1::splitterEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        // Needs the left button and no other, and places already set by applyPlaces. Before the
        // first layout there is nothing to drag from.
        if (e->buttons() != Qt::LeftButton || !m_places.Image7 || !m_places.Text6 || !m_places.RichTextBox1)
            return false;
        setCursor(Qt::SizeVerCursor);
        m_c.Image7->setCursor(Qt::SizeVerCursor);
        // The position is relative to the splitter, in pixels, and turned into twips: 4 pixels
        // below its top gives 60, 2 above it gives -30. As applyPlaces moves the splitter, the
        // next event is measured from its new place.
        const int y = int(e->position().y() * 15);
        const RightAreaPlaces dragged =
            placesForDrag(*m_places.Image7, *m_places.Text6, *m_places.RichTextBox1, y, height() * 15);
        applyPlaces(dragged);
        return true;
    }
    case QEvent::MouseButtonRelease: restoreArrow(); return true;
    default: return false;
    }
}

void Lindora1::restoreArrow()
{
    // The drag sets the resize cursor on both the window and the splitter, so both are reset.
    unsetCursor();
    m_c.Image7->unsetCursor();
}

// A child that ignores a mouse press passes it up to the window, so arriving here does not prove
// that the bare surface was clicked; childAt decides that. A right click made while another button
// is held is left to QWidget.
void Lindora1::mousePressEvent(QMouseEvent *event)
{
    // Only the bare window surface offers the panel menu, not a control on it.
    if (event->button() == Qt::RightButton && event->buttons() == Qt::RightButton
        && !childAt(event->position().toPoint())) {
        m_c.cotrol->popup(event->globalPosition().toPoint());
        return;
    }
    QWidget::mousePressEvent(event);
}

int Lindora1::speedValue() const
{
    return m_c.HScroll1->value();
}

bool Lindora1::femaleSelected() const
{
    return m_c.Option4->isChecked();
}

void Lindora1::repaintEditArea()
{
    // repaint draws at once, where update would wait for the event loop; the text is drawn on the
    // viewport, not on the box.
    m_c.RichTextBox1->viewport()->repaint();
}

void Lindora1::restoreEditArea()
{
    restoreTextBox(m_c.RichTextBox1);
}

void Lindora1::setProgressValue(int value)
{
    QProgressBar *bar = m_c.ProgressBar1;
    // QProgressBar ignores a value outside its range and would stay where it was. With a range of
    // 0 to 100, 130 is shown as 100.
    bar->setValue(qBound(bar->minimum(), value, bar->maximum()));
}

void Lindora1::showReadingFailure(const QString &message)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("错误"), message, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("ReadingFailure"));
    // Blocks until the box is closed, but events keep running meanwhile, so timers and other
    // handlers can still fire.
    box.exec();
}

void Lindora1::setEditToolTip(const QString &text, const QString &card)
{
    // The tooltip, the card and the card's text are stored together before anything is shown, as
    // shownToolTip compares them. An empty card makes the plain text appear, wrapped.
    m_c.RichTextBox1->setToolTip(text);
    m_editCard = card;
    m_editCardText = text;
    // The pointer rests over the edit area: the new text shows at once.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(m_pointerGlobal, shownToolTip(text), m_c.RichTextBox1->viewport());
}

// The comparison ties the card to the text it was made for: if the tooltip has since been changed
// in another way, the old card is not shown for it.
QString Lindora1::shownToolTip(const QString &text) const
{
    // The edit area's tooltip holds the meaning alone; the word card shown
    // for it adds a line under it.
    return !m_editCard.isEmpty() && text == m_editCardText ? m_editCard : wrappedToolTip(text);
}

void Lindora1::letEventsRun()
{
    QCoreApplication::processEvents();
}

void Lindora1::stopTranslation()
{
    // A running translation walk gives way to the reading, or to the stop
    // button: what it has translated is shown.
    m_translation->run().Stop();
}

// The steps build on each other: folders come before the recorder, and the glossary folder before
// its update and split. Events run at several points, so a handler can be called while later steps
// are still to come.
void Lindora1::load(const std::function<void()> &showWindow)
{
    SpeechControl *speech = m_services.TextToSpeech1;
    m_dictionary.setDataFile(m_services.folders.dictionaryFile());
    setWindowTitle(Lindora11::startupCaption());
    // The temporary and data folders.
    m_fields.Text11 = m_services.folders.tempDir();
    // Empty when no system directory is found. The glossary gets this folder as it is, while the
    // word book further down gets no folder at all instead of an empty one.
    m_fields.Text4 = SystemDirectory().value_or(QString());
    QCoreApplication::processEvents();
    m_c.RichTextBox1->setFont(designFont(Arial, 16, false));
    // Music and Textfile, and this copy's recording file with the template.
    m_services.folders.createWorkFolders();
    QCoreApplication::processEvents();
    m_recorder->load();
    markStartPhase("recorder");
    m_c.Image3->show();
    if (showWindow) {
        showWindow();
        // A close during showWindow has already shut the recorder down, so none of the later steps
        // may run on it.
        if (m_shutDown)
            return;
    }
    makeShadowingWindow();
    m_skin->showAnimation();
    markStartPhase("animation");
    // The glossary master is copied in on first use (and again when a newer
    // one is installed over an unchanged copy) and split into letter files.
    m_glossary.setFolder(m_fields.Text4);
    GlossaryMaster::update(m_glossary, m_services.folders.glossarySource());
    markStartPhase("glossary master");
    {
        // The block ends the progress object's life as soon as the split is done, before
        // ReadUserName can open a message box.
        Form1Progress progress;
        m_glossary.SplitGlossary(progress);
    }
    markStartPhase("glossary split");
    ReadUserName();
    if (speech) {
        // Passed on here because speedChanged hears only of changes, not of the value the scroll
        // bar starts with.
        speech->SetSpeed(m_c.HScroll1->value());
        speech->SetParameter56(220);
    }
    // Gives the rotation its starting interval: a speed of 100 makes 600 ms. It must be set before
    // startTicks.
    m_c.Timer3->setInterval(int(RoundHalfEven(60000.0 / m_c.HScroll1->value())));
    // The greeting.
    if (speech)
        speech->Speak(QStringLiteral("Thanks for your Choosing Lindora"));
    markStartPhase("greeting");
    // The player watch and the title rotation work from here on.
    m_recorder->startTicks();
    markStartPhase("ticks");
    tellMissingData(m_dictionary, m_glossary, m_fields, m_services.audio, m_readArea,
                    m_services.folders.layout == ProgramFolders::Layout::Installed);
    markStartPhase("missing data");
    m_wordBook->open(m_fields.Text4.isEmpty() ? std::nullopt : std::optional<QString>(m_fields.Text4));
    markStartPhase("word book");
}

void Lindora1::ReadUserName()
{
    // An empty function counts as no name. A name is cut at its first null character, so "ann", a
    // null and "x" give "ann"; without one it is kept whole. With no name, UserName is left as it
    // was.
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
    m_recorder->mediaCommand(command);
}

void Lindora1::closeEvent(QCloseEvent *event)
{
    // An unsaved take is asked about; when the system ends the program, it
    // stays in its file and the next start offers it.
    if (!terminateRequested() && !m_recorder->mayClose()) {
        event->ignore();
        return;
    }
    // closed is sent last, so whoever receives it finds the media device closed and the temporary
    // files dealt with.
    event->accept();
    shutdown();
    emit closed();
}

void Lindora1::shutdown()
{
    if (m_shutDown)
        return;
    // Set before the work starts, so that a second call, from the destructor or from a handler run
    // meanwhile, returns at once. load also reads it to stop early.
    m_shutDown = true;
    // The program holds no files open between handlers apart from the media
    // device, which closes here.
    m_recorder->shutdown();
    // Follows the recorder's shutdown because a file still held open by the device may refuse to
    // be deleted, as on Windows.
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
    // The layout is worked out in twips: an inner area of 881 by 595 pixels goes in as 13215 by
    // 8925.
    applyPlaces(placesForSize(width() * 15, height() * 15));
    m_c.Shape3->setProperty("FillStyle", 1);
    // Setting a dynamic property does not redraw a widget by itself, so the redraw is asked for.
    m_c.Shape3->update();
}

void Lindora1::applyPlaces(const RightAreaPlaces &places)
{
    // A place left empty (it would have a negative size) is skipped: that
    // control keeps its previous place.
    auto apply = [](const std::optional<QRect> &twips, std::optional<QRect> &kept, QWidget *w) {
        if (!twips)
            return;
        // Kept in twips, and only when the control is really moved, so m_places agrees with what
        // is on the screen. The next splitter drag starts from these values.
        kept = twips;
        w->setGeometry(twipsRect(twips->left(), twips->top(), twips->width(), twips->height()));
    };
    apply(places.Text6, m_places.Text6, m_c.Text6);
    apply(places.RichTextBox1, m_places.RichTextBox1, m_c.RichTextBox1);
    apply(places.Image7, m_places.Image7, m_c.Image7);
    apply(places.Image6, m_places.Image6, m_c.Image6);
}

void Lindora1::paintEvent(QPaintEvent *)
{
    // The double frame around the reading and text commands, and the lines
    // that group its buttons.
    QPainter p(this);
    const QRect outer = leftPanelFrame();
    p.setPen(QPen(QColor(0, 0, 128), 1));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
    // hence the -1. For a frame 100 pixels wide the lines fall on pixels 0 and 99; the inner
    // frame's fall on 3 and 96, leaving two clear pixels between them on each side.
    p.drawRect(outer.adjusted(0, 0, -1, -1));
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawRect(outer.adjusted(3, 3, -4, -4));
    // Each line is drawn as a grey line with a white one under it.
    const QList<QLine> lines = leftPanelLines(this);
    // Lines are taken in pairs, grey at the even index and white at the odd one. An unpaired last
    // line is not drawn: of five, the first four are. An empty list draws nothing.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        p.setPen(QPen(QColor(160, 160, 160), 1));
        p.drawLine(lines[i]);
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(lines[i + 1]);
    }
}
