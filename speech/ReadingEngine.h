#pragma once

#include <QObject>
#include <QString>

class QTimer;
class SpeechControl;
class TextArea;
class WordFollower;
struct StateFields;

// What the reading engine needs from the window around it: the reading
// controls it reads before each unit, and the few window things that stop and
// clear change.
class ReadingHost
{
public:
    virtual ~ReadingHost() = default;
    virtual int speedValue() const = 0; // the speed bar, 60..240
    virtual bool femaleSelected() const = 0; // the female speaker button
    virtual void repaintEditArea() = 0;
    virtual void restoreEditArea() = 0; // visible and enabled again
    virtual void setProgressValue(int value) = 0;
    virtual void showReadingFailure(const QString &message) = 0;
    // A translation walk shares the walk fields; a reading replaces it, and
    // the stop button ends it (the run's Stop).
    virtual void stopTranslation() = 0;
};

// Reads the edit area aloud one unit (the rest of a line with its line break)
// after another, once or over and over. The walk lives in the state fields:
// Text9 region start, Text10 region length, Text8 working length, Text7 the
// position of the next unit. Timer5 (200 ms) drives a single pass, Timer6
// (500 ms) repeated passes; each tick runs ReadStep, which waits while the
// speech control is still speaking.
//
// User-interface thread only. Fields, areas, timers and host are the window's.
class ReadingEngine : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Once, Repeat };

    ReadingEngine(StateFields &fields, TextArea &editArea, TextArea &readArea, SpeechControl *speech, QTimer *timer5,
                  QTimer *timer6, ReadingHost &host, QObject *parent = nullptr);

    // The buttons "朗读" (once) and "重复读" (repeat). False when the reading
    // could not start; the learner has then been told why.
    bool StartReading(Mode mode);
    // One tick of Timer5 (once) or Timer6 (repeat).
    void ReadStep(Mode mode);
    // Stops the walk; the speech goes on. A translation run starting calls it.
    void StopWalk();
    // Stops the walk and the speech; selection and read area stay.
    void HaltReading();
    // The button "停止": ends reading and translation.
    void StopAll();
    // The button "清屏": empties both areas.
    void ClearAreas();

    // What reaches the speech control of a unit: characters that code page
    // 936 writes with two bytes (Chinese characters, full-width marks) and NUL
    // are dropped; square brackets become round ones.
    static QString SpeakableText(const QString &s);
    // The same, and for each character of the result its place in s.
    static QString SpeakableText(const QString &s, QList<qsizetype> *origin);

    // Told of each unit handed to the speech control, and of the end of the
    // walk; not owned, may be null.
    void setWordFollower(WordFollower *follower) { m_follower = follower; }

    static inline const QString FailureSuffix = QStringLiteral("或段落字符太多不能读");

private:
    void endPass(Mode mode);

    StateFields &m_fields;
    TextArea &m_edit;
    TextArea &m_read;
    SpeechControl *m_speech;
    QTimer *m_timer5;
    QTimer *m_timer6;
    ReadingHost &m_host;
    WordFollower *m_follower = nullptr;
};
