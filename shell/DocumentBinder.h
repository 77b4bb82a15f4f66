#pragma once

#include "documents/DocumentCommands.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class DocumentDialogs;
class QAbstractButton;
class ClickableLabel;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QWidget;
class ReadingEngine;
class TranslationRun;

// Binds Open (Command5), Save (Command3) and the font label (Label2) of the
// main window to the document commands, and gives those commands the
// window's dialogs, fonts and busy cursor. Owned by the main window.
class DocumentBinder : public QObject, private DocumentHost
{
    Q_OBJECT
public:
    // The parts of the window the document commands work with; none is
    // owned, all outlive the binder.
    struct Parts
    {
        QWidget *window = nullptr; // owns the binder, the dialogs and messages
        QAbstractButton *Command5 = nullptr; // 打开
        QAbstractButton *Command3 = nullptr; // 保存
        ClickableLabel *Label2 = nullptr; // 字体
        QAbstractButton *Option3 = nullptr; // the play mode "once"
        QProgressBar *ProgressBar1 = nullptr;
        QPlainTextEdit *RichTextBox1 = nullptr;
        QPlainTextEdit *Text6 = nullptr;
        const TranslationRun *translation = nullptr;
        ReadingEngine *reading = nullptr;
        std::function<void(const QString &)> mediaCommand; // to the media device MMControl1
        DocumentDialogs *dialogs = nullptr; // may be null: the real dialogs are used
        DocumentCommands::Parts commands;
    };

    explicit DocumentBinder(Parts parts);
    ~DocumentBinder() override;

    DocumentCommands &commands() { return m_commands; }

private:
    bool ShowFont(const FontDialogRequest &request, FontChoice &font) override;
    DocumentRead readDocumentFile(const QString &path) override;
    void busy(bool on) override;
    void endTranslation() override;
    void selectPlayOnce() override;
    void mediaCommand(const QString &command) override;
    void setProgressValue(int value) override;
    void letEventsRun() override;
    void showDocumentError(const QString &message) override;
    bool confirmReplace(const QString &path) override;
    FontChoice editFont() const override;
    void setEditFont(const FontChoice &font) override;
    void setReadFont(const FontChoice &font) override;
    void repaintEditArea() override;
    void showBusyCursor();

    QWidget *m_window;
    ClickableLabel *m_fontLabel;
    QAbstractButton *m_once;
    QProgressBar *m_progress;
    QPlainTextEdit *m_edit;
    QPlainTextEdit *m_read;
    const TranslationRun &m_translation;
    ReadingEngine &m_reading;
    std::function<void(const QString &)> m_mediaCommand;
    std::unique_ptr<DocumentDialogs> m_ownDialogs;
    DocumentDialogs *m_dialogs;
    DocumentCommands m_commands;
    QTimer m_busyDelay; // the busy cursor shows only for work that takes a while
    bool m_busyCursor = false;
};
