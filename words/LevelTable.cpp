/*
 * Holds word levels in an open-addressing hash table whose slots point into one long string of
 * keys. load() fills it through insert() from the dictionary's database, and afterwards level()
 * answers from memory alone. A lookup first folds the word to plain lower case, then tries it
 * whole, then without its possessive, then through derived(), which strips endings. An absent word
 * is -1 inside the class and becomes Rare only at the end of level(), so that 0, Common, still
 * counts as a hit.
 */
#include "words/LevelTable.h"

#include "words/EcBridge.h"
#include "words/Log.h"
#include "words/SqliteLibrary.h"

#include <QFile>
#include <QUrl>

#include <array>

namespace {

// Keeps a key's length within Slot::length and bounds the stack buffers, whose four spare
// characters leave room for an ending put on a stem.
constexpr std::size_t maxWord = 63;

std::uint32_t hashOf(std::string_view s)
{
    std::uint32_t h = 2166136261u;
    for (const char c : s) {
        h ^= std::uint8_t(c);
        h *= 16777619u;
    }
    return h;
}

// Endings a word adds to a word of the lists, longest first where one ends
// another ("-ation" before "-ion").
constexpr std::string_view suffixes[] = {"ation", "ness", "ment", "less", "able", "ity", "ism", "ist",
                                         "ion",   "ian",  "ful",  "ly",   "er",   "or",  "al",  "ic"};

} // namespace

// Doubles the slots and places each used one again, since its position depends on the mask. The
// keys do not move, so the offsets stay valid. The size starts at 1024 and stays a power of two,
// as the masking requires.
void LevelTable::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot &slot : old) {
        if (!slot.length)
            continue;
        std::size_t i = hashOf(std::string_view(m_keys).substr(slot.offset, slot.length)) & mask;
        while (m_slots[i].length)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

// The word must already be in lower case. An empty or over-long one is ignored, and one already
// present only has its level replaced.
void LevelTable::insert(std::string_view lower, std::uint8_t level)
{
    if (lower.empty() || lower.size() > maxWord)
        return;
    // At most half the slots are ever used: 1024 slots take 512 words and the next one doubles
    // them. The probing loops here and in find() stop only at an empty slot, so one must always be
    // left.
    if ((m_count + 1) * 2 > m_slots.size())
        grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hashOf(lower) & mask;
    while (m_slots[i].length) {
        if (std::string_view(m_keys).substr(m_slots[i].offset, m_slots[i].length) == lower) {
            m_slots[i].level = level;
            return;
        }
        i = (i + 1) & mask;
    }
    m_slots[i] = Slot{std::uint32_t(m_keys.size()), std::uint8_t(lower.size()), level};
    m_keys.append(lower);
    ++m_count;
}

int LevelTable::find(std::string_view lower) const
{
    if (m_slots.empty())
        return -1;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hashOf(lower) & mask; m_slots[i].length; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (slot.length == lower.size() && std::string_view(m_keys).substr(slot.offset, slot.length) == lower)
            return slot.level;
    }
    return -1;
}

// Tries the word itself, then each ending in turn, and the first stem that leads to a known word
// wins. The depth limits how many endings may come off: with 2, "carefully" can reach "care" by
// way of "careful".
int LevelTable::derived(std::string_view word, int depth) const
{
    const int own = find(word);
    if (own >= 0 || depth == 0)
        return own;
    std::array<char, maxWord + 4> stem{};
    for (const std::string_view suffix : suffixes) {
        // At least three letters must remain before the ending.
        if (word.size() < suffix.size() + 3 || !word.ends_with(suffix))
            continue;
        const std::size_t n = word.size() - suffix.size();
        std::copy_n(word.data(), n, stem.data());
        // Writes an ending over the stem from position keep and looks the result up one level
        // deeper. Each call has its own buffer, so the recursion leaves this one alone.
        auto tryStem = [&](std::string_view ending, std::size_t keep) {
            std::copy(ending.begin(), ending.end(), stem.data() + keep);
            return derived(std::string_view(stem.data(), keep + ending.size()), depth - 1);
        };
        // "kindness" kind, "hopeless" hope + less keeps the e, "happiness"
        // happy, "creation" create, "relation" relate, "gently" gentle,
        // "beginner" begin.
        int found = tryStem({}, n);
        if (found < 0)
            found = tryStem("e", n);
        if (found < 0 && stem[n - 1] == 'i')
            found = tryStem("y", n - 1);
        if (found < 0 && suffix == "ation")
            found = tryStem("ate", n);
        if (found < 0 && suffix == "ly")
            found = tryStem("le", n);
        // "beginner" leaves "beginn", which is tried as "begin". A final double l or s is not
        // shortened.
        if (found < 0 && n >= 4 && stem[n - 1] == stem[n - 2] && stem[n - 1] != 'l' && stem[n - 1] != 's')
            found = tryStem({}, n - 1);
        if (found >= 0)
            return found;
    }
    return -1;
}

std::uint8_t LevelTable::level(QStringView word) const
{
    std::array<char, maxWord + 4> buffer{};
    std::size_t n = 0;
    if (word.size() > qsizetype(maxWord))
        return Rare;
    for (const QChar c : word) {
        char16_t u = c.unicode();
        if (u == u'’')
            u = u'\'';
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u | 0x20);
        if (!((u >= u'a' && u <= u'z') || u == u'\''))
            return Rare;
        buffer[n++] = char(u);
    }
    std::string_view lower(buffer.data(), n);
    // The whole form goes first, so a listed word with an apostrophe keeps its own level.
    // Otherwise "teacher's" becomes "teacher" and "teachers'" becomes "teachers"; a word that
    // still holds an apostrophe is not tried for endings.
    int found = find(lower);
    // A possessive takes the level of its word.
    if (found < 0 && lower.ends_with("'s"))
        lower.remove_suffix(2);
    else if (found < 0 && lower.ends_with("s'"))
        lower.remove_suffix(1);
    if (found < 0 && lower.find('\'') == std::string_view::npos)
        found = derived(lower, 2);
    return found < 0 ? std::uint8_t(Rare) : std::uint8_t(found);
}

bool LevelTable::load(const QString &dataFile)
{
    m_keys.clear();
    m_slots.clear();
    m_count = 0;
    if (!QFile::exists(dataFile)) {
        qCWarning(lcWords) << "level table: no dictionary at" << dataFile;
        return false;
    }
    // Encoding keeps characters such as "?" or "#" in the path from being read as URI syntax. With
    // immutable=1 SQLite takes the file as unchanging and does no locking.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(dataFile, "/") + "?immutable=1";
    sqlite3 *db = nullptr;
    sqlite3_stmt *version = nullptr;
    sqlite3_stmt *rows = nullptr;
    // The chain stops at the first failure, so the levels are not queried unless the format
    // version matches.
    bool ok =
        sqlite().sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK
        && sqlite().sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'format_version'", -1, &version, nullptr)
            == SQLITE_OK
        && sqlite().sqlite3_step(version) == SQLITE_ROW
        && sqlite().sqlite3_column_int(version, 0) == EcBridge::FormatVersion
        && sqlite().sqlite3_prepare_v2(db, "SELECT lower, level FROM levels", -1, &rows, nullptr) == SQLITE_OK;
    if (ok) {
        m_keys.reserve(300000);
        int step;
        while ((step = sqlite().sqlite3_step(rows)) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite().sqlite3_column_text(rows, 0));
            const int level = sqlite().sqlite3_column_int(rows, 1);
            if (level >= 0 && level < Rare)
                insert(std::string_view(text, std::size_t(sqlite().sqlite3_column_bytes(rows, 0))),
                       std::uint8_t(level));
        }
        // A read that broke off part way counts as a failure, and so does an empty table; the
        // words read so far are then dropped.
        ok = step == SQLITE_DONE && m_count > 0;
    }
    if (!ok) {
        qCWarning(lcWords) << "level table: cannot read it from" << dataFile << ":"
                           << (db ? sqlite().sqlite3_errmsg(db) : "cannot open");
        m_keys.clear();
        m_slots.clear();
        m_count = 0;
    }
    // Statements go before the connection, which SQLite will not close while any are open. Those
    // never prepared are still null, which finalize accepts.
    sqlite().sqlite3_finalize(version);
    sqlite().sqlite3_finalize(rows);
    sqlite().sqlite3_close(db);
    return ok;
}
