/*
 * Opens a shared library at run time, looks up its functions by name and reports what is absent.
 * loadLateLibrary() calls these in that order; a single missing name is enough to make it use the
 * failing table.
 */
#include "base/LateLibrary.h"

#include <dlfcn.h>

void *openLateLibrary(const char *soname, const QLoggingCategory &category, const char *without)
{
    // RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    void *handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        qCWarning(category, "cannot open %s; %s: %s", soname, without, dlerror());
    // The library stays open until the process ends.
    return handle;
}

void *findLateFunction(void *handle, const char *name, QStringList &missing)
{
    void *function = dlsym(handle, name);
    if (!function)
        missing << QString::fromLatin1(name);
    return function;
}

bool lacksNone(const char *soname, const QStringList &missing, const QLoggingCategory &category, const char *without)
{
    if (!missing.isEmpty())
        qCWarning(category, "%s lacks %s; %s", soname, qUtf8Printable(missing.join(QLatin1String(", "))), without);
    return missing.isEmpty();
}
