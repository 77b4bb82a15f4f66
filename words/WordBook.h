#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;
class TextArea;

// One word the learner heard or marked, as it goes into the word book.
struct WordHit
{
    QString headword;   // dictionary form, lower case: the key together with the sentence
    QString seenAs;     // as it stood in the text: "gave", "Apples"
    QString phonetic;
    QString meaning;
    QString sentence;   // the sentence it stood in (cut to SentenceLimit)
    QString source;     // the lesson file, empty for text typed or pasted
    bool marked = false; // added on purpose, not only pointed at
    qint64 when = 0;     // Unix seconds; 0 takes the current time
};

// One entry of the word book as the window lists it.
struct WordEntry
{
    qint64 id = 0;
    QString headword, seenAs, phonetic, meaning, sentence, source;
    bool marked = false;
    int lookups = 0;
    qint64 added = 0;
    qint64 lastSeen = 0;
};

// The learner's word book: an SQLite file (wordbook.sqlite in the per-user
// data folder) with one entry per word and sentence. Pointing at the same word
// in the same sentence again counts a lookup; marking it keeps it marked.
//
// Threads: open, entries, remove and the exports run on the thread that owns
// the object (the user-interface thread). record() may be called from any
// thread and returns at once: writes go through a queue to a worker thread of
// their own, so that a slow write (a WAL checkpoint) never lands on a mouse
// move. The write callback runs on that worker thread.
//
// A file that is damaged is renamed aside ("wordbook.sqlite.broken-<time>")
// and a new word book is started; a file of a newer layout is opened read-only.
// notice() then says what happened, for the learner.
class WordBook
{
public:
    enum class Filter { All, Marked, Hovered };
    enum class Access { Closed, ReadWrite, ReadOnly };

    static constexpr int SchemaVersion = 1;
    static constexpr int SentenceLimit = 300;
    static constexpr int WordLimit = 100;
    static constexpr int BusyTimeoutMs = 2000;

    WordBook();
    ~WordBook(); // waits for the queued writes
    WordBook(const WordBook &) = delete;
    WordBook &operator=(const WordBook &) = delete;

    // Opens or creates the word book; false when it cannot be used at all
    // (notice() tells why). Earlier queued writes are written first.
    bool open(const QString &path);
    // The same on a thread of its own, so that creating or checking the file
    // never holds up the window. Words recorded meanwhile wait in the queue;
    // listing, removing and exporting wait for the open to end. opened runs
    // on that thread once it has.
    void openInBackground(const QString &path, std::function<void()> opened);
    void close();
    Access access() const { return m_access.load(); }
    QString path() const { return m_path; }
    // What the learner should be told about the last open: the damaged file
    // set aside, a newer layout opened read-only, a folder that cannot be
    // written. Empty when all is well.
    QString notice() const { return m_notice; }

    // Queues a hover or a mark. Refused (the callback reports false) when
    // the word book is closed or read-only or the word is empty.
    void record(WordHit hit);
    // Called on the worker thread after each queued write: ok only once the
    // entry is committed.
    void setWrittenCallback(std::function<void(const WordHit &, bool ok)> callback);
    // Waits until every queued write is done. False when any write since the
    // last call failed.
    bool waitForWrites();
    // Writes that failed since the word book was opened.
    int failedWrites() const;

    QList<WordEntry> entries(Filter filter = Filter::All) const;
    qint64 count() const;
    bool remove(const QList<qint64> &ids);

    // The whole export is written to a temporary file and put in place only
    // when complete; a failure leaves any earlier file under that name as it
    // was and says why in error.
    bool exportAnki(const QString &path, Filter filter = Filter::All, QString *error = nullptr) const;
    bool exportCsv(const QString &path, Filter filter = Filter::All, QString *error = nullptr) const;

    // The file contents, for the exports and their tests.
    static QByteArray ankiText(const QList<WordEntry> &entries);
    static QByteArray csvText(const QList<WordEntry> &entries);
    // One field of each format, escaped. A CSV cell that a spreadsheet
    // would take for a formula (it starts with = + - @, a tab or a CR) gets a
    // single quote in front, so a word book made from someone else's lesson
    // never runs anything when opened in Excel or WPS.
    static QString ankiField(const QString &text);
    static QString csvField(const QString &text);
    static void appendCsvField(QString &out, const QString &text);

    // The sentence that holds position: from the previous sentence end
    // (. ! ? ; or a line break; a full stop only before a blank or the end)
    // to the next one, trimmed; at most SentenceLimit characters around the
    // position. Reads only the line that holds the position.
    static QString sentenceAt(const TextArea &area, qint64 position);

private:
    struct Job
    {
        WordHit hit;
    };
    bool openFile(const QString &path, bool readOnly, QString *why);
    bool openNow(const QString &path);
    void closeNow();
    void waitForOpen() const;
    void startWorker();
    void stopWorker();
    void workerLoop();
    bool writeOne(sqlite3 *db, const WordHit &hit);
    bool writeExport(const QString &path, const QByteArray &bytes, QString *error) const;

    QString m_path;
    QString m_notice;
    std::atomic<Access> m_access{Access::Closed};
    std::thread m_opener;
    bool m_opening = false; // guarded by m_mutex
    sqlite3 *m_db = nullptr; // the owner thread's connection

    std::thread m_worker;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    mutable std::condition_variable m_idle;
    std::deque<Job> m_queue;
    bool m_busy = false;
    bool m_stop = false;
    bool m_failedSinceWait = false;
    int m_failed = 0;
    std::function<void(const WordHit &, bool)> m_written;
};
