#pragma once

#include <QLoggingCategory>
#include <QStringList>

#include <type_traits>

// Libraries the program opens at their first use rather than links: each is
// a table of function pointers, one per function called, filled from the
// library (see SdlLibrary and SndfileLibrary).

// A stand-in for a function when its library cannot be opened: it does
// nothing and answers zero, "no", none or "failed".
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
// at a time while the first sound plays. Null, logged to category with what
// the program does without it, when it cannot be opened.
void *openLateLibrary(const char *soname, const QLoggingCategory &category, const char *without);

// The address of name in handle; a missing one is added to missing.
void *findLateFunction(void *handle, const char *name, QStringList &missing);

// Logs the functions a library lacks; true when it lacks none.
bool lacksNone(const char *soname, const QStringList &missing, const QLoggingCategory &category, const char *without);
