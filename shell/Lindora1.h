#pragma once

#include "base/Lindora11.h"
#include "documents/DocumentBox.h"
#include "base/OwnTempFiles.h"
#include "base/ProgramFolders.h"
#include "base/StateFields.h"
#include "base/Layout.h"
#include "shell/AppearanceCommands.h"
#include "shell/Lindora1Controls.h"
#include "shell/TextBoxAdapter.h"
#include "speech/ReadingEngine.h"
#include "words/EcBridge.h"
#include "words/Glossary.h"
#include "words/PointAndTranslate.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DictationBinder;
class LessonCueBinder;
class ShadowingPanel;
class DocumentBinder;
class EditAreaMenu;
class DocumentCommands;
class DocumentDialogs;
class QAbstractButton;
class QMenu;
class QPlainTextEdit;
class QScrollBar;
class AudioOutput;
class FileDialogs;
class QTimer;
class RecorderBinder;
class SkinCommands;
class SpeechControl;
class DesktopLauncher;
class TranslationBinder;
class WordFollowBinder;
class WordBookBinder;

// What the main window is handed by the program's entry routine: the engines
// it drives and the places it works in. Tests hand it their own folders.
struct Lindora1Services
{
    ProgramFolders folders;
    SpeechControl *TextToSpeech1 = nullptr; // not owned; may be absent (silent)
    std::function<std::optional<QString>()> logonUserName = LogonUserName;
    ColorChooser ShowColor = showColorDialog; // the colour dialog of the panel menu
    AudioOutput *audio = nullptr; // not owned; absent: music plays silently
    FileDialogs *recorderDialogs = nullptr; // not owned; absent: the real file dialogs
    DesktopLauncher *launcher = nullptr; // not owned; absent: the desktop's own
    DocumentDialogs *documentDialogs = nullptr; // not owned; absent: the real file and font dialogs
};

// The main window. It owns the state fields, the text areas and the timers,
// and binds the handlers of its controls by their names. Logic lives in the
// core; the handlers here only hand over.
class Lindora1 : public QWidget, private ReadingHost, private PointingHost
{
    Q_OBJECT
public:
    Lindora1(Lindora11 &module, Lindora1Services services, QWidget *parent = nullptr);
    ~Lindora1() override;

    // The load sequence, run once. showWindow, when given, puts the window on
    // the screen as soon as its own controls are ready: the shadowing window,
    // the character window, the glossary and the greeting follow while it is
    // already in view. The sequence ends there when the window was closed
    // meanwhile.
    void load(const std::function<void()> &showWindow = {});

    StateFields &fields() { return m_fields; }
    ReadingEngine &reading() { return *m_reading; }
    EcBridge &EcBridge1() { return m_dictionary; }
    Glossary &glossary() { return m_glossary; }
    // The places of the read area, splitter, edit area and the picture under
    // it, in twips of the inner area.
    const RightAreaPlaces &rightAreaPlaces() const { return m_places; }
    TextArea &editArea() { return m_editArea; }
    TextArea &readArea() { return m_readArea; }
    // The hidden document box RichTextBox2.
    DocumentBox &RichTextBox2() { return m_RichTextBox2; }
    OwnTempFiles &ownTempFiles() { return m_tempFiles; }
    // The media device MMControl1, the play list and the recording.
    RecorderBinder &recorder() { return *m_recorder; }
    // Open, Save and the font of the text areas.
    DocumentCommands &documents();
    const Lindora1Services &services() const { return m_services; }

    // The controls, menus and timers, each under its own name.
    const Lindora1Controls &controls() const { return m_c; }
    QTimer *timer(int number) const { return m_c.timer(number); }

    // The program's title, used as the caption of its message boxes.
    static QString programTitle() { return Lindora11::programTitle(); }

    void ReadUserName();

    // Sends a command string ("Stop", "Close", ...) to the media device
    // MMControl1; a command that fails is ignored.
    void mediaCommand(const QString &command);

signals:
    // The window was closed: the program ends, with every other window.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindHandlers();
    void bindPractice();
    void bindLessonCues();
    void makeShadowingWindow();
    void applyPlaces(const RightAreaPlaces &places);
    void shutdown();

    // Handlers of the reading controls.
    void speedChanged(int value);
    void speakerChosen(int speaker);
    bool splitterEvent(QEvent *event);
    void restoreArrow();

    // ReadingHost
    int speedValue() const override;
    bool femaleSelected() const override;
    void repaintEditArea() override;
    void restoreEditArea() override;
    void setProgressValue(int value) override;
    void showReadingFailure(const QString &message) override;
    void stopTranslation() override;

    // PointingHost
    void setEditToolTip(const QString &text, const QString &card) override;
    QString shownToolTip(const QString &text) const;
    void letEventsRun() override;

    Lindora11 &m_module;
    Lindora1Services m_services;
    StateFields m_fields;
    Lindora1Controls m_c;
    TextBoxAdapter m_editArea;
    TextBoxAdapter m_readArea;
    DocumentBox m_RichTextBox2;
    OwnTempFiles m_tempFiles;
    EcBridge m_dictionary;
    Glossary m_glossary;
    std::unique_ptr<ReadingEngine> m_reading;
    std::unique_ptr<PointAndTranslate> m_pointing;
    std::unique_ptr<RecorderBinder> m_recorder;
    std::unique_ptr<TranslationBinder> m_translation;
    std::unique_ptr<WordFollowBinder> m_wordFollow;
    DocumentBinder *m_documents = nullptr; // a child of the window
    WordBookBinder *m_wordBook = nullptr; // a child of the window
    LessonCueBinder *m_lessonCues = nullptr; // a child of the window
    QPoint m_pointerGlobal; // where the pointer last moved over the edit area
    QString m_editCard; // the word card shown for the edit area's tooltip m_editCardText
    QString m_editCardText;
    RightAreaPlaces m_places;
    SkinCommands *m_skin = nullptr; // a child of the window
    bool m_shutDown = false;
};
