#include "words/EcBridge.h"

#include "words/Log.h"
#include "words/Phonetic.h"
#include "words/SqliteLibrary.h"

#include <QFile>
#include <QUrl>
#include <QtEndian>

#include <algorithm>

EcBridge::~EcBridge()
{
    close();
}

void EcBridge::close()
{
    m_openPending = false;
    // Nothing open, nothing to do: naming the first data file does not open
    // SQLite's library.
    if (!m_db)
        return;
    sqlite().sqlite3_finalize(m_probe);
    sqlite().sqlite3_finalize(m_cardProbe);
    sqlite().sqlite3_close(m_db);
    m_probe = nullptr;
    m_cardProbe = nullptr;
    m_db = nullptr;
}

bool EcBridge::isOpen() const
{
    openIfPending();
    return m_db != nullptr;
}

bool EcBridge::wholeFile(const QString &path)
{
    // The database header tells its page size (offset 16) and, when the
    // change counter at 24 matches the one at 92, its page count (offset 28).
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return false;
    const auto *h = reinterpret_cast<const uchar *>(header.constData());
    const quint32 pageSize = qFromBigEndian<quint16>(h + 16) == 1 ? 65536 : qFromBigEndian<quint16>(h + 16);
    const quint32 pages = qFromBigEndian<quint32>(h + 28);
    const bool countValid = pages != 0 && qFromBigEndian<quint32>(h + 24) == qFromBigEndian<quint32>(h + 92);
    return !countValid || file.size() >= qint64(pageSize) * pages;
}

void EcBridge::setDataFile(const QString &path)
{
    // The card of the last word found stays readable: it is read from the
    // file that found it, before that file is closed.
    Card();
    close();
    m_path = path;
    m_meaningUtf8.clear();
    m_meaning.clear();
    m_meaningRead = true;
    m_openPending = true;
}

void EcBridge::openIfPending() const
{
    if (!m_openPending)
        return;
    m_openPending = false;
    const QString &path = m_path;
    // A file cut short (an interrupted copy or download) would answer some
    // words and fail on others; it is not used at all.
    if (!wholeFile(path)) {
        qCWarning(lcWords) << "dictionary" << path << "not used: missing, unreadable, cut short or not a database";
        return;
    }
    // Read-only, and never created: a missing file stays missing. Nothing
    // writes the file while the program runs, so it is opened as immutable:
    // no locking and no change checks on each lookup.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + "?immutable=1";
    sqlite3 *db = nullptr;
    if (sqlite().sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                                 nullptr)
        != SQLITE_OK) {
        qCWarning(lcWords) << "dictionary" << path << "not used: it does not open:" << sqlite().sqlite3_errmsg(db);
        sqlite().sqlite3_close(db);
        return;
    }
    // Lookups read the file through a memory map: no copy per page, and
    // only the pages a lookup touches are brought in.
    sqlite().sqlite3_exec(db, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    // A file of another layout, or no database at all, is not used.
    sqlite3_stmt *version = nullptr;
    bool current = false;
    if (sqlite().sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'format_version'", -1, &version, nullptr)
            == SQLITE_OK
        && sqlite().sqlite3_step(version) == SQLITE_ROW)
        current = sqlite().sqlite3_column_int(version, 0) == FormatVersion;
    sqlite().sqlite3_finalize(version);
    // One indexed probe answers a lookup: the headwords equal to the word
    // without regard to case, in the order of the dictionary; Lookup ranks
    // them. The rest of the row (the word card) sits further along the
    // record, and is read by its row number only when the card is asked for.
    if (!current
        || sqlite().sqlite3_prepare_v3(db, "SELECT word, meaning, rowid FROM entries WHERE lower = ?1", -1,
                                       SQLITE_PREPARE_PERSISTENT, &m_probe, nullptr)
            != SQLITE_OK
        || sqlite().sqlite3_prepare_v3(db, "SELECT phonetic, tags, collins, oxford, word FROM entries WHERE rowid = ?1",
                                       -1, SQLITE_PREPARE_PERSISTENT, &m_cardProbe, nullptr)
            != SQLITE_OK) {
        qCWarning(lcWords) << "dictionary" << path << "not used:"
                           << (current ? sqlite().sqlite3_errmsg(db)
                                       : "another layout, or not the program's dictionary");
        sqlite().sqlite3_finalize(m_probe);
        m_probe = nullptr;
        sqlite().sqlite3_close(db);
        return;
    }
    m_db = db;
}

namespace {
// The UTF-8 bytes of text, into a buffer that keeps its room.
void toUtf8(const QString &text, std::string &out)
{
    const QByteArray utf8 = text.toUtf8();
    out.assign(utf8.constData(), size_t(utf8.size()));
}

void assignColumn(const SqliteLibrary &sql, sqlite3_stmt *statement, int column, std::string &out)
{
    const auto *text = reinterpret_cast<const char *>(sql.sqlite3_column_text(statement, column));
    out.assign(text ? text : "", size_t(sql.sqlite3_column_bytes(statement, column)));
}

QString fromUtf8(const std::string &utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
} // namespace

bool EcBridge::Lookup()
{
    m_meaningUtf8.clear();
    m_row = 0;
    m_meaning.clear();
    m_meaningRead = true;
    m_card = {};
    m_cardRead = true;
    openIfPending();
    if (!m_db || m_word.isEmpty())
        return false;
    // A word of ASCII letters (nearly every word looked up) is turned into
    // UTF-8 and lower-cased byte by byte; any other goes through Qt's case
    // rules.
    const bool ascii = std::all_of(m_word.cbegin(), m_word.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        const QStringView text(m_word);
        m_wordUtf8.resize(size_t(text.size()));
        m_lowerUtf8.resize(size_t(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char c = char(text[i].unicode());
            m_wordUtf8[size_t(i)] = c;
            m_lowerUtf8[size_t(i)] = (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
        }
    } else {
        toUtf8(m_word, m_wordUtf8);
        toUtf8(m_word.toLower(), m_lowerUtf8);
    }
    const SqliteLibrary &sql = sqlite();
    const QByteArrayView word(m_wordUtf8.data(), qsizetype(m_wordUtf8.size()));
    const QByteArrayView lower(m_lowerUtf8.data(), qsizetype(m_lowerUtf8.size()));
    // The probe is left reset by every lookup.
    sql.sqlite3_bind_text(m_probe, 1, lower.data(), int(lower.size()), SQLITE_STATIC);
    // The headword written exactly as the word wins at once; else the
    // lower-case headword; else the first of the others. There are seldom
    // more than two.
    enum Rank { AsWritten, LowerCase, OtherCase, None };
    Rank best = None;
    while (best != AsWritten && sql.sqlite3_step(m_probe) == SQLITE_ROW) {
        const QByteArrayView headword(reinterpret_cast<const char *>(sql.sqlite3_column_text(m_probe, 0)),
                                      sql.sqlite3_column_bytes(m_probe, 0));
        const Rank rank = headword == word ? AsWritten : headword == lower ? LowerCase : OtherCase;
        if (rank < best) {
            best = rank;
            assignColumn(sql, m_probe, 1, m_meaningUtf8);
            m_row = sql.sqlite3_column_int64(m_probe, 2);
        }
    }
    // The probe stays bound to the word's buffer, which the next lookup
    // binds again before it steps.
    sql.sqlite3_reset(m_probe);
    if (best == None)
        return false;
    m_meaningRead = false;
    m_cardRead = false;
    return true;
}

QString EcBridge::Meaning() const
{
    if (!m_meaningRead) {
        m_meaningRead = true;
        m_meaning = fromUtf8(m_meaningUtf8);
    }
    return m_meaning;
}

WordCard EcBridge::Card() const
{
    if (!m_cardRead) {
        m_cardRead = true;
        if (m_cardProbe) {
            sqlite().sqlite3_reset(m_cardProbe);
            sqlite().sqlite3_bind_int64(m_cardProbe, 1, m_row);
            if (sqlite().sqlite3_step(m_cardProbe) == SQLITE_ROW) {
                auto text = [this](int column) {
                    const auto *utf8 =
                        reinterpret_cast<const char *>(sqlite().sqlite3_column_text(m_cardProbe, column));
                    return QString::fromUtf8(utf8, sqlite().sqlite3_column_bytes(m_cardProbe, column));
                };
                m_card.phonetic = text(0);
                m_card.tags = text(1);
                m_card.collins = sqlite().sqlite3_column_int(m_cardProbe, 2);
                m_card.oxford = sqlite().sqlite3_column_int(m_cardProbe, 3) == 1;
                // A word the dictionary gives no phonetic gets one for its
                // headword from the speech engine's lexicon; only a word that
                // is looked at needs it: translating a text looks up every
                // word and reads no card.
                if (m_card.phonetic.isEmpty()) {
                    m_card.phonetic = usPronunciation(text(4));
                    m_card.usPhonetic = !m_card.phonetic.isEmpty();
                }
            }
            sqlite().sqlite3_reset(m_cardProbe);
        }
    }
    return m_card;
}
