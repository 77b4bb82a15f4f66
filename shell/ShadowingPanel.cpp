/*
 * Drives repeat-after-me practice on one piece of a sound file. The piece is held in milliseconds,
 * set by the A and B buttons, the slider menu or a chosen sentence, and playPiece turns it into
 * sample positions and hands it to the exercise timeline, whose signals bring back the caption and
 * the end of the exercise. Sentences come from the lesson's cues or from a worker thread, and both
 * routes end in sentencesFound, which fills the list. A recorded take sets m_takeWaiting;
 * settleTake must then agree before a new exercise starts or a window closes.
 */
#include "shell/ShadowingPanel.h"

#include "audio/AudioDecoder.h"
#include "recorder/LessonCues.h"
#include "recorder/MediaDevice.h"
#include "recorder/SentenceCache.h"
#include "recorder/ShadowingTake.h"
#include "shell/SliderMarks.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTime>

namespace {

// Gives a time with two decimals, 1234 ms as "1.23 s"; a negative time, which here means a mark
// that is not set, becomes a dash.
QString seconds(qint64 ms)
{
    return ms < 0 ? QStringLiteral("—") : QString::number(double(ms) / 1000, 'f', 2) + QStringLiteral(" s");
}

} // namespace

// Builds the controls first and fills the captions last, because showMarks and showPhase write to
// labels that must exist by then. The mark overlay is created as a child of the slider, so the
// slider deletes it and the destructor here has no need to.
ShadowingPanel::ShadowingPanel(MediaDevice &device, AudioOutput *output, QSlider &slider, Keeping keeping,
                               QWidget *parent)
    : QDialog(parent)
    , m_device(device)
    , m_slider(slider)
    , m_keeping(std::move(keeping))
    , m_timeline(output)
    , m_sliderMarks(new SliderMarks(slider))
{
    setObjectName(QStringLiteral("ShadowingPanel"));
    setWindowTitle(QStringLiteral("跟读练习(Shadowing)"));
    setAccessibleName(windowTitle());
    setModal(false);

    auto *grid = new QGridLayout(this);
    m_phase = new QLabel(this);
    m_phase->setObjectName(QStringLiteral("ShadowingPhase"));
    m_phase->setAccessibleName(QStringLiteral("练习阶段(Phase)"));
    QFont big = m_phase->font();
    big.setPointSize(big.pointSize() * 2);
    m_phase->setFont(big);
    m_phase->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_phase, 0, 0, 1, 4);

    auto *aButton = new QPushButton(QStringLiteral("A 点"), this);
    aButton->setObjectName(QStringLiteral("ShadowingSetA"));
    aButton->setToolTip(QStringLiteral("把当前播放位置设为 A 点(Set A at the Playing Position)"));
    aButton->setAccessibleName(QStringLiteral("设为 A 点(Set A)"));
    auto *bButton = new QPushButton(QStringLiteral("B 点"), this);
    bButton->setObjectName(QStringLiteral("ShadowingSetB"));
    bButton->setToolTip(QStringLiteral("把当前播放位置设为 B 点(Set B at the Playing Position)"));
    bButton->setAccessibleName(QStringLiteral("设为 B 点(Set B)"));
    m_marks = new QLabel(this);
    m_marks->setObjectName(QStringLiteral("ShadowingMarks"));
    m_marks->setAccessibleName(QStringLiteral("A–B 段(Piece)"));
    grid->addWidget(aButton, 1, 0);
    grid->addWidget(bButton, 1, 1);
    grid->addWidget(m_marks, 1, 2, 1, 2);

    auto *repeatsLabel = new QLabel(QStringLiteral("重复(&R)"), this);
    m_repeats = new QComboBox(this);
    m_repeats->setObjectName(QStringLiteral("ShadowingRepeats"));
    m_repeats->setAccessibleName(QStringLiteral("重复次数(Repeats)"));
    for (int n = 1; n <= 9; ++n)
        m_repeats->addItem(QStringLiteral("%1 遍").arg(n), n);
    // Each entry carries its count as item data, and playPiece and showPhase read the data, not
    // the text, so the captions can change freely.
    m_repeats->addItem(QStringLiteral("∞ 不停"), ExerciseTimeline::Endless);
    // Index 2 is the third entry, so the window starts with 3 passes.
    m_repeats->setCurrentIndex(2);
    repeatsLabel->setBuddy(m_repeats);
    repeatsLabel->setAccessibleName(QStringLiteral("重复(Repeats)"));
    auto *gapLabel = new QLabel(QStringLiteral("停顿(&G)"), this);
    m_gap = new QComboBox(this);
    m_gap->setObjectName(QStringLiteral("ShadowingGap"));
    m_gap->setAccessibleName(QStringLiteral("停顿 × 句长(Pause × Length)"));
    m_gap->setToolTip(QStringLiteral("每遍之后停顿，供跟读：句长的倍数(Pause after each pass, times its length)"));
    const std::pair<const char *, double> gaps[] = {{"0", 0}, {"½", 0.5}, {"1", 1}, {"1½", 1.5}, {"2", 2}};
    for (const auto &[text, factor] : gaps)
        m_gap->addItem(QString::fromUtf8(text) + QStringLiteral(" × 句长"), factor);
    // Index 2 is factor 1: the pause starts out as long as the piece.
    m_gap->setCurrentIndex(2);
    gapLabel->setBuddy(m_gap);
    gapLabel->setAccessibleName(QStringLiteral("停顿(Pause)"));
    grid->addWidget(repeatsLabel, 2, 0);
    grid->addWidget(m_repeats, 2, 1);
    grid->addWidget(gapLabel, 2, 2);
    grid->addWidget(m_gap, 2, 3);

    m_play = new QPushButton(QStringLiteral("开始(空格)"), this);
    m_play->setObjectName(QStringLiteral("ShadowingPlay"));
    m_play->setAccessibleName(QStringLiteral("开始跟读(Start)"));
    m_stop = new QPushButton(QStringLiteral("停止(Esc)"), this);
    m_stop->setObjectName(QStringLiteral("ShadowingStop"));
    m_stop->setAccessibleName(QStringLiteral("停止跟读(Stop)"));
    auto *chain = new QPushButton(QStringLiteral("跟读对比"), this);
    chain->setObjectName(QStringLiteral("ShadowingChain"));
    chain->setToolTip(QStringLiteral(
        "原句 → 你来读（录音）→ 回放你的录音 → 原句(Original, your turn recorded, your take, original)"));
    chain->setAccessibleName(QStringLiteral("跟读对比(Record and Compare)"));
    grid->addWidget(m_play, 3, 0);
    grid->addWidget(chain, 3, 1, 1, 2);
    grid->addWidget(m_stop, 3, 3);

    auto *listLabel = new QLabel(QStringLiteral("句子(&S)：点一句即练习 ← →"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ShadowingSentences"));
    m_list->setAccessibleName(QStringLiteral("句子列表(Sentences)"));
    listLabel->setBuddy(m_list);
    listLabel->setAccessibleName(QStringLiteral("句子(Sentences)"));
    grid->addWidget(listLabel, 4, 0, 1, 4);
    grid->addWidget(m_list, 5, 0, 1, 4);

    m_keep = new QPushButton(QStringLiteral("保留录音(&K)"), this);
    m_keep->setObjectName(QStringLiteral("ShadowingKeepTake"));
    m_keep->setToolTip(QStringLiteral("把你的跟读录音存入 Music 文件夹并加入播放列表(Keep your take as a recording)"));
    m_keep->setAccessibleName(QStringLiteral("保留录音(Keep the Take)"));
    m_drop = new QPushButton(QStringLiteral("不要(&D)"), this);
    m_drop->setObjectName(QStringLiteral("ShadowingDropTake"));
    m_drop->setToolTip(QStringLiteral("不保留这次跟读录音(Drop the take)"));
    m_drop->setAccessibleName(QStringLiteral("不要录音(Drop the Take)"));
    m_takeNote = new QLabel(this);
    m_takeNote->setObjectName(QStringLiteral("ShadowingTakeNote"));
    m_takeNote->setAccessibleName(QStringLiteral("跟读录音(Take)"));
    m_takeNote->setWordWrap(true);
    grid->addWidget(m_keep, 6, 0);
    grid->addWidget(m_drop, 6, 1);
    grid->addWidget(m_takeNote, 6, 2, 1, 2);
    // Both buttons stay off until showTake finds a take waiting.
    m_keep->setEnabled(false);
    m_drop->setEnabled(false);
    resize(380, 420);

    connect(aButton, &QPushButton::clicked, this, [this] { setA(m_device.position()); });
    connect(bButton, &QPushButton::clicked, this, [this] { setB(m_device.position()); });
    // The lambda keeps the button's checked flag out of playPiece, whose bool parameter chooses
    // the chain.
    connect(m_play, &QPushButton::clicked, this, [this] { playPiece(); });
    connect(chain, &QPushButton::clicked, this, [this] { playPiece(true); });
    connect(m_stop, &QPushButton::clicked, this, &ShadowingPanel::stopPiece);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { playSentence(m_list->row(item)); });
    // Enter on a row arrives as an activation, not as a click, so the keyboard needs this second
    // connection.
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { playSentence(m_list->row(item)); });
    connect(&m_timeline, &ExerciseTimeline::phaseChanged, this, &ShadowingPanel::showPhase);
    connect(&m_timeline, &ExerciseTimeline::finished, this, &ShadowingPanel::finishedExercise);
    connect(m_keep, &QPushButton::clicked, this, [this] { keepTake(); });
    connect(m_drop, &QPushButton::clicked, this, &ShadowingPanel::dropTake);
    // Another file opened or closed: the slider shows only its own marks.
    connect(&m_device, &MediaDevice::modeChanged, this, &ShadowingPanel::showMarks);
    // Lets eventFilter see the parent's Close event before the parent handles it.
    if (parent)
        parent->installEventFilter(this);
    // Row and sentence index must stay equal: clicks pass the row straight to playSentence. The
    // list is therefore rebuilt whole, which also removes the "finding" line that findSentences
    // put there.
    connect(this, &ShadowingPanel::sentencesFound, this, [this] {
        m_list->clear();
        for (std::size_t i = 0; i < m_sentences.size(); ++i) {
            // Sentence bounds are sample positions: at 44100 Hz, 66150 becomes 1500 ms and shows
            // as "1.50 s". The max keeps a rate of 0, from a file that could not be opened, from
            // dividing by zero.
            const qint64 from = m_sentences[i].start * 1000 / std::max(1, m_rate);
            const qint64 to = m_sentences[i].end * 1000 / std::max(1, m_rate);
            QString item = QStringLiteral("%1.  %2 – %3").arg(i + 1).arg(seconds(from), seconds(to));
            if (!m_sentences[i].text.isEmpty())
                item += QStringLiteral("  ") + m_sentences[i].text;
            m_list->addItem(item);
        }
    });

    // Keys anywhere in the window, ahead of its controls' own.
    auto key = [this](const QKeySequence &seq, auto action) {
        auto *shortcut = new QShortcut(seq, this);
        // The shortcut works while the focus is on this window or a control in it. Without it,
        // Space would press the focused button and the arrows would move inside the list or a
        // combo box.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::Key_Space), [this] { m_current >= 0 ? playSentence(m_current) : playPiece(); });
    // With no sentence played yet m_current is -1 and this goes to sentence 0; on the first
    // sentence it plays that one again.
    key(QKeySequence(Qt::Key_Left), [this] { playSentence(std::max(0, m_current - 1)); });
    // From -1 this also starts at sentence 0. Past the last sentence playSentence refuses the
    // index, so nothing happens.
    key(QKeySequence(Qt::Key_Right), [this] { playSentence(m_current + 1); });
    // Taking Esc here also keeps it from QDialog, which would dismiss the window instead of
    // stopping the exercise.
    key(QKeySequence(Qt::Key_Escape), [this] { stopPiece(); });

    // The slider's own menu: marks and this window, by mouse or keyboard.
    m_slider.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_slider, &QWidget::customContextMenuRequested, this, &ShadowingPanel::sliderMenu);
    showMarks();
    showPhase();
}

// The worker uses this object's cancel flag and posts to this object, so it must have ended before
// the members go. Destroying a std::thread that is still joinable would also end the program.
ShadowingPanel::~ShadowingPanel()
{
    stopFinder();
}

// Asks the worker to stop and waits for it, so the calling thread blocks until the search notices
// the flag. The flag is cleared only after the join: earlier, the old search could miss the
// request, and left set, it would cancel the next search at once.
void ShadowingPanel::stopFinder()
{
    m_cancel = true;
    if (m_finder.joinable())
        m_finder.join();
    m_cancel = false;
}

// Runs the menu on the stack and blocks in exec until it closes. The A and B actions read the
// playing position when they are chosen, not when the menu opens, so the mark falls where the file
// has got to by then.
void ShadowingPanel::sliderMenu(const QPoint &at)
{
    QMenu menu(&m_slider);
    menu.setObjectName(QStringLiteral("SliderMenu"));
    // A mark needs an open file that is not being recorded; otherwise both entries are greyed,
    // while the practice window can still be opened.
    const bool open = !m_device.fileName().isEmpty() && m_device.mode() != MediaDevice::ModeNotOpen
        && m_device.mode() != MediaDevice::ModeRecording;
    QAction *a = menu.addAction(QStringLiteral("设为 A 点(Set A)"), this, [this] { setA(m_device.position()); });
    QAction *b = menu.addAction(QStringLiteral("设为 B 点(Set B)"), this, [this] { setB(m_device.position()); });
    a->setEnabled(open);
    b->setEnabled(open);
    menu.addSeparator();
    menu.addAction(QStringLiteral("跟读练习…(Shadowing)"), this, [this] {
        findSentences();
        show();
        raise();
        activateWindow();
    });
    // The request gives the point in the slider's own coordinates, but exec wants screen
    // coordinates.
    menu.exec(m_slider.mapToGlobal(at));
}

// Opens a decoder on the device's file just to ask its sample rate and closes it again on return.
// 0 means the file could not be opened, and callers must check for it before they divide.
int ShadowingPanel::fileRate() const
{
    const std::unique_ptr<AudioDecoder> d = AudioDecoder::open(m_device.fileName(), MediaDevice::defaultSoundFont());
    return d ? d->sampleRate() : 0;
}

// When the device has moved to another file, the B set on the old one is dropped, since a time in
// one file means nothing in another. Negative times are raised to 0, because -1 stands for "not
// set".
void ShadowingPanel::setA(qint64 ms)
{
    if (m_device.fileName() != m_file) {
        m_file = m_device.fileName();
        m_bMs = -1;
    }
    m_aMs = std::max<qint64>(0, ms);
    showMarks();
}

// Mirrors setA: on a change of file it is A that is forgotten.
void ShadowingPanel::setB(qint64 ms)
{
    if (m_device.fileName() != m_file) {
        m_file = m_device.fileName();
        m_aMs = -1;
    }
    m_bMs = std::max<qint64>(0, ms);
    showMarks();
}

void ShadowingPanel::showMarks()
{
    m_marks->setText(QStringLiteral("A %1   B %2").arg(seconds(m_aMs), seconds(m_bMs)));
    m_slider.setToolTip(m_aMs >= 0 || m_bMs >= 0 ? QStringLiteral("A %1 – B %2").arg(seconds(m_aMs), seconds(m_bMs))
                                                 : QString());
    // The marks belong to their file: on another one the slider shows none.
    const bool here = !m_file.isEmpty() && m_file == m_device.fileName();
    // Two values of -1 make the overlay hide itself.
    m_sliderMarks->setMarks(here ? m_aMs : -1, here ? m_bMs : -1);
}

// Picks one of three captions: idle, a step of the chain, or a loop with its pass count, such as
// the phase name followed by "2/3". The missing-microphone note is limited to the chain, as a
// plain loop records nothing.
void ShadowingPanel::showPhase()
{
    const ExerciseTimeline::Phase phase = m_timeline.phase();
    if (phase == ExerciseTimeline::Phase::Idle) {
        m_phase->setText(m_chain && m_timeline.takeMissing()
                             ? QStringLiteral("没有录音设备，未录跟读(No microphone: no take)")
                             : QStringLiteral("—"));
        return;
    }
    if (m_chain) {
        m_phase->setText(ExerciseTimeline::phaseLabel(phase));
        return;
    }
    const int repeats = m_repeats->currentData().toInt();
    const QString of = repeats == ExerciseTimeline::Endless ? QStringLiteral("∞") : QString::number(repeats);
    m_phase->setText(
        QStringLiteral("%1  %2/%3").arg(ExerciseTimeline::phaseLabel(phase)).arg(m_timeline.pass()).arg(of));
}

// Starts the timeline on the marked piece; false means that nothing was started. With no marks
// set, the piece begins at 0 and B is handed over as -1. The waiting take is settled before the
// player is paused or any state changes, so a learner who cancels finds everything as it was.
bool ShadowingPanel::playPiece(bool chain)
{
    const QString file = m_file.isEmpty() ? m_device.fileName() : m_file;
    if (file.isEmpty())
        return false;
    // The next exercise starts without the last take: it is kept or dropped first.
    if (!settleTake())
        return false;
    if (m_rate == 0 || file != m_device.fileName())
        m_rate = fileRate();
    // Without a sample rate the marks cannot be turned into sample positions.
    if (m_rate <= 0)
        return false;
    // The repeater's player falls silent while the piece is practised.
    if (m_device.mode() == MediaDevice::ModePlaying)
        m_device.setCommand(QStringLiteral("Pause"));
    ExerciseTimeline::Settings s;
    s.path = file;
    s.soundFont = MediaDevice::defaultSoundFont();
    // Milliseconds to samples: 1500 ms at 44100 Hz gives 66150. Multiplying before dividing keeps
    // the part below a second.
    s.a = m_aMs < 0 ? 0 : m_aMs * m_rate / 1000;
    s.b = m_bMs < 0 ? -1 : m_bMs * m_rate / 1000;
    s.tempo = m_device.speed();
    s.repeats = m_repeats->currentData().toInt();
    s.gapFactor = m_gap->currentData().toDouble();
    s.chain = chain;
    // Set before start, because showPhase and finishedExercise read it when the timeline signals.
    m_chain = chain;
    const bool ok = m_timeline.start(s);
    showPhase();
    return ok;
}

void ShadowingPanel::stopPiece()
{
    m_timeline.stop();
    showPhase();
}

// Makes the sentence the current piece, then plays it. Selection and marks have already moved when
// playPiece asks about a waiting take, so they stay on the new sentence even if the learner
// cancels.
bool ShadowingPanel::playSentence(int index)
{
    if (index < 0 || index >= int(m_sentences.size()) || m_rate <= 0)
        return false;
    m_current = index;
    if (m_list->currentRow() != index)
        m_list->setCurrentRow(index);
    m_file = m_device.fileName();
    m_aMs = m_sentences[std::size_t(index)].start * 1000 / m_rate;
    // The start rounds down and the end rounds up, so the piece never cuts into the sentence. At
    // 44100 Hz, samples 100000 to 200000 become 2267 to 4536 ms, which playPiece turns back into
    // 99974 to 200037.
    m_bMs = (m_sentences[std::size_t(index)].end * 1000 + m_rate - 1) / m_rate;
    showMarks();
    return playPiece();
}

// Cues in the lesson are used at once; otherwise a worker searches and the list shows a notice
// meanwhile. A file whose search gave no sentences is searched again on the next call.
void ShadowingPanel::findSentences()
{
    const QString file = m_device.fileName();
    if (file.isEmpty() || (file == m_file && !m_sentences.empty()))
        return;
    // The old worker must be joined before m_finder is assigned again: assigning over a running
    // std::thread ends the program.
    stopFinder();
    m_file = file;
    // Read before sentencesFound is emitted, as the list needs the rate to show times.
    m_rate = fileRate();
    m_sentences.clear();
    m_list->clear();
    if (LessonCues::Cues cues = LessonCues::read(file); !cues.sentences.empty()) {
        m_sentences = std::move(cues.sentences);
        emit sentencesFound();
        return;
    }
    m_list->addItem(QStringLiteral("正在查找句子…(Finding sentences)"));
    // The file name and cache path are copied on the user-interface thread, so the worker reads
    // neither the device nor m_keeping. Of this object's data it uses only the atomic cancel flag.
    m_finder = std::thread([this, file, cache = SentenceCache::fileIn(m_keeping.dataDir)] {
        std::vector<SentenceFinder::Sentence> found =
            SentenceCache(cache).sentences(file, MediaDevice::defaultSoundFont(), &m_cancel);
        if (m_cancel)
            return;
        // The result travels to the user-interface thread as a queued call, so m_sentences is
        // touched on that thread alone and needs no lock. Qt drops the call if the panel is
        // destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, found = std::move(found)]() mutable {
                m_sentences = std::move(found);
                emit sentencesFound();
            },
            Qt::QueuedConnection);
    });
}

void ShadowingPanel::finishedExercise()
{
    showPhase();
    // Only a chain that really recorded something leaves a take to ask about.
    if (!m_chain || !m_timeline.hasTake())
        return;
    m_takeWaiting = true;
    showTake(QStringLiteral("保留这次录音吗？(Keep this take?)"));
}

void ShadowingPanel::showTake(const QString &note)
{
    // Keeping also needs a folder to write to; dropping does not.
    m_keep->setEnabled(m_takeWaiting && !m_keeping.musicDir.isEmpty());
    m_drop->setEnabled(m_takeWaiting);
    m_takeNote->setText(note);
}

// Writes the take first and lets go of the samples only once a path has come back, so a failed
// write loses nothing and can be tried again.
QString ShadowingPanel::keepTake()
{
    if (!m_takeWaiting)
        return {};
    QString why;
    const QString path = ShadowingTake::keep(m_timeline.take(), m_timeline.sampleRate(), m_timeline.channels(),
                                             m_keeping.musicDir, QTime::currentTime(), &why);
    if (path.isEmpty()) {
        // Not kept: the take stays here, and the learner may try again or drop it.
        showTake(QStringLiteral("录音没有保存：%1").arg(why));
        return {};
    }
    // Cleared before the play list callback runs, so anything that asks settleTake from there
    // finds no take waiting.
    m_takeWaiting = false;
    m_timeline.dropTake();
    if (m_keeping.addToPlayList)
        m_keeping.addToPlayList(path);
    showTake(QStringLiteral("已保存(Kept)：%1").arg(QFileInfo(path).fileName()));
    return path;
}

void ShadowingPanel::dropTake()
{
    m_takeWaiting = false;
    m_timeline.dropTake();
    showTake(QStringLiteral("录音已放弃(Take dropped)"));
}

// True means the caller may go on: nothing was waiting, or the take was kept or dropped. A take
// that could not be written counts as a refusal, like Cancel, so it still waits. The question
// blocks, and it sits on the parent window when this one is hidden.
bool ShadowingPanel::settleTake()
{
    if (!m_takeWaiting)
        return true;
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    QStringLiteral("保留刚才的跟读录音吗？\n(Keep the take you just recorded?)"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, isVisible() ? this : parentWidget());
    box.setObjectName(KeepTakeBoxName);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("保留(Keep)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("不要(Drop)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消(Cancel)"));
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes: return !keepTake().isEmpty();
    case QMessageBox::No: dropTake(); return true;
    default: return false;
    }
}

void ShadowingPanel::setVisible(bool visible)
{
    // The phase keeps the height of its large caption while it is empty.
    // Measured as the window first shows, before its layout is worked out:
    // the face is then not loaded at every start of the program.
    if (visible && m_phase->minimumHeight() == 0)
        m_phase->setMinimumHeight(m_phase->fontMetrics().height() + 8);
    QDialog::setVisible(visible);
}

void ShadowingPanel::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open with the take still waiting.
    if (!settleTake()) {
        event->ignore();
        return;
    }
    m_timeline.stop();
    QDialog::closeEvent(event);
}

// The question comes last in the condition, so it is asked only for the parent's own Close event.
// Returning true keeps that event from the parent, and ignoring it tells Qt that the close was
// refused.
bool ShadowingPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The main window closing: a waiting take is settled first, or the window stays.
    if (watched == parent() && event->type() == QEvent::Close && !settleTake()) {
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Moves the selection without playing: setting the row sends neither the click nor the activation
// that playSentence is connected to. The marks stay as they are.
void ShadowingPanel::setCurrentSentence(int index)
{
    if (index < 0 || index >= int(m_sentences.size()))
        return;
    m_current = index;
    m_list->setCurrentRow(index);
}
