#pragma once

#include "base/ProgramFolders.h"
#include "base/FileDialogs.h"
#include "recorder/RecordingSlot.h"
#include "recorder/RepeaterHost.h"

#include <QString>
#include <QStringList>

class FileDialogs;
class MediaDevice;
class QDateTime;
class QTime;
class QTimer;
class SpeechControl;
struct StateFields;

// The language repeater: the handlers of the transport buttons, the play
// list, the recording, and the ticks of the player, lamp and icon timers.
// Each handler sends its media commands in a fixed order; a command that
// fails is ignored and the next step runs. Where a handler yields, other
// handlers and timer ticks may run and find the device in between commands.
//
// User-interface thread only. The device, fields, speech, dialogs, timers and
// host belong to the window and outlive the repeater; speech may be absent.
class Repeater
{
public:
    Repeater(MediaDevice &device, StateFields &fields, SpeechControl *speech, ProgramFolders folders,
             FileDialogs &dialogs, QTimer *timer4, QTimer *timer8, RepeaterHost &host);

    // The device's settings when the window loads, and this copy's own
    // recording file; its end when the window closes. A take not saved by
    // then stays in that file, which the next start offers.
    void load();
    void shutdown();

    // A take is being recorded (or is paused).
    bool takeRunning() const;
    // A take was recorded and not saved: running, or stopped with its save
    // dialog cancelled.
    bool hasUnsavedTake() const { return takeRunning() || m_unsavedTake; }
    // Ends a running take as Stop does (the save dialog). Every other control
    // that stops the device calls it first, so no take is ever dropped.
    void endTake();
    // Offers the unsaved take for saving; true when it was saved.
    bool saveTake();
    // The learner chose to drop the unsaved take.
    void discardTake();
    // Offers each take left by a copy that is no longer running: the save
    // dialog, or else the take is kept under a dated name in the Music folder
    // and the learner is told where.
    void offerLeftTakes();

    // Transport buttons.
    void Play();
    void Prev();
    void Pause();
    void Record();
    void Stop();

    // The play list: the add-file picture, a double click on an entry, the
    // right-button menu and its remove item.
    void AddFile();
    // A file the program made (a lesson line as audio): added at the end of
    // the list and selected, as a chosen file is.
    void AddMadeFile(const QString &path);
    void ReadyPlayer();
    bool listMenuAllowed() const;
    void RemoveEntry();

    // True when the player watch has nothing to watch: no speech heard,
    // no file open, and a tick would change nothing but its own counter.
    bool watchIsIdle() const;
    // Timer ticks: the player watch Timer3, the lamp blinker Timer8 and the
    // window-icon blinker Timer4.
    void PlayerTick();
    void LampTick();
    void IconTick();

    // This copy's recording file (see RecordingSlot); empty when the
    // temporary folder cannot be used.
    QString templatePath() const;
    // A left take's name in the Music folder: "Rec" and the take's date and
    // time, yyyyMMdd-HHmmss, then ".wav".
    static QString datedName(const QDateTime &when);
    // The name proposed for a recording stopped at the given time of day:
    // "Rec" + hhmmss + ".wav".
    static QString recordingName(const QTime &time);
    // A typed name without ".wav" anywhere in it (the case counts) gets it
    // appended.
    static QString withWaveExtension(const QString &name);
    // Copies source over target through a temporary file beside target, so
    // that a failed copy leaves target as it was. False when the copy could
    // not be made (no space, no permission, a folder of that name).
    static bool copyReplacing(const QString &source, const QString &target);

    // What the read area tells the learner about list entries that could not
    // be played: each file's name, and what may be wrong with it.
    static QString unplayableNotice(const QStringList &paths);

    // The shared dialog's settings, kept between uses.
    const CommonDialog &CommonDialog2() const { return m_dialog; }

    static inline const QString AddFileFilter =
        QStringLiteral("All(*.wav;*.mp3;*.mid)|*.wav;*.mp3;*.mid|*.wav|*.wav|*.mp3|*.mp3|*.midi|*.mid");

private:
    bool openAndPlay(const QString &path);
    bool playAgain(const QString &path);
    // In sequence mode: from the list entry `from` on, selects and plays the
    // first that plays; the ones that do not are added to `unplayable`.
    // False, with the last tried selected, when none is left that plays.
    bool playNextPlayable(int from, QStringList &unplayable);
    // The save dialog for a finished take in source; true when it was saved.
    bool offerSave(const QString &source, const QString &title, const QString &proposed);
    // Copies a take into the Music folder under its dated name (never over
    // another file); the path, or empty when it could not be kept there.
    QString keepDated(const QString &take);
    QString selectedText() const;
    bool idle() const;

    MediaDevice &m_device;
    StateFields &m_fields;
    SpeechControl *m_speech;
    ProgramFolders m_folders;
    FileDialogs &m_dialogs;
    QTimer *m_timer4;
    QTimer *m_timer8;
    RepeaterHost &m_host;
    CommonDialog m_dialog;
    RecordingSlot m_slot;
    QString m_temporaryFolder; // as the learner's settings name it
    bool m_takeRunning = false; // Record started a take that has not ended
    bool m_unsavedTake = false; // this copy's file holds a take not saved
};
