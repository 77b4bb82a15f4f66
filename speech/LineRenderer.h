#pragma once

#include "speech/SpeechRenderer.h"

#include <QDateTime>
#include <QObject>
#include <QString>

// What became of one line made into repeater audio.
struct LineRendering
{
    bool ok = false;
    bool cancelled = false;
    QString wavePath; // the finished wav in the Music folder
    QString lrcPath; // the lyrics file beside it
    QString error; // for the learner, when not ok and not cancelled
    QStringList sentences;
    QList<qint64> cueSamples;
    qint64 frames = 0;
    int sampleRate = 16000;
};

// Makes a lesson line (or a selection) into a wav for the repeater: the
// voice and speed chosen, one cue per sentence, the text in the file's INFO
// chunk (title: the first sentence, comment: the whole text, software:
// "Lindora") and an .lrc beside it. The wav is written to ".<name>.part" and
// renamed when complete, so the play list never sees half a file.
//
// Lives on the user-interface thread; the synthesis and the writing run on
// the speech engine's thread, between speech jobs. finished is emitted on the
// user-interface thread.
Q_DECLARE_METATYPE(LineRendering)

class LineRenderer : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 MaxSeconds = 60 * 60;

    LineRenderer(SpeechRenderer &speech, QObject *parent = nullptr);

    // Starts a rendering; false (and nothing started) when the text has
    // nothing to say or one is already running.
    bool start(const QString &text, const QString &musicDir, int speaker, int wordsPerMinute, int pauseMs = 0);
    void cancel();
    bool busy() const { return m_busy; }

    // "TTS hhmmss <first words>.wav": ASCII letters, digits and blanks, at
    // most 40 characters before ".wav", a number added while the name (or its
    // .part) exists in dir.
    static QString fileNameFor(const QString &text, const QTime &now, const QString &dir);
    // Writes samples as a 16-bit wav with INFO strings and cues to
    // ".<name>.part" beside path, then renames it to path.
    static bool writeWave(const QString &path, const SpeechRendering &r, const QString &title, const QString &comment,
                          QString *error);
    static QByteArray lrcText(const QString &title, const QStringList &sentences, const QList<qint64> &starts,
                              int sampleRate);

signals:
    void progress(int done, int total);
    void finished(const LineRendering &result);

private:
    SpeechRenderer &m_speech;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    bool m_busy = false;
};
