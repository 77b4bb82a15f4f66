#pragma once

#include "documents/DocumentCommands.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <memory>

class DocumentDialogs;
class Lindora1;

// Binds Open (Command5), Save (Command3) and the font label (Label2) of the
// main window to the document commands, and gives those commands the
// window's dialogs, fonts and busy cursor. Owned by the main window.
class DocumentBinder : public QObject, private DocumentHost
{
    Q_OBJECT
public:
    // dialogs may be null: the real dialogs are used.
    DocumentBinder(Lindora1 &window, std::array<QString, 5> &titleLines, DocumentDialogs *dialogs);
    ~DocumentBinder() override;

    DocumentCommands &commands() { return m_commands; }

private:
    bool ShowOpen(CommonDialog &dialog) override;
    bool ShowSave(CommonDialog &dialog) override;
    bool ShowFont(const FontDialogRequest &request, FontChoice &font) override;
    DocumentRead readDocumentFile(const QString &path) override;
    void busy(bool on) override;
    void endTranslation() override;
    void selectPlayOnce() override;
    void mediaCommand(const QString &command) override;
    void setProgressValue(int value) override;
    void letEventsRun() override;
    void showDocumentError(const QString &message) override;
    FontChoice editFont() const override;
    void setEditFont(const FontChoice &font) override;
    void setReadFont(const FontChoice &font) override;
    void repaintEditArea() override;
    void showBusyCursor();

    Lindora1 &m_window;
    std::unique_ptr<DocumentDialogs> m_ownDialogs;
    DocumentDialogs *m_dialogs;
    DocumentCommands m_commands;
    QTimer m_busyDelay; // the busy cursor shows only for work that takes a while
    bool m_busyCursor = false;
};
