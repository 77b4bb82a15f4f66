#pragma once

#include "documents/DocumentFile.h"
#include "base/FileDialogs.h"

#include <QString>
#include <QTime>

#include <array>

class DocumentBox;
class QTimer;
class SpeechControl;
class TextArea;
struct StateFields;

// The font the edit and read areas share.
struct FontChoice
{
    QString name;
    double pointSize = 0;
    bool bold = false;
};

// The font dialog as the font command prepares it.
struct FontDialogRequest
{
    QString DialogTitle;
    double Min = 0;
    double Max = 0;
    FontChoice font;
};

// What the document commands need from the window. Called on the
// user-interface thread from inside a command.
class DocumentHost
{
public:
    virtual ~DocumentHost() = default;
    // The font dialog: false when cancelled, else font holds the choice.
    virtual bool ShowFont(const FontDialogRequest &request, FontChoice &font) = 0;
    // Reads a document; the window keeps itself responsive meanwhile and
    // shows that it is busy when that takes a while.
    virtual DocumentRead readDocumentFile(const QString &path) { return readDocument(path); }
    // Long work on the window thread starts and ends (setting a large text).
    virtual void busy(bool) { }
    // Ends a translation run in progress: it walks the document box, which
    // opening and saving fill with other text.
    virtual void endTranslation() = 0;
    virtual void selectPlayOnce() = 0; // the play mode "once" (Option3)
    virtual void mediaCommand(const QString &command) = 0; // to the media device MMControl1
    virtual void setProgressValue(int value) = 0; // ProgressBar1
    virtual void letEventsRun() = 0;
    virtual void showDocumentError(const QString &message) = 0;
    // The name to be written is not the one the dialog confirmed, and a file
    // of that name exists: true when the learner agrees to replace it.
    virtual bool confirmReplace(const QString &path) = 0;
    virtual FontChoice editFont() const = 0;
    virtual void setEditFont(const FontChoice &font) = 0;
    virtual void setReadFont(const FontChoice &font) = 0;
    virtual void repaintEditArea() = 0;
};

// Open, Save and the font of the text areas. Lives on the user-interface
// thread; references the window's engines and fields, owns none of them.
class DocumentCommands
{
public:
    struct Parts
    {
        SpeechControl *speech = nullptr; // may be absent
        StateFields *fields = nullptr;
        TextArea *editArea = nullptr;
        DocumentBox *RichTextBox2 = nullptr;
        std::array<QString, 5> *TitleLines = nullptr;
        QTimer *Timer4 = nullptr;
        QTimer *Timer5 = nullptr;
        QTimer *Timer6 = nullptr;
        QString textfileDir; // where both dialogs start
        // The document dialog (its FileName is kept between Open and Save, so
        // Open shows the name last used). It sets FileName and FilterIndex
        // (1 txt, 2 wri, 3 rtf) from the learner's answer.
        FileDialogs *dialogs = nullptr;
    };

    DocumentCommands(Parts parts, DocumentHost &host);

    // Click of Command5 "打开".
    void OpenDocument();
    // Click of Command3 "保存".
    void SaveDocument(QTime now = QTime::currentTime());
    // Click of Label2 "字体".
    void ChooseFont();

    CommonDialog &CommonDialog1() { return m_dialog; }

    static const QString Filter;
    // "NewText" and the time as hhmmss.
    static QString proposedName(QTime now);
    // The path with the extension of the chosen filter: a dot and three
    // characters at the end of the file name are replaced, otherwise a dot
    // and the extension are added. Folders in the path are left as they are.
    static QString withFilterExtension(const QString &path, int filterIndex);
    // The fourth title line after opening a document.
    static QString openedTitle(const QString &path, qint64 sizeBytes);
    static QString savedTitle(const QString &path);

private:
    void stopTimers();

    Parts m_parts;
    DocumentHost &m_host;
    CommonDialog m_dialog;
};
