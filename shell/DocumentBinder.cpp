#include "shell/DocumentBinder.h"

#include "shell/AccessibleActions.h"
#include "shell/DocumentDialogs.h"
#include "base/Lindora11.h"
#include "speech/ReadingEngine.h"
#include "translation/TranslationRun.h"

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

DocumentBinder::DocumentBinder(Parts parts)
    : QObject(parts.window)
    , m_window(parts.window)
    , m_fontLabel(parts.Label2)
    , m_once(parts.Option3)
    , m_progress(parts.ProgressBar1)
    , m_edit(parts.RichTextBox1)
    , m_read(parts.Text6)
    , m_translation(*parts.translation)
    , m_reading(*parts.reading)
    , m_mediaCommand(std::move(parts.mediaCommand))
    , m_ownDialogs(parts.dialogs ? nullptr : std::make_unique<RealDocumentDialogs>(parts.window))
    , m_dialogs(parts.dialogs ? parts.dialogs : m_ownDialogs.get())
    , m_commands(
          [&parts, this] {
              parts.commands.dialogs = m_dialogs;
              return parts.commands;
          }(),
          static_cast<DocumentHost &>(*this))
{
    m_busyDelay.setSingleShot(true);
    m_busyDelay.setInterval(BusyDelayMs);
    connect(&m_busyDelay, &QTimer::timeout, this, &DocumentBinder::showBusyCursor);
    connect(parts.Command5, &QAbstractButton::clicked, this, [this] { m_commands.OpenDocument(); });
    connect(parts.Command3, &QAbstractButton::clicked, this, [this] { m_commands.SaveDocument(); });
    connect(m_fontLabel, &ClickableLabel::clicked, this, [this] { m_commands.ChooseFont(); });
}

DocumentBinder::~DocumentBinder()
{
    busy(false);
}

bool DocumentBinder::ShowFont(const FontDialogRequest &request, FontChoice &font)
{
    return m_dialogs->ShowFont(m_window, request, font);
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
    if (m_translation.isRunning())
        m_reading.StopAll();
}

void DocumentBinder::selectPlayOnce()
{
    m_once->click();
}

void DocumentBinder::mediaCommand(const QString &command)
{
    if (m_mediaCommand)
        m_mediaCommand(command);
}

void DocumentBinder::setProgressValue(int value)
{
    m_progress->setValue(value);
}

void DocumentBinder::letEventsRun()
{
    QCoreApplication::processEvents();
}

void DocumentBinder::showDocumentError(const QString &message)
{
    QMessageBox box(QMessageBox::Warning, Lindora11::programTitle(), message, QMessageBox::Ok, m_window);
    box.setObjectName(QStringLiteral("DocumentFailure"));
    box.setAccessibleName(Lindora11::programTitle());
    box.exec();
}

bool DocumentBinder::confirmReplace(const QString &path)
{
    return m_dialogs->ConfirmReplace(m_window, path);
}

FontChoice DocumentBinder::editFont() const
{
    const QFont font = m_edit->font();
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
    applyFont(m_edit, font);
}

void DocumentBinder::setReadFont(const FontChoice &font)
{
    applyFont(m_read, font);
}

void DocumentBinder::repaintEditArea()
{
    m_edit->viewport()->repaint();
}
