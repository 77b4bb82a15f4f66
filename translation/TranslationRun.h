#pragma once

#include <QString>

#include <optional>

class EcBridge;
class Glossary;
class QTimer;
class SpeechControl;
class TextArea;
struct StateFields;

// What a translation run needs from the window around it.
class TranslationHost
{
public:
    virtual ~TranslationHost() = default;
    // Asks the learner, with OK and Cancel, whether a long text should be
    // translated with only the translation shown; true for OK.
    virtual bool confirmLongText(const QString &title, const QString &text) = 0;
    virtual void setEditAreaEnabled(bool enabled) = 0;
    virtual void restoreEditArea() = 0; // visible and enabled again
    virtual void focusEditArea() = 0;
    virtual void refreshEditArea() = 0;
    virtual void setProgressRange(int minimum, int maximum) = 0;
    virtual void setProgressValue(int value) = 0; // kept within the range by the host
    virtual void letEventsRun() = 0;
    virtual void mediaCommand(const QString &command) = 0;
    // A reading going on gives way to the run (the reading's HaltReading
    // without stopping the speech).
    virtual void stopReading() = 0;
    // A run emptied the edit area, which held learnerText, and has ended:
    // the area's present text is made one step the learner can undo, so that
    // Ctrl+Z brings learnerText back.
    virtual void makeClearingUndoable(const QString &learnerText) { Q_UNUSED(learnerText); }
};

// The full-text translation ("英译中"): a word-for-word Chinese gloss of the
// edit area, appended below its text after a header. Start copies the edit
// area's text into the hidden document box (the source copy) and switches
// Timer9 on; each Timer9 tick takes the next piece of the source copy (at
// most 16 characters, ended by a blank or a punctuation mark), collects its
// letters in the read area, where the learner sees the word being looked up,
// and appends the word's gloss and the marks around it. The walk lives in
// the state fields: Text7 the offset of the next piece, Text8 the end of the
// source, Text9 and Text10 their values at the start, copied back at the end.
//
// User-interface thread only. Fields, areas, engines, timers and host belong
// to the window; the run owns nothing. The speech control may be absent.
class TranslationRun
{
public:
    TranslationRun(StateFields &fields, TextArea &editArea, TextArea &readArea, TextArea &sourceCopy,
                   SpeechControl *speech, EcBridge &dictionary, Glossary &glossary, QTimer *timer9,
                   TranslationHost &host);

    // The button "英译中".
    void Start();
    // One tick of Timer9: one piece and the lookups of one word.
    void Tick();
    // A run is going on: Timer9 runs.
    bool isRunning() const;
    // Ends a run halfway (the stop button, or a reading taking over): the
    // output held back so far is written and the edit area is restored.
    // Nothing happens when no run is going on.
    void Stop();
    // Appends the output that is still held back (see below), and lets an
    // edit area that the run emptied be undone; Stop and the run's end call it.
    void writeHeldOutput();

    // Longer sources ask first and are translated without the source above.
    static constexpr qint64 LongTextLength = 15000;
    // A piece is taken from a selection of this many characters.
    static constexpr qint64 PieceSelection = 15;

    static QString longTextMessage(qint64 sourceLength);
    static inline const QString LongTextTitle = QStringLiteral("提示");
    static inline const QString Header = QStringLiteral("\r\n\r\n以下是译文：（）是可能的译文（或包含多个译意）\r\n");
    static inline const QString DoneText = QStringLiteral("翻译完成！请编辑后保存。");

private:
    void translatePiece(qint64 position, qint64 length, QString &out);
    void write(QString out);
    void flushHeld();
    void finish();

    StateFields &m_fields;
    TextArea &m_edit;
    TextArea &m_read;
    TextArea &m_source;
    SpeechControl *m_speech;
    EcBridge &m_dictionary;
    Glossary &m_glossary;
    QTimer *m_timer9;
    TranslationHost &m_host;
    // The last write ended with a lone CR: an LF that follows belongs to the
    // same line break.
    bool m_outputEndsWithCr = false;
    // The edit area lays out the whole line that an append joins, so output
    // is held back while it is short against that line: each line's layout
    // is then paid for once per 1/HeldShare of its length, and a tick stays
    // O(piece) even when a long paragraph makes one long line of gloss.
    // Lines shorter than HeldShare characters get every tick's output at once.
    static constexpr qsizetype HeldShare = 64;
    QString m_held;
    qsizetype m_lastLineLength = 0; // of the output in the edit area
    // The learner's text, while a run over a long text has emptied the edit area.
    std::optional<QString> m_clearedText;
};
