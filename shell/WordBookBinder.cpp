/*
 * Collects words for the word book from the pointing object's reports, from marks made by shortcut
 * or menu, and from word lists handed in. Each word becomes a WordHit with its meaning, sentence
 * and lesson, and goes to m_book.record(). open() has the book's file opened in the background and
 * passes any notice on to the window. The event filter remembers where the pointer is over the
 * text, which decides the word the shortcut marks and where the confirmation appears.
 */
#include "shell/WordBookBinder.h"

#include "base/TextArea.h"
#include "shell/EditAreaMenu.h"
#include "shell/FileDialogsQt.h"
#include "shell/Log.h"
#include "words/PointAndTranslate.h"
#include "words/WordFinder.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolTip>

WordBookBinder::WordBookBinder(WordBookParts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_realDialogs(std::make_unique<FileDialogsQt>(m_parts.window, QStringLiteral("WordBookExportDialog")))
{
    setObjectName(QStringLiteral("WordBookBinder"));
    m_parts.pointing->setHeardWords([this](const HeardWord &word) { heard(word); });
    m_parts.edit->viewport()->installEventFilter(this);
    // Kept as a plain address for the comparison in eventFilter().
    m_viewport = m_parts.edit->viewport();

    auto *mark = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), m_parts.edit);
    mark->setObjectName(QStringLiteral("MarkWordShortcut"));
    // The shortcut works only while the edit box or one of its children has the focus.
    mark->setContext(Qt::WidgetWithChildrenShortcut);
    connect(mark, &QShortcut::activated, this, &WordBookBinder::markUnderPointer);

    m_parts.menu->addEntries([this](QMenu &menu, qint64 position) {
        // Looked up as the menu is built, so the entry can name the word, or be greyed out when
        // there is none at that position.
        const QString word = GetWord(*m_parts.editArea, position).trimmed();
        QAction *add = menu.addAction(word.isEmpty() ? QStringLiteral("加入生词本 (Add to Word Book)")
                                                     : QStringLiteral("加入生词本：%1").arg(word));
        add->setObjectName(QStringLiteral("AddToWordBook"));
        add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
        add->setEnabled(!word.isEmpty());
        // Keeps the position, not the word: markAt() reads the text again when the entry is
        // chosen.
        connect(add, &QAction::triggered, this, [this, position] { markAt(position); });
        QAction *show = menu.addAction(QStringLiteral("生词本… (Word Book)"));
        show->setObjectName(QStringLiteral("ShowWordBook"));
        connect(show, &QAction::triggered, this, &WordBookBinder::showWindow);
    });
}

// The pointing object it registered with is a member of the main window and
// goes before the window's children: it is not touched here.
WordBookBinder::~WordBookBinder() = default;

void WordBookBinder::open(const std::optional<QString> &dataFolder)
{
    if (!dataFolder) {
        qCWarning(lcShell) << "no data folder: the word book is not kept this run";
        return;
    }
    // Creating or checking the file takes a moment on a busy disk: the window
    // does not wait for it.
    QPointer<WordBookBinder> self(this);
    m_book.openInBackground(*dataFolder + QStringLiteral("/wordbook.sqlite"), [self] {
        // The notice is handled by a queued call in the binder's own thread, whichever thread the
        // callback runs in. The binder may be gone by then, hence the second look at self.
        QMetaObject::invokeMethod(
            self,
            [self] {
                WordBookBinder *binder = self.data();
                if (!binder)
                    return;
                const QString notice = binder->m_book.notice();
                if (!notice.isEmpty() && binder->m_parts.tell)
                    binder->m_parts.tell(notice);
            },
            Qt::QueuedConnection);
    });
}

void WordBookBinder::heard(const HeardWord &word)
{
    WordHit hit;
    hit.headword = word.lookedUp;
    hit.seenAs = word.word;
    hit.meaning = word.meaning;
    hit.phonetic = word.phonetic;
    hit.sentence = WordBook::sentenceAt(*m_parts.editArea, word.position);
    // The lesson callback is optional; without it the source stays empty.
    hit.source = m_parts.lesson ? m_parts.lesson() : QString();
    m_book.record(std::move(hit));
}

bool WordBookBinder::markAt(qint64 position)
{
    const QString word = GetWord(*m_parts.editArea, position).trimmed();
    if (word.isEmpty())
        return false;
    WordHit hit;
    // Returns the meaning and fills in the headword and phonetic through the two pointers.
    hit.meaning = m_parts.pointing->meaningOf(word, &hit.headword, &hit.phonetic);
    hit.seenAs = word;
    hit.sentence = WordBook::sentenceAt(*m_parts.editArea, position);
    hit.source = m_parts.lesson ? m_parts.lesson() : QString();
    hit.marked = true;
    m_book.record(hit);
    // The hit is recorded first; the access mode then decides whether the learner is told that it
    // was added or that the book cannot be written.
    const QString told = m_book.access() == WordBook::Access::ReadWrite
        ? QStringLiteral("已加入生词本 (Added): %1").arg(word)
        : QStringLiteral("生词本不能写入 (The word book cannot be written): %1").arg(word);
    // Shown at the pointer when it is over the text, otherwise just below the text cursor.
    const QPoint at = m_pointer ? m_parts.edit->viewport()->mapToGlobal(*m_pointer)
                                : m_parts.edit->viewport()->mapToGlobal(m_parts.edit->cursorRect().bottomLeft());
    QToolTip::showText(at, told, m_parts.edit->viewport());
    return true;
}

bool WordBookBinder::markUnderPointer()
{
    // The word under the pointer wins. When the pointer is away, hits no character (-1) or rests
    // on a blank, the start of the selection is used instead, and the result is false if there is
    // no word there either.
    if (m_pointer) {
        const qint64 at = m_parts.editArea->charFromPoint(*m_pointer);
        if (at >= 0 && !GetWord(*m_parts.editArea, at).trimmed().isEmpty())
            return markAt(at);
    }
    return markAt(m_parts.editArea->selStart());
}

void WordBookBinder::markWords(const QStringList &words, const QString &sentence)
{
    // Marks every word with the same sentence and, unlike markAt(), shows no tooltip.
    for (const QString &word : words) {
        WordHit hit;
        hit.meaning = m_parts.pointing->meaningOf(word, &hit.headword, &hit.phonetic);
        hit.seenAs = word;
        hit.sentence = sentence;
        hit.source = m_parts.lesson ? m_parts.lesson() : QString();
        hit.marked = true;
        m_book.record(hit);
    }
}

void WordBookBinder::showWindow()
{
    if (!m_window) {
        // The dialogs are chosen when the window is made: m_dialogs if set, otherwise the real
        // ones. Later calls reuse the window and only refresh it.
        m_window = new WordBookWindow(m_book, m_dialogs ? *m_dialogs : *m_realDialogs, m_parts.window);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->refresh();
}

bool WordBookBinder::eventFilter(QObject *watched, QEvent *event)
{
    // Compared by address only: the edit box sends the viewport's last events
    // while it is being destroyed, when it can no longer be asked for it.
    if (watched == m_viewport) {
        if (event->type() == QEvent::MouseMove)
            m_pointer = static_cast<QMouseEvent *>(event)->position().toPoint();
        else if (event->type() == QEvent::Leave)
            m_pointer.reset();
    }
    // The event is only observed; the base class returns false, so the viewport still receives it.
    return QObject::eventFilter(watched, event);
}
