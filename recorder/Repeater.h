#pragma once

#include "base/ProgramFolders.h"
#include "base/FileDialogs.h"
#include "recorder/RepeaterHost.h"

#include <QString>
#include <QStringList>

class FileDialogs;
class MediaDevice;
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

    // The device's settings when the window loads, and its end when the
    // window closes.
    void load();
    void shutdown();

    // Transport buttons.
    void Play();
    void Prev();
    void Pause();
    void Record();
    void Stop();

    // The play list: the add-file picture, a double click on an entry, the
    // right-button menu and its remove item.
    void AddFile();
    void ReadyPlayer();
    bool listMenuAllowed() const;
    void RemoveEntry();

    // Timer ticks: the player watch Timer3, the lamp blinker Timer8 and the
    // window-icon blinker Timer4.
    void PlayerTick();
    void LampTick();
    void IconTick();

    // The recording template in the temporary folder.
    QString templatePath() const;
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
};
