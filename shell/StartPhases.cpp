/*
 * Logs each start-up mark with the total time and the step since the previous mark.
 */
#include "shell/StartPhases.h"

#include "shell/Log.h"

#include <QElapsedTimer>

namespace {
QElapsedTimer &startClock()
{
    // Starts at the first mark that passes the debug check, which therefore reads near zero.
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock;
}
} // namespace

void markStartPhase(const char *phase)
{
    if (!lcShell().isDebugEnabled())
        return;
    static qint64 previous = 0;
    const qint64 now = startClock().nsecsElapsed();
    qCDebug(lcShell, "start: %-28s %8.1f ms (+%.1f ms)", phase, static_cast<double>(now) / 1e6,
            static_cast<double>(now - previous) / 1e6);
    previous = now;
}
