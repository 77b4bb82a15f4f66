/*
 * Decides from the environment and the file system whether a session bus can be found or started,
 * and if not, disables the lookup through the process's own environment. The cheapest evidence is
 * tried first, and the first hit ends the search.
 */
#include "base/SessionBus.h"

#include "base/Log.h"

#include <QFileInfo>
#include <QList>

#include <cstdlib>
#include <unistd.h>

namespace {

bool executable(const QByteArray &file)
{
    return ::access(file.constData(), X_OK) == 0;
}

} // namespace

SessionBusPlaces SessionBusPlaces::fromProcess()
{
    SessionBusPlaces places;
    places.address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    places.runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    // With no PATH at all, a program is looked for where the C library's
    // default puts it.
    const char *path = std::getenv("PATH");
    // An unset PATH differs from an empty one: the empty one is kept and later splits into a
    // single empty entry.
    places.path = path ? QByteArray(path) : QByteArrayLiteral("/bin:/usr/bin");
    return places;
}

bool sessionBusWithinReach(const SessionBusPlaces &places)
{
    if (!places.address.isEmpty())
        return true;
    if (!places.runtimeDir.isEmpty() && QFileInfo::exists(QString::fromLocal8Bit(places.runtimeDir + "/bus")))
        return true;
    if (executable(places.launcher))
        return true;
    const QList<QByteArray> folders = places.path.split(':');
    // "/bin::/usr/bin" gives three entries, and the middle one is tried as "./dbus-launch".
    for (const QByteArray &folder : folders) {
        // An empty entry is the current folder.
        if (executable((folder.isEmpty() ? QByteArrayLiteral(".") : folder) + "/dbus-launch"))
            return true;
    }
    return false;
}

void skipUnreachableSessionBus()
{
    if (sessionBusWithinReach(SessionBusPlaces::fromProcess()))
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qCInfo(lcBase, "No session bus is running and none can be started: the program does not look for one");
}
