/*
 * Cycles the window caption through four texts every ten seconds of the clock, and tells a timer
 * how long to wait for the next change.
 */
#include "base/TitleRotation.h"

namespace {
void writeCaption(TitleHost &host, const QString &caption)
{
    if (host.caption() != caption)
        host.setCaption(caption);
}
} // namespace

void TitleTick(int secondsOfMinute, const std::array<QString, 5> &titleLines, TitleHost &host)
{
    switch (secondsOfMinute % 10) {
    case 0: writeCaption(host, titleLines[0] + QStringLiteral(" 录音/音乐：") + host.mediaFileName()); break;
    case 3:
        if (host.translationRunning())
            host.setEditAreaVisible(true);
        writeCaption(host, titleLines[1]);
        break;
    case 6: writeCaption(host, titleLines[2]); break;
    case 8:
        writeCaption(host, titleLines[3]);
        if (host.translationRunning())
            host.setEditAreaVisible(false);
        break;
    default: break;
    }
}

// These seconds must match the cases in TitleTick(), or a wake-up would be missed or wasted.
bool titleChangesIn(int secondsOfMinute)
{
    switch (secondsOfMinute % 10) {
    case 0:
    case 3:
    case 6:
    case 8: return true;
    default: return false;
    }
}

int msToNextTitleChange(QTime now)
{
    const int second = now.second() % 10;
    int next = second + 1;
    // Ends at 10 at the latest, which counts as 0. At 8.250 seconds next becomes 10, giving 2000 -
    // 250 = 1750 ms.
    while (!titleChangesIn(next))
        ++next;
    return (next - second) * 1000 - now.msec();
}
