#include "words/EcBridge.h"

#include "words/Log.h"
#include "words/Phonetic.h"

#include <QFile>
#include <QUrl>
#include <QtEndian>

#include <sqlite3.h>

EcBridge::~EcBridge()
{
    close();
}

void EcBridge::close()
{
    sqlite3_finalize(m_probe);
    sqlite3_close(m_db);
    m_probe = nullptr;
    m_db = nullptr;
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
    close();
    m_path = path;
    m_meaning.clear();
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
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr)
        != SQLITE_OK) {
        qCWarning(lcWords) << "dictionary" << path << "not used: it does not open:" << sqlite3_errmsg(db);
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
    // One indexed probe answers a lookup: the headwords equal to the word
    // without regard to case, in the order of the dictionary; Lookup ranks them.
    if (!current
        || sqlite3_prepare_v3(db, "SELECT word, meaning, phonetic, tags, collins, oxford FROM entries WHERE lower = ?1", -1,
                              SQLITE_PREPARE_PERSISTENT, &m_probe, nullptr) != SQLITE_OK) {
        qCWarning(lcWords) << "dictionary" << path << "not used:"
                           << (current ? sqlite3_errmsg(db) : "another layout, or not the program's dictionary");
        sqlite3_close(db);
        return;
    }
    m_db = db;
}

bool EcBridge::Lookup()
{
    m_meaning.clear();
    m_headword.clear();
    m_card = {};
    m_usAsked = false;
    if (!m_db || m_word.isEmpty())
        return false;
    const QByteArray word = m_word.toUtf8();
    const QString lowerWord = m_word.toLower();
    const QByteArray lower = lowerWord == m_word ? word : lowerWord.toUtf8();
    sqlite3_reset(m_probe);
    sqlite3_bind_text(m_probe, 1, lower.constData(), int(lower.size()), SQLITE_STATIC);
    // The headword written exactly as the word wins at once; else the
    // lower-case headword; else the first of the others. There are seldom
    // more than two.
    enum Rank { AsWritten, LowerCase, OtherCase, None };
    Rank best = None;
    while (best != AsWritten && sqlite3_step(m_probe) == SQLITE_ROW) {
        const QByteArrayView headword(reinterpret_cast<const char *>(sqlite3_column_text(m_probe, 0)),
                                      sqlite3_column_bytes(m_probe, 0));
        const Rank rank = headword == word ? AsWritten : headword == lower ? LowerCase : OtherCase;
        if (rank < best) {
            best = rank;
            auto text = [this](int column) {
                const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_probe, column));
                return QString::fromUtf8(utf8, sqlite3_column_bytes(m_probe, column));
            };
            m_meaning = text(1);
            m_headword = text(0);
            m_card.phonetic = text(2);
            m_card.tags = text(3);
            m_card.collins = sqlite3_column_int(m_probe, 4);
            m_card.oxford = sqlite3_column_int(m_probe, 5) == 1;
        }
    }
    // The bound word is not kept past this call.
    sqlite3_reset(m_probe);
    sqlite3_clear_bindings(m_probe);
    return best != None;
}

WordCard EcBridge::Card() const
{
    if (!m_usAsked && !m_headword.isEmpty() && m_card.phonetic.isEmpty()) {
        // Only a word that is looked at needs it: translating a text looks up
        // every word and reads no card.
        m_usAsked = true;
        m_card.phonetic = usPronunciation(m_headword);
        m_card.usPhonetic = !m_card.phonetic.isEmpty();
    }
    return m_card;
}
