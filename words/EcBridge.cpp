#include "words/EcBridge.h"

#include <QUrl>

#include <sqlite3.h>

EcBridge::~EcBridge()
{
    close();
}

void EcBridge::close()
{
    sqlite3_finalize(m_exact);
    sqlite3_finalize(m_anyCase);
    sqlite3_close(m_db);
    m_exact = m_anyCase = nullptr;
    m_db = nullptr;
}

void EcBridge::setDataFile(const QString &path)
{
    close();
    m_path = path;
    m_meaning.clear();
    // Read-only, and never created: a missing file stays missing. Nothing
    // writes the file while the program runs, so it is opened as immutable:
    // no locking and no change checks on each lookup.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr)
        != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    // Lookups read the file through a memory map: no copy per page, and
    // only the pages a lookup touches are brought in.
    sqlite3_exec(db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    // A file of another layout, or no database at all, is not used.
    sqlite3_stmt *version = nullptr;
    bool current = false;
    if (sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'format_version'", -1, &version, nullptr)
            == SQLITE_OK
        && sqlite3_step(version) == SQLITE_ROW)
        current = sqlite3_column_int(version, 0) == FormatVersion;
    sqlite3_finalize(version);
    if (!current
        || sqlite3_prepare_v3(db, "SELECT meaning FROM entries WHERE word = ?1 LIMIT 1", -1,
                              SQLITE_PREPARE_PERSISTENT, &m_exact, nullptr) != SQLITE_OK
        || sqlite3_prepare_v3(db, "SELECT meaning FROM entries WHERE lower = ?1 LIMIT 1", -1,
                              SQLITE_PREPARE_PERSISTENT, &m_anyCase, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_exact);
        m_exact = nullptr;
        sqlite3_close(db);
        return;
    }
    m_db = db;
}

namespace {
bool firstMeaning(sqlite3_stmt *statement, const QByteArray &word, QString &meaning)
{
    sqlite3_reset(statement);
    sqlite3_bind_text(statement, 1, word.constData(), int(word.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement);
    bool found = false;
    if (rc == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        meaning = QString::fromUtf8(text, sqlite3_column_bytes(statement, 0));
        found = true;
    }
    sqlite3_reset(statement);
    return found;
}
} // namespace

bool EcBridge::Lookup()
{
    m_meaning.clear();
    if (!m_db || m_word.isEmpty())
        return false;
    const QByteArray word = m_word.toUtf8();
    if (firstMeaning(m_exact, word, m_meaning))
        return true;
    // Then without regard to case: the lower-case headword first, then any other.
    const QByteArray lower = m_word.toLower().toUtf8();
    if (lower != word && firstMeaning(m_exact, lower, m_meaning))
        return true;
    return firstMeaning(m_anyCase, lower, m_meaning);
}
