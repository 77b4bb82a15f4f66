#pragma once

#include <QString>

// The three play modes of the recorder frame: Option1 "↓" sequence, Option2
// "◎" repeat, Option3 "□" once.
enum class PlayMode { Sequence, Repeat, Once };

// The colours of the status lamp: green while playing, red while recording.
enum class LampColour { Green, Red };

// What the language repeater needs from the window around it: the play list,
// the play-mode options, the slider, the reading progress bar, the lamp and
// the "REC." label, the window icon, the reading walk and the event queue.
// The window implements it over its controls; every call comes from the
// user-interface thread.
class RepeaterHost
{
public:
    virtual ~RepeaterHost() = default;

    // Play-mode options.
    virtual PlayMode playMode() const = 0;
    virtual void selectPlayMode(PlayMode mode) = 0;
    virtual void setPlayModesEnabled(bool enabled) = 0;

    // The play list List1, entries in the order added. An index out of range
    // selects nothing.
    virtual int listCount() const = 0;
    virtual int listIndex() const = 0; // -1 when nothing is selected
    virtual void setListIndex(int index) = 0;
    virtual QString listItem(int index) const = 0;
    virtual void appendListItem(const QString &path) = 0;
    virtual void removeListItem(int index) = 0;
    virtual void refreshList() = 0;

    // The position slider Slider1, in milliseconds.
    virtual int sliderValue() const = 0;
    virtual int sliderMax() const = 0;
    virtual void setSliderMax(int value) = 0;
    virtual void setSliderMin(int value) = 0;
    virtual void setSliderValue(int value) = 0;

    // The reading progress bar ProgressBar1.
    virtual void setProgressMax(int value) = 0;
    virtual void setProgressMin(int value) = 0;
    virtual void setProgressValue(int value) = 0;

    // The status lamp Shape3, the "REC." label Label7, the window icon
    // (0 and 1: the two pictures that alternate while speech is heard).
    virtual void setLampLit(bool lit) = 0;
    virtual void setLampColour(LampColour colour) = 0;
    virtual void setRecLabelVisible(bool visible) = 0;
    virtual void setWindowIconPicture(int picture) = 0;

    // The reading walk: stop it (HaltReading), or stop reading and
    // translation together (the reading Stop button).
    virtual void haltReading() = 0;
    virtual void stopAll() = 0;

    // Lets the window events already queued run before the caller goes on.
    virtual void yieldToEvents() = 0;

    // A recording could not be copied to target; it is still in kept.
    virtual void showSaveFailure(const QString &target, const QString &kept) = 0;

    // Recording could not start: no sound input could be opened.
    virtual void showRecordFailure() = 0;

    // The files of the play list that could not be opened for playing (in
    // the order tried), told once for each press of Play or each step of the
    // play modes, without stopping the learner with a dialog.
    virtual void showUnplayable(const QStringList &paths) = 0;
    // Recording could not start: the temporary folder is missing or cannot
    // be used (message says which).
    virtual void showRecordFolderFailure(const QString &message) = 0;

    // A take left from an earlier run was kept under path.
    virtual void showTakeKept(const QString &path) = 0;
};
