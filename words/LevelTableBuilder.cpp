/*
 * Works out a level for each dictionary word worth storing and writes the results to the "levels"
 * table that LevelTable::load() reads. writeLevelTable() collects exam levels, base words and
 * frequency ranks in one pass over the entries, lowers inflected forms to the level of their base
 * word, then adds the frequent words that have no level yet. The order matters: the last step
 * looks words up by their endings in a table built from the finished exam levels. Words that get
 * no row are left for LevelTable to derive or call Rare.
 */
#include "words/LevelTableBuilder.h"

#include "words/LevelTable.h"
#include "words/SqliteLibrary.h"

#include <QHash>
#include <QStringList>

namespace {

// Words the program's highlighter can meet: letters, and apostrophes inside.
bool isPlainWord(QStringView lower)
{
    // The same length limit as LevelTable's, which would ignore a longer word. The empty case must
    // be ruled out before front() and back() are used below.
    if (lower.isEmpty() || lower.size() > 63)
        return false;
    for (const QChar c : lower) {
        if (!((c >= u'a' && c <= u'z') || c == u'\''))
            return false;
    }
    return lower.front() != u'\'' && lower.back() != u'\'';
}

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *utf8 = reinterpret_cast<const char *>(sqlite().sqlite3_column_text(statement, column));
    return QString::fromUtf8(utf8, sqlite().sqlite3_column_bytes(statement, column));
}

} // namespace

// The lowest level among the tags, 0 when none is known: "gre ielts cet6" gives 7, 6 and 4, so the
// result is 4.
int examLevel(QStringView tags)
{
    static const QHash<QString, int> levels = {
        {QStringLiteral("zk"), 1},    {QStringLiteral("gk"), 2},  {QStringLiteral("cet4"), 3},
        {QStringLiteral("cet6"), 4},  {QStringLiteral("ky"), 5},  {QStringLiteral("toefl"), 6},
        {QStringLiteral("ielts"), 6}, {QStringLiteral("gre"), 7},
    };
    int lowest = 0;
    for (const QStringView tag : tags.split(u' ', Qt::SkipEmptyParts)) {
        const int level = levels.value(tag.toString());
        if (level && (!lowest || level < lowest))
            lowest = level;
    }
    return lowest;
}

bool writeLevelTable(sqlite3 *db, QString *error)
{
    auto fail = [&] {
        if (error)
            *error = QString::fromUtf8(sqlite().sqlite3_errmsg(db));
        return false;
    };
    if (sqlite().sqlite3_exec(db, "CREATE TABLE levels(lower TEXT PRIMARY KEY, level INTEGER NOT NULL) WITHOUT ROWID",
                              nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return fail();

    // Several spellings share a lower-case word ("March", "march"): the
    // lowest level and the best rank among them count.
    QHash<QString, int> own;
    QHash<QString, QString> baseOf;
    QHash<QString, qint64> rankOf;
    sqlite3_stmt *read = nullptr;
    if (sqlite().sqlite3_prepare_v2(db, "SELECT lower, tags, frq, exchange FROM entries", -1, &read, nullptr)
        != SQLITE_OK)
        return fail();
    while (sqlite().sqlite3_step(read) == SQLITE_ROW) {
        const QString lower = columnText(read, 0);
        if (!isPlainWord(lower))
            continue;
        if (const int level = examLevel(columnText(read, 1))) {
            int &slot = own[lower];
            slot = slot ? std::min(slot, level) : level;
        }
        const qint64 rank = sqlite().sqlite3_column_int64(read, 2);
        // Zero or a missing value means no rank; taken as a number, it would beat every real one.
        if (rank > 0) {
            qint64 &best = rankOf[lower];
            best = best ? std::min(best, rank) : rank;
        }
        // The views below point into this string: it must outlive the loop.
        const QString exchange = columnText(read, 3);
        // The item that starts with "0:" names the base word: "0:record/1:s" gives "record".
        for (const QStringView item : QStringView(exchange).split(u'/')) {
            if (item.startsWith(u"0:"))
                baseOf.insert(lower, item.mid(2).trimmed().toString().toLower());
        }
    }
    sqlite().sqlite3_finalize(read);

    // An inflected form is no harder than its base word ("records" is
    // tagged for IELTS only, "record" for 中考).
    QHash<QString, int> levels = own;
    for (auto it = baseOf.cbegin(); it != baseOf.cend(); ++it) {
        // Looks in own, not in levels, which changes during the loop. The result therefore does
        // not depend on the hash order, and a base word's own base is not followed.
        const int base = own.value(it.value());
        if (!base)
            continue;
        int &level = levels[it.key()];
        // With "records" at 6 and "record" at 1, the form gets 1. A form without a level of its
        // own takes the base word's.
        level = level ? std::min(level, base) : base;
    }
    // A common word of no list may still be a word of the lists with an
    // ending ("significantly"); the rest are common and never tinted.
    LevelTable listed;
    for (auto it = levels.cbegin(); it != levels.cend(); ++it)
        listed.insert(it.key().toStdString(), std::uint8_t(it.value()));
    constexpr qint64 commonRanks = 10000;
    for (auto it = rankOf.cbegin(); it != rankOf.cend(); ++it) {
        if (it.value() > commonRanks || levels.contains(it.key()))
            continue;
        // Every level in listed is 1 to 7, so Rare here means that no ending led to a listed word.
        // Such a word is stored as 0, Common, and will be found at run time instead of falling
        // through to Rare.
        const std::uint8_t derived = listed.level(it.key());
        levels.insert(it.key(), derived == LevelTable::Rare ? 0 : derived);
    }

    sqlite3_stmt *insert = nullptr;
    if (sqlite().sqlite3_prepare_v2(db, "INSERT INTO levels(lower, level) VALUES(?1, ?2)", -1, &insert, nullptr)
        != SQLITE_OK)
        return fail();
    for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
        const QByteArray word = it.key().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on the
        // lifetime of word.
        sqlite().sqlite3_bind_text(insert, 1, word.constData(), int(word.size()), SQLITE_TRANSIENT);
        sqlite().sqlite3_bind_int(insert, 2, it.value());
        const bool done = sqlite().sqlite3_step(insert) == SQLITE_DONE;
        // The statement must be reset before the next row can be bound to it.
        sqlite().sqlite3_reset(insert);
        if (!done) {
            sqlite().sqlite3_finalize(insert);
            return fail();
        }
    }
    sqlite().sqlite3_finalize(insert);
    return true;
}
