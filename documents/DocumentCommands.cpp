/*
 * Runs the open, save and font commands by driving the dialogs, the window behind DocumentHost and
 * the edit area. Opening and saving first end running work, then ask for a path, and pass the text
 * through RichTextBox2 on its way between disk and edit area. Both use the same dialog object, so
 * fields that one command sets are still there for the next. The title line and the spoken
 * announcement follow only after the read or write has succeeded.
 */
#include "documents/DocumentCommands.h"

#include "base/StateFields.h"
#include "base/TextArea.h"
#include "documents/DocumentBox.h"
#include "speech/SpeechControl.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

const QString DocumentCommands::Filter = QStringLiteral("文本(*.txt)|*.txt|书写(*.wri)|*.wri|文章(*.rtf)|*.rtf");

namespace {
// Flags of the document dialogs: ask before creating a file; for Open also
// before overwriting.
constexpr int OpenFlags = 8194;
constexpr int SaveFlags = 8192;
} // namespace

DocumentCommands::DocumentCommands(Parts parts, DocumentHost &host)
    : m_parts(std::move(parts))
    , m_host(host)
{
}

QString DocumentCommands::proposedName(QTime now)
{
    // At 14:05:09 this gives "NewText140509".
    return QStringLiteral("NewText") + now.toString(QStringLiteral("HHmmss"));
}

QString DocumentCommands::withFilterExtension(const QString &path, int filterIndex)
{
    static const char *const extensions[] = {"txt", "wri", "rtf"};
    // Filter indexes count from 1; clamping keeps the array access in range, so 0 gives "txt" and
    // 7 gives "rtf".
    const QString extension = QString::fromLatin1(extensions[std::clamp(filterIndex, 1, 3) - 1]);
    // Only the file name counts: a dot in a folder's name is not an extension.
    const qsizetype nameStart = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    // The length test keeps the dot inside the file name. With filter 3, "notes.txt" loses its
    // last three characters and becomes "notes.rtf", while "page.html" has no dot in that place
    // and becomes "page.html.rtf".
    if (path.size() - nameStart >= 4 && path.at(path.size() - 4) == u'.')
        return path.left(path.size() - 3) + extension;
    return path + u'.' + extension;
}

QString DocumentCommands::openedTitle(const QString &path, qint64 sizeBytes)
{
    // A file of 1536 bytes is shown as "1.50 K".
    return QStringLiteral("Lindora ") + path + u' ' + QString::number(double(sizeBytes) / 1024.0, 'f', 2)
        + QStringLiteral(" K");
}

QString DocumentCommands::savedTitle(const QString &path)
{
    return QStringLiteral("Lindora ") + path;
}

void DocumentCommands::stopTimers()
{
    for (QTimer *t : {m_parts.Timer4, m_parts.Timer5, m_parts.Timer6})
        if (t)
            t->stop();
    m_parts.fields->Text1 = QStringLiteral("0");
    m_host.setProgressValue(0);
}

void DocumentCommands::OpenDocument()
{
    m_host.endTranslation();
    if (m_parts.speech && m_parts.speech->IsSpeaking())
        m_parts.speech->StopSpeaking();
    m_host.selectPlayOnce();
    m_host.mediaCommand(QStringLiteral("Stop"));
    stopTimers();

    m_dialog.DialogTitle = QStringLiteral("Open(打开)");
    m_dialog.CancelError = true;
    m_dialog.Flags = OpenFlags;
    m_dialog.InitDir = m_parts.textfileDir;
    m_dialog.Filter = Filter;
    // Translation, speech, media and timers have already been stopped by now, so cancelling keeps
    // the text but does not resume them.
    if (!m_parts.dialogs->ShowOpen(m_dialog) || m_dialog.FileName.isEmpty())
        return;
    const QString path = m_dialog.FileName;

    // A document that cannot be read leaves the edit area as it was.
    m_host.busy(true);
    const DocumentRead read = m_host.readDocumentFile(path);
    if (read.error != DocumentError::None) {
        // Both ways out after busy(true) must call busy(false); this one does so before the error
        // message is shown.
        m_host.busy(false);
        m_host.showDocumentError(documentErrorMessage(read.error, path));
        return;
    }
    m_parts.RichTextBox2->setText(read.text);
    (*m_parts.TitleLines)[3] = openedTitle(QDir::toNativeSeparators(path), read.sizeBytes);
    if (m_parts.speech)
        m_parts.speech->Speak(QStringLiteral("OpenFile"));
    // Handlers that run here find the new text in RichTextBox2 but still the old text in the edit
    // area, which is filled from the box afterwards.
    m_host.letEventsRun();
    m_parts.editArea->setText(m_parts.RichTextBox2->text());
    m_host.busy(false);
}

void DocumentCommands::SaveDocument(QTime now)
{
    m_host.endTranslation();
    if (m_parts.speech)
        m_parts.speech->StopSpeaking();
    stopTimers();

    m_dialog.DialogTitle = QStringLiteral("Save(保存)");
    m_dialog.CancelError = true;
    m_dialog.InitDir = m_parts.textfileDir;
    m_dialog.FileName = proposedName(now);
    m_dialog.Flags = SaveFlags;
    m_dialog.Filter = Filter;
    if (!m_parts.dialogs->ShowSave(m_dialog) || m_dialog.FileName.isEmpty())
        return;
    // Typing "a" with filter 1 gives "a.txt", a name the dialog never asked about, so an existing
    // file needs confirmReplace. Typing "a.txt" leaves the path unchanged and no second question
    // follows. A folder of that name is not asked about either; SaveFile reports it as an error.
    const QString path = withFilterExtension(m_dialog.FileName, m_dialog.FilterIndex);
    // The dialog confirmed the name typed; another file that the extension
    // rule lands on is replaced only when the learner says so.
    if (QFileInfo(path).absoluteFilePath() != QFileInfo(m_dialog.FileName).absoluteFilePath() && QFileInfo::exists(path)
        && !QFileInfo(path).isDir() && !m_host.confirmReplace(path))
        return;

    // The box takes the edit area's text before the write, so its earlier contents are gone even
    // if saving fails.
    m_parts.RichTextBox2->setText(m_parts.editArea->text());
    m_host.busy(true);
    QString detail;
    const DocumentError error = m_parts.RichTextBox2->SaveFile(path, &detail);
    m_host.busy(false);
    // Only a document that is really written is announced as saved.
    if (error != DocumentError::None) {
        m_host.showDocumentError(documentErrorMessage(error, path, detail));
        return;
    }
    (*m_parts.TitleLines)[3] = savedTitle(QDir::toNativeSeparators(path));
    if (m_parts.speech)
        m_parts.speech->Speak(QStringLiteral("SaveFile"));
}

void DocumentCommands::ChooseFont()
{
    FontDialogRequest request;
    request.DialogTitle = QStringLiteral("编辑窗口字体");
    request.Min = 9;
    request.Max = 24;
    request.font = m_host.editFont();
    FontChoice chosen = request.font;
    if (!m_host.ShowFont(request, chosen) || chosen.name.isEmpty())
        return;
    // The dialog's answer is not relied on to respect the limits: 30 points becomes 24. Edit and
    // read areas then get the same clamped choice.
    chosen.pointSize = std::clamp(chosen.pointSize, request.Min, request.Max);
    m_host.setEditFont(chosen);
    TextArea &edit = *m_parts.editArea;
    edit.setSelection(1, edit.length());
    m_host.repaintEditArea();
    m_host.setReadFont(chosen);
    // The caret then stands after the first character.
    edit.setSelection(edit.selStart(), 0);
}
