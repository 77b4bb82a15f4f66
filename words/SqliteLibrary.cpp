/*
 * Opens SQLite's shared library at run time and keeps a table of its functions for the whole
 * program. failing() builds the table handed to the loader for the case that this does not work;
 * its functions answer with SQLite's own error codes, so callers go through their usual error
 * paths.
 */
#include "words/SqliteLibrary.h"

#include "base/LateLibrary.h"
#include "words/Log.h"

namespace {

int openFails(sqlite3 **db)
{
    *db = nullptr;
    return SQLITE_CANTOPEN;
}

const char *missingError(sqlite3 *)
{
    return "SQLite's library cannot be opened";
}

SqliteLibrary failing()
{
    SqliteLibrary table;
    // Goes over the whole list first; the assignments below replace single entries and so must
    // stay after it.
    LINDORA_SQLITE_FUNCTIONS(LINDORA_LATE_FAILING)
    // Opening fails, and so does anything asked of a database that is not
    // there; the rest answers nothing.
    table.sqlite3_open = [](const char *, sqlite3 **db) { return openFails(db); };
    table.sqlite3_open_v2 = [](const char *, sqlite3 **db, int, const char *) { return openFails(db); };
    table.sqlite3_exec = [](sqlite3 *, const char *, int (*)(void *, int, char **, char **), void *, char **) {
        return SQLITE_ERROR;
    };
    // The statement is nulled as SQLite itself does on an error, so a caller that finalizes it
    // afterwards holds no stray pointer.
    table.sqlite3_prepare_v2 = [](sqlite3 *, const char *, int, sqlite3_stmt **statement, const char **) {
        *statement = nullptr;
        return SQLITE_ERROR;
    };
    table.sqlite3_prepare_v3 = [](sqlite3 *, const char *, int, unsigned int, sqlite3_stmt **statement, const char **) {
        *statement = nullptr;
        return SQLITE_ERROR;
    };
    table.sqlite3_step = [](sqlite3_stmt *) { return SQLITE_ERROR; };
    table.sqlite3_errcode = [](sqlite3 *) { return SQLITE_CANTOPEN; };
    table.sqlite3_errmsg = &missingError;
    return table;
}

SqliteLibrary load()
{
    return loadLateLibrary<SqliteLibrary>(
        "libsqlite3.so.0", lcWords(), "the dictionary, the exam levels and the word book are not used", failing(),
        [](SqliteLibrary &table, void *handle, QStringList &missing) { LINDORA_SQLITE_FUNCTIONS(LINDORA_LATE_FIND) });
}

} // namespace

const SqliteLibrary &sqlite()
{
    static const SqliteLibrary library = load();
    return library;
}
