/*
 * Stores looked-up words in an SQLite table and exports them for Anki or as CSV. record() tidies a
 * hit and queues it; a worker thread with its own connection writes the queue one job at a time,
 * while listing, counting and deleting use m_db on the caller's thread. Both connections are
 * opened without SQLite's own mutex, so one connection must not be used by two threads at once.
 * m_mutex guards the queue and the flags the threads share; m_wake rouses the worker, m_idle those
 * who wait for the opening or for an empty queue.
 */
#include "words/WordBook.h"

#include "base/SafeFile.h"
#include "base/TextArea.h"
#include "words/Log.h"
#include "words/SqliteLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <limits>

namespace {
// An entry is a headword together with its sentence: "give" looked up twice in one sentence is one
// row with lookups 2, and in another sentence a second row. The ON CONFLICT clause of Upsert names
// the same pair and cannot be prepared without this UNIQUE constraint.
const char *const Schema = "CREATE TABLE IF NOT EXISTS entry("
                           " id INTEGER PRIMARY KEY,"
                           " headword TEXT NOT NULL,"
                           " seen_as TEXT NOT NULL,"
                           " phonetic TEXT NOT NULL DEFAULT '', meaning TEXT NOT NULL DEFAULT '',"
                           " sentence TEXT NOT NULL DEFAULT '', source TEXT NOT NULL DEFAULT '',"
                           " marked INTEGER NOT NULL DEFAULT 0,"
                           " lookups INTEGER NOT NULL DEFAULT 1,"
                           " added INTEGER NOT NULL, last_seen INTEGER NOT NULL,"
                           " UNIQUE(headword, sentence));"
                           "CREATE INDEX IF NOT EXISTS entry_added ON entry(added);";

// One statement records a hover or a mark. A phonetic learnt later fills an
// entry that had none.
const char *const Upsert =
    "INSERT INTO entry(headword, seen_as, phonetic, meaning, sentence, source, marked, lookups, added, last_seen)"
    " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, 1, ?8, ?8)"
    " ON CONFLICT(headword, sentence) DO UPDATE SET lookups = lookups + 1, last_seen = excluded.last_seen,"
    " marked = max(marked, excluded.marked),"
    " phonetic = CASE WHEN phonetic = '' THEN excluded.phonetic ELSE phonetic END";

// Run on each writable connection, since the timeout and the synchronous level belong to the
// connection. Write-ahead logging lets m_db read while the worker writes. With NORMAL a power cut
// may lose the latest commits but does not damage the file.
void setPragmas(sqlite3 *db)
{
    sqlite().sqlite3_busy_timeout(db, WordBook::BusyTimeoutMs);
    sqlite().sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
}

QString sqliteError(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite().sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

bool bindText(sqlite3_stmt *st, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; utf8 is gone when this function
    // returns, before the statement is stepped.
    return sqlite().sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

QString columnText(sqlite3_stmt *st, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite().sqlite3_column_text(st, column)),
                             sqlite().sqlite3_column_bytes(st, column));
}

// Gives 0 on failure too, so the caller must look at ok: a new file also has version 0, and only
// ok tells it from a file that cannot be read.
int intPragma(sqlite3 *db, const char *sql, bool *ok)
{
    sqlite3_stmt *st = nullptr;
    int value = 0;
    *ok =
        sqlite().sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite().sqlite3_step(st) == SQLITE_ROW;
    if (*ok)
        value = sqlite().sqlite3_column_int(st, 0);
    sqlite().sqlite3_finalize(st);
    return value;
}

// A word of at most limit characters, never cutting a surrogate pair.
QString cut(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    // With limit 4, "abc" followed by an emoji has 5 units; unit 3 is the emoji's first half, so n
    // drops to 3 and "abc" is left. The limit must be at least 1, since text[n - 1] is read.
    int n = limit;
    if (text[n - 1].isHighSurrogate())
        --n;
    return text.left(n);
}

bool isSentenceEnd(const QString &line, qsizetype i)
{
    const QChar c = line[i];
    if (c == u'!' || c == u'?' || c == u';' || c == u'。' || c == u'！' || c == u'？' || c == u'；')
        return true;
    // "3.5", "p.m. in": a full stop ends a sentence only before a blank or
    // the end, and not when a small letter goes on after the blank.
    if (c != u'.')
        return false;
    if (i + 1 >= line.size())
        return true;
    const QChar after = line[i + 1];
    if (after == u'"' || after == u'”' || after == u'\'' || after == u'’')
        return true;
    if (!after.isSpace())
        return false;
    qsizetype j = i + 1;
    while (j < line.size() && line[j].isSpace())
        ++j;
    // In "p.m. in" the next letter is small, so the sentence goes on; a capital, a digit or a
    // Chinese character is not lower case and lets the full stop end it.
    return j >= line.size() || !line[j].isLower();
}

// An ordinary single-line, tab-free text.
QString flattened(QString text)
{
    text.replace(u'\t', u' ');
    return text;
}

// Anki separates tags by blanks, so a name with blanks would fall apart into several: "Lesson
// 3.mp3" becomes "Lesson_3". An empty source gives an empty tag, which ankiText() leaves out.
QString tagOf(const QString &source)
{
    QString base = QFileInfo(source).completeBaseName();
    QString tag;
    for (QChar c : base)
        tag += (c.isSpace() || c == u'"') ? u'_' : c;
    return tag;
}
} // namespace

WordBook::WordBook() = default;

WordBook::~WordBook()
{
    close();
}

bool WordBook::open(const QString &path)
{
    close();
    return openNow(path);
}

// Returns at once. Words may be recorded straight away and wait in the queue, while entries(),
// count() and remove() block until the opening is over.
void WordBook::openInBackground(const QString &path, std::function<void()> opened)
{
    close();
    {
        std::lock_guard lock(m_mutex);
        // Set before the thread starts, so that a record() or a wait right after this call already
        // sees the opening under way.
        m_opening = true;
    }
    m_opener = std::thread([this, path, opened = std::move(opened)] {
        openNow(path);
        std::unique_lock lock(m_mutex);
        m_opening = false;
        // Words that came in while the file could not be opened are lost:
        // they are reported so.
        std::deque<Job> refused;
        // With write access the worker is already running and empties the queue itself. Otherwise
        // there is no worker, so the jobs are taken out here and each is answered with false.
        if (m_access.load() != Access::ReadWrite)
            refused.swap(m_queue);
        m_failed += int(refused.size());
        m_failedSinceWait = m_failedSinceWait || !refused.empty();
        auto callback = m_written;
        lock.unlock();
        for (const Job &job : refused) {
            if (callback)
                callback(job.hit, false);
        }
        m_idle.notify_all();
        m_wake.notify_all();
        // Runs on the opening thread after m_opening is cleared, so it may list entries, but it
        // must not call close(), which would join the very thread it runs on.
        if (opened)
            opened();
    });
}

// Does not wait after a plain open(), which never sets m_opening. Once it returns, the opening
// thread has finished setting m_db and m_access.
void WordBook::waitForOpen() const
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_opening; });
}

bool WordBook::openNow(const QString &path)
{
    closeNow();
    m_path = path;
    m_notice.clear();
    m_failed = 0;
    // More than a message: openFile() answers exactly "damaged" when the file itself is bad, and
    // the comparison below decides on that text whether the file is moved. Both places must keep
    // the same word.
    QString why;
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (openFile(path, false, &why))
        return true;
    // openFile() returns false for a file of a newer layout even when it has opened it read-only;
    // m_access tells that case from a real failure.
    if (m_access == Access::ReadOnly)
        return true;
    // A damaged file is set aside, never deleted: the learner may want it back.
    if (why == QStringLiteral("damaged")) {
        const QString aside = path + QStringLiteral(".broken-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        bool moved = QFile::rename(path, aside);
        if (moved) {
            // SQLite finds its log by the database's name. An old -wal left behind would lie
            // beside the new file, and the one set aside would lack changes not yet copied into
            // it.
            for (const char *suffix : {"-wal", "-shm"})
                QFile::rename(path + QLatin1String(suffix), aside + QLatin1String(suffix));
        }
        qCWarning(lcWords) << "word book" << path << "is damaged; moved aside to" << aside << moved;
        QString second;
        // Nothing is left at the path now, so this attempt creates an empty file with version 0
        // and builds the tables in it.
        if (moved && openFile(path, false, &second)) {
            m_notice = QStringLiteral("生词本文件已损坏，已改名为 %1 保存，并新建了一个空的生词本。"
                                      "(The word book was damaged; it was set aside and a new one started.)")
                           .arg(QDir::toNativeSeparators(aside));
            return true;
        }
        why = moved ? second : QStringLiteral("the damaged file cannot be renamed");
    }
    qCWarning(lcWords) << "word book" << path << "cannot be opened:" << why;
    m_notice = QStringLiteral("生词本无法打开，本次不会记录生词：%1 (The word book cannot be opened: %2)")
                   .arg(QDir::toNativeSeparators(path), why);
    return false;
}

bool WordBook::openFile(const QString &path, bool readOnly, QString *why)
{
    const QByteArray name = QFile::encodeName(path);
    const int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3 *db = nullptr;
    if (sqlite().sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        *why = sqliteError(db);
        // SQLite usually gives a handle even when opening fails; it carries the error text, so it
        // is closed only after that has been read.
        sqlite().sqlite3_close(db);
        return false;
    }
    // Set before the first read, which may meet another connection's lock; a read-only handle
    // never reaches setPragmas().
    sqlite().sqlite3_busy_timeout(db, BusyTimeoutMs);
    bool ok = false;
    // Opening alone does not read the file. This first statement does, so a file that is no
    // database is found out here.
    const int version = intPragma(db, "PRAGMA user_version", &ok);
    if (!ok) {
        const int code = sqlite().sqlite3_errcode(db);
        *why = (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) ? QStringLiteral("damaged") : sqliteError(db);
        sqlite().sqlite3_close(db);
        return false;
    }
    if (version > SchemaVersion) {
        // Written by a newer program: shown as it is, never changed.
        if (!readOnly) {
            // The writable handle is given up before the file is opened again. The inner call has
            // readOnly set and takes the branch below, so the recursion is one level deep.
            sqlite().sqlite3_close(db);
            if (!openFile(path, true, why))
                return false;
            m_notice = QStringLiteral("生词本由较新版本的 Lindora 写成，现只能查看，不能加入新词。"
                                      "(The word book is from a newer Lindora: read-only.)");
            qCWarning(lcWords) << "word book" << path << "has layout" << version << "; opened read-only";
            return false;
        }
        // No worker is started for a read-only book, so record() refuses its words.
        m_db = db;
        m_access = Access::ReadOnly;
        return true;
    }
    // The structure must read back whole before anything is added to it.
    sqlite3_stmt *check = nullptr;
    bool whole = sqlite().sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK
        && sqlite().sqlite3_step(check) == SQLITE_ROW && columnText(check, 0) == QStringLiteral("ok");
    // Taken before the statement is finalized and before later calls on this connection can
    // replace it.
    const int checkCode = sqlite().sqlite3_errcode(db);
    sqlite().sqlite3_finalize(check);
    // A code of OK or ROW means that the check ran and reported something other than "ok", so the
    // file is damaged. Another code, such as SQLITE_BUSY, says nothing about the content; the file
    // then stays where it is and the error is passed on.
    if (!whole) {
        *why = (checkCode == SQLITE_OK || checkCode == SQLITE_ROW || checkCode == SQLITE_NOTADB
                || checkCode == SQLITE_CORRUPT)
            ? QStringLiteral("damaged")
            : sqliteError(db);
        sqlite().sqlite3_close(db);
        return false;
    }
    setPragmas(db);
    char *message = nullptr;
    if (version < SchemaVersion) {
        // Tables and version number go in as one transaction, so a crash between them cannot leave
        // a version without its tables. IMMEDIATE takes the write lock at the start, before
        // anything is created.
        const QByteArray create = QByteArray("BEGIN IMMEDIATE;") + Schema
            + "PRAGMA user_version = " + QByteArray::number(SchemaVersion) + ";COMMIT;";
        if (sqlite().sqlite3_exec(db, create.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            *why = QString::fromUtf8(message ? message : "cannot create the tables");
            sqlite().sqlite3_free(message);
            // sqlite3_exec stops at the first statement that fails, which can leave the
            // transaction open.
            sqlite().sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite().sqlite3_close(db);
            return false;
        }
    }
    m_db = db;
    m_access = Access::ReadWrite;
    // Comes after the tables are made: the worker opens the file without SQLITE_OPEN_CREATE and
    // expects the entry table to be there.
    startWorker();
    return true;
}

void WordBook::close()
{
    // The opening thread may still set m_db and start the worker, so it has to end before either
    // is torn down.
    if (m_opener.joinable())
        m_opener.join();
    closeNow();
}

// The part of close() that does not join the opening thread. openNow() calls this one because it
// may itself be running on that thread.
void WordBook::closeNow()
{
    // Blocks until the queued words are written, so closing the book does not drop them.
    stopWorker();
    if (m_db)
        sqlite().sqlite3_close(m_db);
    m_db = nullptr;
    m_access = Access::Closed;
}

void WordBook::startWorker()
{
    {
        std::lock_guard lock(m_mutex);
        // Still true from the last stopWorker() when a book is opened again; the new worker would
        // end as soon as its queue ran empty.
        m_stop = false;
    }
    const QByteArray name = QFile::encodeName(m_path);
    m_worker = std::thread([this, name] {
        sqlite3 *db = nullptr;
        if (sqlite().sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            qCWarning(lcWords) << "word book writer cannot open" << name << sqliteError(db);
            sqlite().sqlite3_close(db);
            // The worker goes on without a database: each job then fails, is counted and reaches
            // the callback, instead of staying in the queue and blocking waitForWrites() for ever.
            db = nullptr;
        } else {
            setPragmas(db);
        }
        for (;;) {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // The queue decides, not m_stop: jobs still waiting when a stop is asked for are
            // written first.
            if (m_queue.empty()) {
                m_idle.notify_all();
                break; // stopping, with nothing left to write
            }
            Job job = std::move(m_queue.front());
            m_queue.pop_front();
            // The job has left the queue but is not yet written. Without this flag waitForWrites()
            // would take the empty queue for finished work.
            m_busy = true;
            auto callback = m_written;
            // The write and the callback run unlocked, so record() does not wait for the disk and
            // the callback may itself record a word. m_busy is still set meanwhile, so
            // waitForWrites() returns only after the callback has ended.
            lock.unlock();
            const bool ok = db && writeOne(db, job.hit);
            if (callback)
                callback(job.hit, ok);
            lock.lock();
            m_busy = false;
            if (!ok) {
                ++m_failed;
                m_failedSinceWait = true;
            }
            if (m_queue.empty())
                m_idle.notify_all();
        }
        sqlite().sqlite3_close(db);
    });
}

void WordBook::stopWorker()
{
    if (!m_worker.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

// The callback can run on the worker, on the opening thread or on the thread that calls record().
// It must not call waitForWrites() or close() from the worker: the first would wait for m_busy,
// which is cleared only after the callback, and the second would join its own thread.
void WordBook::setWrittenCallback(std::function<void(const WordHit &, bool)> callback)
{
    std::lock_guard lock(m_mutex);
    m_written = std::move(callback);
}

void WordBook::record(WordHit hit)
{
    // Folding the case lets "Apple" and "apple" share an entry. seenAs keeps its spelling, which
    // is the one underlined in the exported sentence.
    hit.headword = cut(hit.headword.trimmed().toCaseFolded(), WordLimit);
    hit.seenAs = cut(flattened(hit.seenAs.trimmed()), WordLimit);
    hit.sentence = cut(hit.sentence, SentenceLimit);
    if (hit.seenAs.isEmpty())
        hit.seenAs = hit.headword;
    // The time is fixed here, not at the write, so waiting in the queue does not shift it.
    if (hit.when == 0)
        hit.when = QDateTime::currentSecsSinceEpoch();
    std::unique_lock lock(m_mutex);
    // During the opening a word is accepted before it is known whether it can be written; if the
    // opening fails, openInBackground() refuses it later.
    const bool writable = m_opening || (m_access.load() == Access::ReadWrite && m_worker.joinable());
    if (!writable || hit.headword.isEmpty()) {
        ++m_failed;
        m_failedSinceWait = true;
        // Copied under the lock and called after it is released: the mutex is not recursive, so a
        // callback that came back into the book would otherwise block itself.
        auto callback = m_written;
        lock.unlock();
        qCWarning(lcWords) << "word not recorded:" << hit.headword
                           << (hit.headword.isEmpty() ? "empty word" : "the word book is not writable");
        if (callback)
            callback(hit, false);
        return;
    }
    m_queue.push_back(Job{std::move(hit)});
    lock.unlock();
    m_wake.notify_one();
}

// Tells whether a word has failed since the last call, then clears that flag. failedWrites() keeps
// the running count, which starts again at 0 when a book is opened.
bool WordBook::waitForWrites()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_opening; });
    // The opening has to be over before m_worker is looked at, as the opening thread sets it.
    // Without a worker nobody would empty the queue or signal m_idle.
    if (m_worker.joinable())
        m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
    const bool ok = !m_failedSinceWait;
    m_failedSinceWait = false;
    return ok;
}

int WordBook::failedWrites() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

// For a pair already stored, the statement raises lookups, renews last_seen and may fill an empty
// phonetic; meaning, source, seen_as and added keep their first values. A mark stays, since max(1,
// 0) is 1 when a plain hover follows.
bool WordBook::writeOne(sqlite3 *db, const WordHit &hit)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite().sqlite3_prepare_v2(db, Upsert, -1, &st, nullptr) != SQLITE_OK) {
        qCWarning(lcWords) << "word book write cannot be prepared:" << sqliteError(db);
        return false;
    }
    bool ok = bindText(st, 1, hit.headword) && bindText(st, 2, hit.seenAs) && bindText(st, 3, hit.phonetic)
        && bindText(st, 4, hit.meaning) && bindText(st, 5, hit.sentence) && bindText(st, 6, hit.source)
        && sqlite().sqlite3_bind_int(st, 7, hit.marked ? 1 : 0) == SQLITE_OK
        && sqlite().sqlite3_bind_int64(st, 8, hit.when) == SQLITE_OK;
    ok = ok && sqlite().sqlite3_step(st) == SQLITE_DONE;
    if (!ok)
        qCWarning(lcWords) << "word" << hit.headword << "not written to the word book:" << sqliteError(db);
    sqlite().sqlite3_finalize(st);
    return ok;
}

// Reads what has been committed. Words still in the queue are missing, so a caller who needs them
// calls waitForWrites() first. A book that is not open gives an empty list.
QList<WordEntry> WordBook::entries(Filter filter) const
{
    waitForOpen();
    QList<WordEntry> out;
    if (!m_db)
        return out;
    // Times are whole seconds, so id settles the order of entries added within the same one.
    const char *sql = filter == Filter::Marked ? "SELECT id, headword, seen_as, phonetic, meaning, sentence, source,"
                                                 " marked, lookups, added, last_seen FROM entry WHERE marked = 1"
                                                 " ORDER BY added DESC, id DESC"
        : filter == Filter::Hovered            ? "SELECT id, headword, seen_as, phonetic, meaning, sentence, source,"
                                                 " marked, lookups, added, last_seen FROM entry WHERE marked = 0"
                                                 " ORDER BY added DESC, id DESC"
                                               : "SELECT id, headword, seen_as, phonetic, meaning, sentence, source,"
                                                 " marked, lookups, added, last_seen FROM entry ORDER BY added DESC, id DESC";
    sqlite3_stmt *st = nullptr;
    if (sqlite().sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) {
        qCWarning(lcWords) << "word book cannot be listed:" << sqliteError(m_db);
        return out;
    }
    int rc;
    while ((rc = sqlite().sqlite3_step(st)) == SQLITE_ROW) {
        WordEntry e;
        e.id = sqlite().sqlite3_column_int64(st, 0);
        e.headword = columnText(st, 1);
        e.seenAs = columnText(st, 2);
        e.phonetic = columnText(st, 3);
        e.meaning = columnText(st, 4);
        e.sentence = columnText(st, 5);
        e.source = columnText(st, 6);
        e.marked = sqlite().sqlite3_column_int(st, 7) != 0;
        e.lookups = sqlite().sqlite3_column_int(st, 8);
        e.added = sqlite().sqlite3_column_int64(st, 9);
        e.lastSeen = sqlite().sqlite3_column_int64(st, 10);
        out.append(std::move(e));
    }
    // The loop also ends on an error; the rows read until then are still returned.
    if (rc != SQLITE_DONE)
        qCWarning(lcWords) << "word book listing stopped early:" << sqliteError(m_db);
    sqlite().sqlite3_finalize(st);
    return out;
}

qint64 WordBook::count() const
{
    waitForOpen();
    if (!m_db)
        return 0;
    sqlite3_stmt *st = nullptr;
    qint64 n = 0;
    if (sqlite().sqlite3_prepare_v2(m_db, "SELECT count(*) FROM entry", -1, &st, nullptr) == SQLITE_OK
        && sqlite().sqlite3_step(st) == SQLITE_ROW)
        n = sqlite().sqlite3_column_int64(st, 0);
    sqlite().sqlite3_finalize(st);
    return n;
}

// Removes all the given entries or, on an error, none of them. An id that is not in the table
// deletes nothing and does not count as a failure.
bool WordBook::remove(const QList<qint64> &ids)
{
    waitForOpen();
    if (m_access != Access::ReadWrite)
        return false;
    sqlite3_stmt *st = nullptr;
    // IMMEDIATE asks for the write lock now, waiting up to the busy timeout if the worker is
    // writing, rather than at the first DELETE.
    bool ok = sqlite().sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite().sqlite3_prepare_v2(m_db, "DELETE FROM entry WHERE id = ?1", -1, &st, nullptr) == SQLITE_OK;
    for (qsizetype i = 0; ok && i < ids.size(); ++i) {
        ok = sqlite().sqlite3_bind_int64(st, 1, ids[i]) == SQLITE_OK && sqlite().sqlite3_step(st) == SQLITE_DONE;
        // A stepped statement must be reset before the next id can be bound to it.
        sqlite().sqlite3_reset(st);
    }
    sqlite().sqlite3_finalize(st);
    ok = ok && sqlite().sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        qCWarning(lcWords) << "entries not removed from the word book:" << sqliteError(m_db);
        // Ends the transaction after a failed delete or commit. If BEGIN itself failed there is
        // none, and the error this gives is ignored.
        sqlite().sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

// Fits a text into one field of a tab-separated HTML file: tabs and line breaks would end the
// field or the record. Each character is looked at once, so the "&" of an "&lt;" made here is not
// escaped again.
QString WordBook::ankiField(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\t': out += u' '; break;
        case '\r':
            // A CR LF pair is one break: "a\r\nb" gives "a<br>b", not two breaks.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += QStringLiteral("<br>");
            break;
        case '\n':
        case 0x2028:
        case 0x2029: out += QStringLiteral("<br>"); break;
        default: out += c;
        }
    }
    return out;
}

QString WordBook::csvField(const QString &text)
{
    QString out;
    appendCsvField(out, text);
    return out;
}

void WordBook::appendCsvField(QString &out, const QString &text)
{
    bool quote = false;
    for (QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            quote = true;
            break;
        }
    }
    // Spreadsheets run a cell that starts like a formula; the quote makes it
    // text and is not shown.
    const bool guard = !text.isEmpty()
        && (text.front() == u'=' || text.front() == u'+' || text.front() == u'-' || text.front() == u'@'
            || text.front() == u'\t' || text.front() == u'\r');
    // The CSV quote must be outermost and the apostrophe part of the cell: =a,b is written as
    // "'=a,b".
    if (quote)
        out += u'"';
    if (guard)
        out += u'\'';
    if (!quote) {
        out += text;
        return;
    }
    // Doubles each quote by copying up to and including it and then adding one more. For a"b the
    // first piece is a" plus ", then b follows, which gives "a""b" with the outer quotes.
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'"'); at >= 0; at = text.indexOf(u'"', from)) {
        out += QStringView(text).mid(from, at + 1 - from);
        out += u'"';
        from = at + 1;
    }
    out += QStringView(text).mid(from);
    out += u'"';
}

namespace {
// "yyyy-MM-dd HH:mm:ss" in local time. The time zone's offset is asked once
// for each quarter of an hour (zones change their offsets only on such
// boundaries): asking for every row reads the zone's file again each time
// and was most of an export's cost.
class LocalStamps
{
public:
    void append(QString &out, qint64 secs)
    {
        // Rounds down before 1970 too: second -1 belongs to quarter -1, which starts at -900.
        const qint64 quarter = floorDiv(secs, 900);
        // m_quarter starts at a value that no time divided by 900 can reach, so the first call
        // always asks for the offset.
        if (quarter != m_quarter) {
            m_quarter = quarter;
            m_offset = QDateTime::fromSecsSinceEpoch(quarter * 900).offsetFromUtc();
        }
        const qint64 local = secs + m_offset;
        const qint64 days = floorDiv(local, 86400);
        const qint64 inDay = local - days * 86400;
        // Days since 1970-01-01 to a civil date (proleptic Gregorian).
        const qint64 z = days + 719468;
        // Works in 400-year spans of 146097 days, with years that begin on 1 March so that the
        // leap day comes last. Day 0 gives z 719468, era 4, doe 135080, yoe 369 and doy 306.
        const qint64 era = floorDiv(z, 146097);
        const qint64 doe = z - era * 146097;
        const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        // Months count from March as 0. A doy of 306 gives mp 10, so day 1 and month 1; January
        // and February already belong to the next calendar year, hence 369 + 1600 + 1 = 1970.
        const qint64 mp = (5 * doy + 2) / 153;
        const qint64 day = doy - (153 * mp + 2) / 5 + 1;
        const qint64 month = mp < 10 ? mp + 3 : mp - 9;
        const qint64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);
        char text[32];
        const int n = std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                                    static_cast<long long>(year), static_cast<long long>(month),
                                    static_cast<long long>(day), static_cast<long long>(inDay / 3600),
                                    static_cast<long long>(inDay / 60 % 60), static_cast<long long>(inDay % 60));
        out += QLatin1StringView(text, n);
    }

private:
    // C++ division rounds towards zero; one is taken off when there is a remainder and the signs
    // differ, so -1 by 900 gives -1, not 0.
    static qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

    qint64 m_quarter = std::numeric_limits<qint64>::min();
    int m_offset = 0;
};
} // namespace

namespace {
// The sentence with its first whole-word occurrence of word underlined, each
// part escaped for Anki.
QString underlined(const QString &sentence, const QString &word)
{
    // An empty word would be found at every place without moving from forward, and the loop below
    // might never end.
    if (word.isEmpty())
        return WordBook::ankiField(sentence);
    qsizetype from = 0;
    while ((from = sentence.indexOf(word, from, Qt::CaseInsensitive)) >= 0) {
        const qsizetype end = from + word.size();
        // Chinese text has no blanks between words: only Latin letters and
        // digits make a word go on.
        auto inWord = [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x2E80; };
        const bool startOk = from == 0 || !inWord(sentence[from - 1]);
        const bool endOk = end >= sentence.size() || !inWord(sentence[end]);
        // In "scatter the cat" the "cat" at 1 follows a letter, so the search goes on from 4 and
        // underlines the one at 12. The sentence is split before it is escaped, because escaping
        // would shift these positions.
        if (startOk && endOk)
            return WordBook::ankiField(sentence.left(from)) + QStringLiteral("<u>")
                + WordBook::ankiField(sentence.mid(from, word.size())) + QStringLiteral("</u>")
                + WordBook::ankiField(sentence.mid(end));
        from = end;
    }
    return WordBook::ankiField(sentence);
}
} // namespace

QByteArray WordBook::ankiText(const QList<WordEntry> &entries)
{
    // The third column is declared to hold the tags, so the order front, meaning, tags in the loop
    // must stay in step with this header.
    QString out = QStringLiteral("#separator:tab\n#html:true\n#tags column:3\n");
    for (const WordEntry &e : entries) {
        QString front = QStringLiteral("<b>") + ankiField(e.headword) + QStringLiteral("</b>");
        if (!e.phonetic.isEmpty())
            front += QStringLiteral(" /") + ankiField(e.phonetic) + u'/';
        if (!e.sentence.isEmpty())
            front += QStringLiteral("<br>") + underlined(e.sentence, e.seenAs);
        QString tags = QStringLiteral("lindora");
        if (const QString lesson = tagOf(e.source); !lesson.isEmpty())
            tags += u' ' + lesson;
        if (e.marked)
            tags += QStringLiteral(" marked");
        // ankiField() has turned the line breaks inside the texts into <br>, so this newline is
        // what ends the note.
        out += front + u'\t' + ankiField(e.meaning) + u'\t' + ankiField(tags) + u'\n';
    }
    return out.toUtf8();
}

QByteArray WordBook::csvText(const QList<WordEntry> &entries)
{
    QString out;
    // Just a reservation: doubled quotes and apostrophes may take more, and the string then grows.
    qsizetype size = 64;
    for (const WordEntry &e : entries)
        size += e.headword.size() + e.phonetic.size() + e.meaning.size() + e.sentence.size() + e.source.size() + 40;
    out.reserve(size);
    out += QStringLiteral("word,phonetic,meaning,sentence,source,added,marked\r\n");
    // One object serves all rows, since the offset it remembers saves work only when neighbouring
    // rows fall in the same quarter of an hour.
    LocalStamps stamps;
    for (const WordEntry &e : entries) {
        appendCsvField(out, e.headword);
        out += u',';
        appendCsvField(out, e.phonetic);
        out += u',';
        appendCsvField(out, e.meaning);
        out += u',';
        appendCsvField(out, e.sentence);
        out += u',';
        appendCsvField(out, e.source);
        out += u',';
        stamps.append(out, e.added);
        out += e.marked ? QStringLiteral(",1\r\n") : QStringLiteral(",0\r\n");
    }
    // Spreadsheets on Chinese systems read a CSV without a byte order mark
    // as GBK.
    return QByteArrayLiteral("\xEF\xBB\xBF") + out.toUtf8();
}

bool WordBook::writeExport(const QString &path, const QByteArray &bytes, QString *error) const
{
    // The learner's file is replaced only once the new one is whole on disk.
    QString why;
    if (SafeFile::writeAll(path, bytes, &why))
        return true;
    qCWarning(lcWords) << "export to" << path << "failed:" << why;
    if (error)
        *error = why;
    return false;
}

bool WordBook::exportAnki(const QString &path, Filter filter, QString *error) const
{
    return writeExport(path, ankiText(entries(filter)), error);
}

bool WordBook::exportCsv(const QString &path, Filter filter, QString *error) const
{
    return writeExport(path, csvText(entries(filter)), error);
}

QString WordBook::sentenceAt(const TextArea &area, qint64 position)
{
    qint64 lineStart = 0;
    const QString line = area.lineAt(position, &lineStart);
    // A position outside the line is moved to its nearest end, so the scans below stay within the
    // text.
    const qsizetype at = qBound<qsizetype>(0, position - lineStart, line.size());
    qsizetype start = 0;
    // Looks only at what lies before the position, so an end mark right at it closes this
    // sentence. In "Go on. Sit down!" at 8, the stop at 5 gives start 6 and the mark at 15 gives
    // end 16; trimmed, that is "Sit down!".
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (isSentenceEnd(line, i)) {
            start = i + 1;
            break;
        }
    }
    qsizetype end = line.size();
    for (qsizetype i = at; i < line.size(); ++i) {
        if (isSentenceEnd(line, i)) {
            end = i + 1;
            break;
        }
    }
    // A very long sentence keeps the stretch around the word, cut at blanks.
    if (end - start > SentenceLimit) {
        qsizetype from = qMax(start, at - SentenceLimit / 2);
        qsizetype to = qMin(end, from + SentenceLimit);
        // When the sentence ends less than half a limit after the word, the window is moved back
        // so that it still uses the full length.
        from = qMax(start, to - SentenceLimit);
        if (from > start) {
            const qsizetype blank = line.indexOf(u' ', from);
            // A blank at or after the word would cut the word off, so the window then keeps its
            // raw edge, as it does in Chinese text without blanks.
            if (blank >= 0 && blank < at)
                from = blank + 1;
        }
        if (to < end) {
            const qsizetype blank = line.lastIndexOf(u' ', to - 1);
            // The same at the far end: a last blank at or before the position would drop the word.
            if (blank > at)
                to = blank;
        }
        start = from;
        end = to;
    }
    return cut(flattened(line.mid(start, end - start)).trimmed(), SentenceLimit);
}
