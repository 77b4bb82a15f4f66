#pragma once

#include "shell/WordBookWindow.h"
#include "words/WordBook.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

class EditAreaMenu;
class FileDialogs;
class PointAndTranslate;
class QPlainTextEdit;
class TextArea;
struct HeardWord;

// What the word book's window side is handed.
struct WordBookParts
{
    QWidget *window = nullptr; // parent of the word book window and its boxes
    QPlainTextEdit *edit = nullptr; // the edit area RichTextBox1
    TextArea *editArea = nullptr; // the same, in CR LF units
    PointAndTranslate *pointing = nullptr;
    EditAreaMenu *menu = nullptr; // the edit area's context menu
    std::function<QString()> lesson; // the lesson file in the edit area, empty when none
    std::function<void(const QString &)> tell; // a message for the learner
};

// Binds the word book to the window: words heard by pointing are recorded,
// Ctrl+D and "加入生词本" mark the word under the pointer, and "生词本" opens
// the list. Owns the word book. A child of the main window.
class WordBookBinder : public QObject
{
    Q_OBJECT
public:
    WordBookBinder(WordBookParts parts, QObject *parent);
    ~WordBookBinder() override;

    // Opens wordbook.sqlite in the data folder (none: no word book this run)
    // in the background; the learner is told when it was damaged, is newer or
    // cannot be written.
    void open(const std::optional<QString> &dataFolder);
    WordBook &book() { return m_book; }

    // Marks the word at position of the edit area; false when there is none.
    bool markAt(qint64 position);
    // Ctrl+D: the word under the pointer, or at the caret when the pointer is
    // not over the edit area.
    bool markUnderPointer();
    // Marks words of a sentence that is not in the edit area (dictation).
    void markWords(const QStringList &words, const QString &sentence);

    void showWindow();
    WordBookWindow *window() const { return m_window; }
    // The file dialogs of the exports (tests answer them); not owned, null
    // for the real dialogs.
    void setExportDialogs(FileDialogs *dialogs) { m_dialogs = dialogs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void heard(const HeardWord &word);

    WordBookParts m_parts;
    WordBook m_book;
    std::unique_ptr<FileDialogs> m_realDialogs;
    FileDialogs *m_dialogs = nullptr;
    WordBookWindow *m_window = nullptr;
    const QObject *m_viewport = nullptr; // the edit area's viewport, watched for the pointer
    std::optional<QPoint> m_pointer; // over the edit area's viewport
};
