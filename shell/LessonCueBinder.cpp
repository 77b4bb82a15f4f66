/*
 * Links the play list, the player and the shadowing window through a file's sentence cues. New
 * list rows get their title, and plain arrow keys caught by the event filter go to stepSentence,
 * which seeks the player and moves the slider and the A–B piece. Cues count in audio frames while
 * player, slider and panel count in milliseconds, so positions are converted on the way in and
 * out. stepSentence and currentSentences share the cached cues of the device's file.
 */
#include "shell/LessonCueBinder.h"

#include "recorder/MediaDevice.h"
#include "shell/ShadowingPanel.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QSlider>
#include <QStyledItemDelegate>

namespace {

// Within this of a sentence's start, ← goes to the sentence before it: a
// second press steps on, as in any player.
constexpr qint64 BackGraceMs = 1000;

// Shows an entry's title in place of its path; the entry's text stays the path.
class TitleDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills in the text from the item, so the title has to be set after it.
        QStyledItemDelegate::initStyleOption(option, index);
        const QString title = index.data(LessonCueBinder::TitleRole).toString();
        if (!title.isEmpty())
            option->text = title;
    }
};

} // namespace

// m_timeline is built from m_parts, so m_parts has to stay declared before it.
LessonCueBinder::LessonCueBinder(LessonCueParts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_timeline(m_parts.audio)
{
    setObjectName(QStringLiteral("LessonCueBinder"));
    QListWidget *list = m_parts.playList;
    list->setItemDelegate(new TitleDelegate(list));
    // Titles are set only as rows arrive, so the binder has to be connected before the list is
    // filled.
    connect(list->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { titleRows(first, last); });
    for (QWidget *w : m_parts.keyWidgets)
        w->installEventFilter(this);
}

void LessonCueBinder::titleRows(int first, int last)
{
    QListWidget *list = m_parts.playList;
    for (int row = first; row <= last; ++row) {
        QListWidgetItem *item = list->item(row);
        if (!item)
            continue;
        const QString path = item->text();
        const QString title = LessonCues::title(path);
        if (title.isEmpty())
            continue;
        item->setData(TitleRole, title);
        // What is shown is what a screen reader says; the path stays at hand.
        item->setData(Qt::AccessibleTextRole, title);
        item->setToolTip(title + u'\n' + path);
    }
}

// Reads the file only when its name differs from the last one. It also updates m_cuesFile, so
// callers call it before they use that field. The returned reference shows the new file's cues
// after a later change.
const LessonCues::Cues &LessonCueBinder::cues()
{
    const QString file = m_parts.device->fileName();
    if (file != m_cuesFile) {
        m_cuesFile = file;
        m_cues = LessonCues::read(file);
    }
    return m_cues;
}

bool LessonCueBinder::stepSentence(int direction)
{
    MediaDevice &device = *m_parts.device;
    const int mode = device.mode();
    if (mode == MediaDevice::ModeNotOpen || mode == MediaDevice::ModeRecording)
        return false;
    const LessonCues::Cues &c = cues();
    // The rate is a divisor below, so zero or less counts as having no cues.
    if (c.sentences.empty() || c.sampleRate <= 0)
        return false;
    const qint64 rate = c.sampleRate;
    // Milliseconds to frames: 2500 ms at 44100 Hz is frame 110250, and the one-second grace
    // becomes 44100 frames.
    const qint64 frame = device.position() * rate / 1000;
    const int to = LessonCues::step(c.sentences, frame, direction, BackGraceMs * rate / 1000);
    if (to < 0)
        return false;
    const SentenceFinder::Sentence &s = c.sentences[std::size_t(to)];
    // Seeking comes first: if it fails, the slider, the A–B piece and the remembered file stay as
    // they were.
    if (!device.seek(s.start * 1000 / rate))
        return false;
    m_parts.slider->setValue(int(s.start * 1000 / rate));
    if (ShadowingPanel *panel = m_parts.shadowing) {
        // A is rounded down and B up so that the piece covers the whole sentence. At 44100 Hz
        // frame 100001 lies at 2267.6 ms, which gives 2267 as an A and 2268 as a B.
        panel->setA(s.start * 1000 / rate);
        panel->setB((s.end * 1000 + rate - 1) / rate);
        panel->setCurrentSentence(to);
    }
    m_steppedFile = m_cuesFile;
    // Emitted last, so listeners find the player and the panel already at the new sentence.
    emit sentenceChanged(to);
    return true;
}

RepeaterSentences LessonCueBinder::currentSentences()
{
    RepeaterSentences out;
    MediaDevice &device = *m_parts.device;
    const int mode = device.mode();
    if (mode == MediaDevice::ModeNotOpen || mode == MediaDevice::ModeRecording)
        return out;
    const LessonCues::Cues &c = cues();
    if (c.sentences.empty() || c.sampleRate <= 0)
        return out;
    out.path = m_cuesFile;
    // A stopped file still counts as active once a step has gone to one of its sentences.
    out.active = mode == MediaDevice::ModePlaying || mode == MediaDevice::ModePaused || m_steppedFile == m_cuesFile;
    out.sampleRate = c.sampleRate;
    out.sentences = c.sentences;
    const qint64 rate = c.sampleRate;
    // A few milliseconds past A: an A at a sentence's start, rounded to the
    // millisecond, still lies in that sentence.
    const ShadowingPanel *panel = m_parts.shadowing;
    // For a sentence starting at frame 100001, A is 2267 ms, which converts back to frame 99974,
    // before the start; with 5 ms added it is 100195, inside the sentence.
    if (panel && panel->aMs() >= 0)
        out.current = LessonCues::indexAt(c.sentences, (panel->aMs() + 5) * rate / 1000);
    else
        out.current = LessonCues::indexAt(c.sentences, device.position() * rate / 1000);
    // A position that matches no sentence counts as the first one, so a filled result has a usable
    // index.
    out.current = std::max(0, out.current);
    return out;
}

double LessonCueBinder::playerSpeed() const
{
    return m_parts.device->speed();
}

bool LessonCueBinder::playPiece(const QString &path, qint64 start, qint64 end, double tempo)
{
    MediaDevice &device = *m_parts.device;
    if (device.mode() == MediaDevice::ModeRecording)
        return false;
    // The player is only paused here; nothing in this method resumes it after the piece.
    if (device.mode() == MediaDevice::ModePlaying)
        device.setCommand(QStringLiteral("Pause"));
    ExerciseTimeline::Settings s;
    s.path = path;
    s.soundFont = MediaDevice::defaultSoundFont();
    s.a = start;
    s.b = end;
    // A tempo outside the range is brought to its nearer end, so 2.0 plays at 1.5.
    s.tempo = std::clamp(tempo, 0.5, 1.5);
    s.repeats = 1;
    s.gapFactor = 0;
    return m_timeline.start(s);
}

bool LessonCueBinder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Some platforms, macOS among them, report arrow keys with the keypad modifier, so it is
        // ignored; with Shift, Ctrl or Alt the key passes through.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
            // A file without cues keeps the keys' own meaning (the slider's
            // one-second steps).
            const int mode = m_parts.device->mode();
            const bool open = mode != MediaDevice::ModeNotOpen && mode != MediaDevice::ModeRecording;
            if (open && !cues().sentences.empty()) {
                // The key is consumed even when there is no sentence to go to, so at either end
                // the watched widget does not make its own move instead.
                stepSentence(key->key() == Qt::Key_Left ? -1 : 1);
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
