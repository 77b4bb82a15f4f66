#pragma once

#include <sqlite3.h>

// The SQLite functions the program calls, each under its own name.
#define LINDORA_SQLITE_FUNCTIONS(X)                                                                                    \
    X(sqlite3_open)                                                                                                    \
    X(sqlite3_open_v2)                                                                                                 \
    X(sqlite3_close)                                                                                                   \
    X(sqlite3_busy_timeout)                                                                                            \
    X(sqlite3_exec)                                                                                                    \
    X(sqlite3_prepare_v2)                                                                                              \
    X(sqlite3_prepare_v3)                                                                                              \
    X(sqlite3_bind_int)                                                                                                \
    X(sqlite3_bind_int64)                                                                                              \
    X(sqlite3_bind_text)                                                                                               \
    X(sqlite3_step)                                                                                                    \
    X(sqlite3_reset)                                                                                                   \
    X(sqlite3_finalize)                                                                                                \
    X(sqlite3_column_int)                                                                                              \
    X(sqlite3_column_int64)                                                                                            \
    X(sqlite3_column_text)                                                                                             \
    X(sqlite3_column_bytes)                                                                                            \
    X(sqlite3_errcode)                                                                                                 \
    X(sqlite3_errmsg)                                                                                                  \
    X(sqlite3_free)

// SQLite is not linked into the program: the dictionary, the exam levels
// and the word book are first read once the window is up, so it is opened
// then rather than loaded before main() on every start.
struct SqliteLibrary
{
#define LINDORA_SQLITE_POINTER(name) decltype(&::name) name = nullptr;
    LINDORA_SQLITE_FUNCTIONS(LINDORA_SQLITE_POINTER)
#undef LINDORA_SQLITE_POINTER
};

// SQLite's functions, opening the library at the first call (a second thread
// calling meanwhile waits for that). Where the library or a function is
// missing, which is logged once, no database opens, and sqlite3_errmsg
// tells why.
const SqliteLibrary &sqlite();
