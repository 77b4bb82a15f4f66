#pragma once

#include <QLoggingCategory>
#include <QStringList>

#include <type_traits>

// Libraries the program opens at their first use rather than links, so that
// they and what they need are not loaded before main() on every start. Each
// is a table of function pointers, one per function called, named as the
// library names it, filled once from the library (see audio/SdlLibrary).

// A stand-in for a function when its library cannot be opened: it does
// nothing and answers zero, "no" or none.
template <typename F>
struct FailingCall;
template <typename R, typename... A>
struct FailingCall<R (*)(A...)>
{
    static R call(A...)
    {
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// Opens soname for good, binding all its functions at once rather than one
// at a time later. Null, logged to category with what the program does
// without it, when it cannot be opened.
void *openLateLibrary(const char *soname, const QLoggingCategory &category, const char *without);

// The address of name in handle; a missing one is added to missing.
void *findLateFunction(void *handle, const char *name, QStringList &missing);

// Logs the functions a library lacks; true when it lacks none.
bool lacksNone(const char *soname, const QStringList &missing, const QLoggingCategory &category, const char *without);

// The table of soname's functions, which find fills (with
// LINDORA_LATE_FIND); failing where the library or any function is missing.
template <typename Table>
Table loadLateLibrary(const char *soname, const QLoggingCategory &category, const char *without, const Table &failing,
                      void (*find)(Table &, void *, QStringList &))
{
    void *handle = openLateLibrary(soname, category, without);
    if (!handle)
        return failing;
    Table table;
    QStringList missing;
    find(table, handle, missing);
    return lacksNone(soname, missing, category, without) ? table : failing;
}

// For a table's list of names: fills table's entry from handle, or sets it to
// its stand-in.
#define LINDORA_LATE_FIND(name)                                                                                        \
    table.name = reinterpret_cast<decltype(table.name)>(findLateFunction(handle, #name, missing));
#define LINDORA_LATE_FAILING(name) table.name = &FailingCall<decltype(&::name)>::call;
