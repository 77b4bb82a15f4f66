#pragma once

#include "recorder/RepeaterHost.h"
#include "base/TitleRotation.h"

#include <QIcon>
#include <QObject>

#include <array>
#include <memory>

class AudioOutput;
class FileDialogs;
class MediaDevice;
class ProgramFolders;
class QAction;
class QFrame;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QToolButton;
class ReadingEngine;
class TranslationRun;
class SpeechControl;
struct StateFields;
class TextArea;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QSlider;
class QLabel;
class Repeater;
class TransportBar;

// Binds the language repeater to the main window: the transport bar of
// MMControl1, the play list List1 with Image4 and the delfile menu, the
// play-mode options, the slider, the lamp and the "REC." label, and the ticks
// of Timer3, Timer4, Timer7 and Timer8. It owns the media device.
//
// User-interface thread only; the window owns the binder and outlives it.
class RecorderBinder : public QObject, private RepeaterHost, private TitleHost
{
    Q_OBJECT
public:
    // The parts of the window the repeater works with; none is owned, all
    // outlive the binder.
    struct Parts
    {
        QWidget *window = nullptr; // its caption and icon; owns the dialogs and messages
        TransportBar *MMControl1 = nullptr;
        QListWidget *List1 = nullptr;
        QToolButton *Image4 = nullptr;
        QMenu *delfile = nullptr;
        QAction *dellist = nullptr;
        QSlider *Slider1 = nullptr;
        QProgressBar *ProgressBar1 = nullptr;
        QWidget *Shape3 = nullptr;
        QLabel *Label7 = nullptr;
        QLabel *Label9 = nullptr;
        QFrame *Frame1 = nullptr;
        std::array<QRadioButton *, 3> options{}; // Option1 sequence, Option2 repeat, Option3 once
        QPlainTextEdit *RichTextBox1 = nullptr; // shown and hidden by the title rotation
        QTimer *Timer3 = nullptr;
        QTimer *Timer4 = nullptr;
        QTimer *Timer7 = nullptr;
        QTimer *Timer8 = nullptr;
        AudioOutput *audio = nullptr; // may be null: music plays silently
        SpeechControl *speech = nullptr; // may be null: silent
        StateFields *fields = nullptr;
        const ProgramFolders *folders = nullptr;
        const std::array<QString, 5> *titleLines = nullptr;
        ReadingEngine *reading = nullptr;
        const TranslationRun *translation = nullptr;
        FileDialogs *dialogs = nullptr; // may be null: the real file dialogs are used
        TextArea *readArea = nullptr; // where the files that do not play are named
    };

    explicit RecorderBinder(const Parts &parts);
    ~RecorderBinder() override;

    MediaDevice &device() { return *m_device; }
    Repeater &repeater() { return *m_repeater; }

    // The device's settings at start-up; from then on the timers do their work.
    void load();
    void startTicks();
    // The device is closed as the window closes.
    void shutdown();

    // Sends a command to the media device for another control (打开, 保存,
    // a translation run); a running take is first ended as Stop ends it.
    void mediaCommand(const QString &command);
    // The window is about to close: with an unsaved take the learner is asked
    // to save it, drop it or keep the window open. True when it may close.
    bool mayClose();

    // The object name of the question about an unsaved take.
    static inline const QString UnsavedTakeBoxName = QStringLiteral("UnsavedTake");

    // The two pictures the window icon alternates between while speech is heard.
    static QIcon iconPicture(int picture);

private:
    void nameControls(const Parts &parts);
    // One look at the clock by the title rotation.
    void titleTick();
    void wakePlayerWatch();
    bool eventFilter(QObject *watched, QEvent *event) override;

    // RepeaterHost
    PlayMode playMode() const override;
    void selectPlayMode(PlayMode mode) override;
    void setPlayModesEnabled(bool enabled) override;
    int listCount() const override;
    int listIndex() const override;
    void setListIndex(int index) override;
    QString listItem(int index) const override;
    void appendListItem(const QString &path) override;
    void removeListItem(int index) override;
    void refreshList() override;
    int sliderValue() const override;
    int sliderMax() const override;
    void setSliderMax(int value) override;
    void setSliderMin(int value) override;
    void setSliderValue(int value) override;
    void setProgressMax(int value) override;
    void setProgressMin(int value) override;
    void setProgressValue(int value) override;
    void setLampLit(bool lit) override;
    void setLampColour(LampColour colour) override;
    void setRecLabelVisible(bool visible) override;
    void setWindowIconPicture(int picture) override;
    void haltReading() override;
    void stopAll() override;
    void yieldToEvents() override;
    void showSaveFailure(const QString &target, const QString &kept) override;
    void showRecordFailure() override;
    void showUnplayable(const QStringList &paths) override;
    void showRecordFolderFailure(const QString &message) override;
    void showTakeKept(const QString &path) override;

    // TitleHost
    QString caption() const override;
    void setCaption(const QString &caption) override;
    bool translationRunning() const override;
    void setEditAreaVisible(bool visible) override;
    QString mediaFileName() const override;

    QWidget *m_window;
    const std::array<QString, 5> &m_titleLines;
    ReadingEngine &m_reading;
    const TranslationRun &m_translation;
    std::unique_ptr<FileDialogs> m_ownDialogs;
    std::unique_ptr<MediaDevice> m_device;
    std::unique_ptr<Repeater> m_repeater;
    TransportBar *m_bar;
    QListWidget *m_list;
    QSlider *m_slider;
    SpeechControl *m_speech;
    QProgressBar *m_progress;
    QWidget *m_lamp;
    QLabel *m_rec;
    std::array<QRadioButton *, 3> m_options; // Option1 sequence, Option2 repeat, Option3 once
    QMenu *m_listMenu;
    QPlainTextEdit *m_edit;
    TextArea *m_readArea;
    QTimer *m_timer3;
    QTimer *m_timer4;
    QTimer *m_timer7;
    QTimer *m_timer8;
    bool m_shutDown = false;
    bool m_titleFollowsEvents = false;
};
