#pragma once

#include <QString>
#include <QTime>

#include <array>

// What the title rotation needs from the window: its caption, the edit area's
// visibility and whether a translation run is going on, and the name of the
// file open on the media device.
class TitleHost
{
public:
    virtual ~TitleHost() = default;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual bool translationRunning() const = 0; // the translation timer Timer9 runs
    virtual void setEditAreaVisible(bool visible) = 0;
    virtual QString mediaFileName() const = 0;
};

// One tick of the title timer Timer7 (every 70 ms). Within every ten seconds
// of the clock the caption shows, from second 0, the first title line with
// " 录音/音乐：" and the media file's name; from second 3 the second line;
// from second 6 the third; from second 8 the fourth. During a translation run
// the edit area is shown at second 3 and hidden at second 8, so the learner
// sees the run's progress half of the time.
//
// The caption is written only when its text changes: a tick every 70 ms must
// not make the window manager redraw the title bar each time.
//
// User-interface thread only.
void TitleTick(int secondsOfMinute, const std::array<QString, 5> &titleLines, TitleHost &host);

// The seconds of a ten-second round at whose start a tick can change
// anything; a tick in any other second does nothing.
bool titleChangesIn(int secondsOfMinute);

// Milliseconds from now to the start of the next second in which a tick can
// change anything (second 0, 3, 6 or 8 of a round): the title timer sleeps
// that long instead of looking at the clock every 70 ms.
int msToNextTitleChange(QTime now);
