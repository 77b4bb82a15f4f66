#include "shell/DocumentBinder.h"

#include "shell/AccessibleActions.h"
#include "shell/DocumentDialogs.h"
#include "shell/Lindora1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QThread>

namespace {
// Text longer than this takes the edit area a noticeable time to lay out.
constexpr qsizetype LargeTextChars = 512 * 1024;
// Work that lasts longer than this shows the busy cursor.
constexpr int BusyDelayMs = 200;
} // namespace

DocumentBinder::DocumentBinder(Lindora1 &window, std::array<QString, 5> &titleLines, DocumentDialogs *dialogs)
    : QObject(&window)
    , m_window(window)
    , m_ownDialogs(dialogs ? nullptr : std::make_unique<RealDocumentDialogs>())
    , m_dialogs(dialogs ? dialogs : m_ownDialogs.get())
    , m_commands(
          DocumentCommands::Parts{window.services().TextToSpeech1, &window.fields(), &window.editArea(),
                                  &window.RichTextBox2(), &titleLines, window.timer(4), window.timer(5),
                                  window.timer(6), window.services().folders.textfileDir()},
          static_cast<DocumentHost &>(*this))
{
    m_busyDelay.setSingleShot(true);
    m_busyDelay.setInterval(BusyDelayMs);
    connect(&m_busyDelay, &QTimer::timeout, this, &DocumentBinder::showBusyCursor);
    connect(window.findChild<QAbstractButton *>(QStringLiteral("Command5")), &QAbstractButton::clicked, this,
            [this] { m_commands.OpenDocument(); });
    connect(window.findChild<QAbstractButton *>(QStringLiteral("Command3")), &QAbstractButton::clicked, this,
            [this] { m_commands.SaveDocument(); });
    connect(window.findChild<ClickableLabel *>(QStringLiteral("Label2")), &ClickableLabel::clicked, this,
            [this] { m_commands.ChooseFont(); });
}

DocumentBinder::~DocumentBinder()
{
    busy(false);
}

bool DocumentBinder::ShowOpen(CommonDialog &dialog)
{
    return m_dialogs->ShowOpen(&m_window, dialog);
}

bool DocumentBinder::ShowSave(CommonDialog &dialog)
{
    return m_dialogs->ShowSave(&m_window, dialog);
}

bool DocumentBinder::ShowFont(const FontDialogRequest &request, FontChoice &font)
{
    return m_dialogs->ShowFont(&m_window, request, font);
}

DocumentRead DocumentBinder::readDocumentFile(const QString &path)
{
    // The file is read and decoded off the window's thread; meanwhile the
    // window keeps painting and its timers run, but takes no clicks or keys,
    // so that no second command starts halfway through this one.
    DocumentRead result;
    QEventLoop loop;
    QThread *reader = QThread::create([&result, path] { result = readDocument(path); });
    connect(reader, &QThread::finished, &loop, &QEventLoop::quit);
    reader->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    reader->wait();
    delete reader;
    // Laying out a long text blocks the window thread: show why at once.
    if (result.text.size() > LargeTextChars)
        showBusyCursor();
    return result;
}

void DocumentBinder::busy(bool on)
{
    if (on) {
        m_busyDelay.start();
        return;
    }
    m_busyDelay.stop();
    if (m_busyCursor) {
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
}

void DocumentBinder::showBusyCursor()
{
    if (m_busyCursor)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busyCursor = true;
    // Let the cursor reach the screen before the window thread is held up.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DocumentBinder::endTranslation()
{
    // As the stop button ends it: what was translated so far is shown.
    if (m_window.timer(9)->isActive())
        m_window.reading().StopAll(m_window.timer(9));
}

void DocumentBinder::selectPlayOnce()
{
    if (auto *once = m_window.findChild<QAbstractButton *>(QStringLiteral("Option3")))
        once->click();
}

void DocumentBinder::mediaCommand(const QString &command)
{
    m_window.mediaCommand(command);
}

void DocumentBinder::setProgressValue(int value)
{
    if (auto *bar = m_window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1")))
        bar->setValue(value);
}

void DocumentBinder::letEventsRun()
{
    QCoreApplication::processEvents();
}

void DocumentBinder::showDocumentError(const QString &message)
{
    QMessageBox box(QMessageBox::Warning, Lindora1::programTitle(), message, QMessageBox::Ok, &m_window);
    box.setObjectName(QStringLiteral("DocumentFailure"));
    box.setAccessibleName(Lindora1::programTitle());
    box.exec();
}

FontChoice DocumentBinder::editFont() const
{
    const QFont font = m_window.findChild<QPlainTextEdit *>(QStringLiteral("RichTextBox1"))->font();
    return FontChoice{font.family(), font.pointSizeF(), font.bold()};
}

namespace {
void applyFont(QWidget *box, const FontChoice &choice)
{
    QFont font = box->font();
    font.setFamily(choice.name);
    font.setPointSizeF(choice.pointSize);
    font.setBold(choice.bold);
    box->setFont(font);
}
} // namespace

void DocumentBinder::setEditFont(const FontChoice &font)
{
    applyFont(m_window.findChild<QPlainTextEdit *>(QStringLiteral("RichTextBox1")), font);
}

void DocumentBinder::setReadFont(const FontChoice &font)
{
    applyFont(m_window.findChild<QPlainTextEdit *>(QStringLiteral("Text6")), font);
}

void DocumentBinder::repaintEditArea()
{
    m_window.findChild<QPlainTextEdit *>(QStringLiteral("RichTextBox1"))->viewport()->repaint();
}
