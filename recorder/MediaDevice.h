#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QTimer;
class AudioDecoder;
class AudioOutput;
class MusicOutput;
class AudioCapture;

// The media device of the recorder and player (the control MMControl1 drives):
// it opens one sound file at a time, plays it, and records wave audio.
//
// It is driven by setting its members first and then sending a command
// string with setCommand(). The commands are
//   "Open"   open FileName (a wav, mp3 or mid file; with DeviceType "WaveAudio"
//            a wave file to record into); any device already open is closed
//   "Play"   play from the current position (from the start when at the end);
//            also resumes a paused file
//   "Pause"  pauses playing or recording; sent again while paused, resumes
//   "Stop"   stops playing (the position stays where it was) or ends a
//            recording (the open wave file then holds it, and Play plays it)
//   "Prev"   back to the start; a playing file goes on playing from there
//   "Record" starts recording into the open wave file (DeviceType "WaveAudio"),
//            always afresh from its start (RecordMode 1, overwrite); "Record"
//            while paused goes on recording
//   "Save"   ends a running recording; the open wave file then holds exactly
//            what was recorded (PCM, 22050 Hz, mono, 16-bit, right sizes).
//            When FileName names another file, the recording is copied there
//            too, replacing it once the copy is whole; false when that copy
//            fails (the file there is then left as it was). The device stays
//            open, stopped
//   "Close"  closes the device (mode 524); a recording is ended, not dropped
// Recording writes the open wave file as it goes, with its sizes kept right:
// if the program dies, the file holds all but the last moments.
// Command names are matched without regard to case. A command that is not
// valid in the current mode, or that fails (a file that cannot be opened, no
// sound device for recording), changes nothing and returns false; callers may
// ignore the result. A file that cannot be opened leaves the device closed.
//
// Modes are the standard media numbers: 524 no device open, 525 stopped,
// 526 playing, 527 recording, 529 paused. Length and position are in
// milliseconds. When a file has played to its end the device is stopped
// (525) with the position at its length.
//
// Threads: every member is called on the thread that owns the object (the
// user-interface thread). Decoding runs on the sound system's own thread;
// mode(), position() and length() are cheap reads of state that thread keeps
// up to date, so a poll sees the end of a file at once, before modeChanged()
// arrives. Signals are emitted on the owning thread.
//
// Output: music is mixed with speech into the program's one sound stream
// (AudioOutput), so speech and music sound together. With no sound device the
// file "plays" silently against a clock, and the position and the end of the
// file come at the file's real pace. Recording uses the capture device.
class MediaDevice : public QObject
{
    Q_OBJECT
public:
    static constexpr int ModeNotOpen = 524;
    static constexpr int ModeStopped = 525;
    static constexpr int ModePlaying = 526;
    static constexpr int ModeRecording = 527;
    static constexpr int ModePaused = 529;

    // The General MIDI sound font MIDI files are played with.
    static QString defaultSoundFont();

    // Plays through `output` (the program's one sound device, shared with
    // speech; not owned, must outlive this object); null plays silently.
    explicit MediaDevice(AudioOutput *output, QObject *parent = nullptr);
    // As above, with the sound font for MIDI files given.
    MediaDevice(AudioOutput *output, const QString &soundFontPath, QObject *parent = nullptr);
    ~MediaDevice() override;

    // Sends one command (see above). True when it was carried out.
    bool setCommand(const QString &command);
    // The last command sent, whether it succeeded or not.
    QString command() const { return m_command; }

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &path) { m_fileName = path; }

    // "WaveAudio" makes "Open" prepare a wave file for recording; "" lets the
    // device choose by the file's contents.
    QString deviceType() const { return m_deviceType; }
    void setDeviceType(const QString &type) { m_deviceType = type; }

    // Kept as set; the device runs the same either way.
    bool notify() const { return m_notify; }
    void setNotify(bool on) { m_notify = on; }
    bool wait() const { return m_wait; }
    void setWait(bool on) { m_wait = on; }
    bool shareable() const { return m_shareable; }
    void setShareable(bool on) { m_shareable = on; }
    // 0 insert, 1 overwrite; every recording starts afresh either way.
    int recordMode() const { return m_recordMode; }
    void setRecordMode(int mode) { m_recordMode = mode; }
    // A setting held for the window at start-up; nothing depends on it.
    qint32 dispatchId39() const { return m_dispatch39; }
    void setDispatchId39(qint32 value) { m_dispatch39 = value; }

    // The playing speed, 0.5 to 1.5 of the recorded pace, at the same pitch;
    // applied at once to the open file and kept for the files opened after
    // it (the learner's recordings too).
    double speed() const { return m_speed; }
    void setSpeed(double speed);

    // Status updates: while a device is open, statusUpdate() is emitted every
    // intervalMs; 0 turns them off.
    int updateIntervalMs() const { return m_updateIntervalMs; }
    void setUpdateIntervalMs(int intervalMs);

    // Asks the window to redraw the transport bar (emits refreshed()).
    void refresh();

    // Moves the open file to a position in ms (kept within its length); a
    // playing file goes on playing from there, a paused or stopped one waits
    // there. False while recording or with no file open.
    bool seek(qint64 positionMs);

    // Current mode (524, 525, 526, 527 or 529).
    int mode() const;
    // Length of the open file, or of what has been recorded so far, in ms;
    // 0 with no device open.
    qint64 length() const;
    // Current position in ms: what the sound device has been handed so far
    // (within one device buffer of what is heard); while recording, the
    // length recorded so far.
    qint64 position() const;

signals:
    // The mode changed (by a command, or by a file playing to its end).
    void modeChanged(int mode);
    void statusUpdate();
    void refreshed();

private:
    bool open();
    bool play();
    bool pause();
    bool stop();
    bool prev();
    bool record();
    bool save();
    bool close();
    // Prepares the open wave file for playing, after a recording or an open.
    void openRecordedForPlay();
    // Makes the music stream of a file to play, at the current speed.
    void startMusic(std::unique_ptr<AudioDecoder> decoder);
    // Emits modeChanged() when the mode differs from the last one told.
    void announce();

    AudioOutput *m_output = nullptr;
    QString m_soundFont;
    QString m_command;
    QString m_fileName;
    QString m_deviceType;
    QString m_openPath; // the file the open device holds
    bool m_notify = true;
    bool m_wait = false;
    bool m_shareable = false;
    int m_recordMode = 0;
    qint32 m_dispatch39 = 0;
    int m_updateIntervalMs = 0;
    int m_lastMode = ModeNotOpen;
    double m_speed = 1.0;

    // Exactly one of these is set while a device is open: the music stream of
    // a file to play, or the recorder of a wave file.
    std::unique_ptr<MusicOutput> m_music;
    std::unique_ptr<AudioCapture> m_capture;
    bool m_waveOpen = false; // "WaveAudio" opened, recording or not
    bool m_paused = false; // playing or recording was paused
    QTimer *m_updateTimer = nullptr;
};
