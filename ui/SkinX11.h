#pragma once

#include <QImage>
#include <QRegion>

#include <functional>
#include <memory>

class QWidget;

// Puts the character window's frames straight on an X11 window.
//
// Through the window's own back buffer each frame costs the program about four
// wake-ups: the back buffer shares its memory with the X server, so before it
// paints over a part it has shown it waits for the server's reply; and every
// change of outline makes the server report the newly uncovered part as
// exposed, an event that wakes both the thread reading the display and the
// user-interface thread. Here the outline changes while the window does not
// ask for exposure events, and the picture follows at once in PutImage
// requests: nothing comes back from the server, and a frame wakes nobody but
// its timer.
//
// Only where it is exact: an X11 display, one device pixel to a pixel, and a
// window of 24-bit colour stored as 32-bit pixels in this machine's byte
// order. Anywhere else make() gives nothing and the window paints as any
// other. User-interface thread only.
class SkinX11Output
{
public:
    // For the window's native window as it is now; nothing when the frames
    // cannot go this way. Asks the server once about the window (a round trip).
    static std::unique_ptr<SkinX11Output> make(QWidget *window);
    ~SkinX11Output();
    SkinX11Output(const SkinX11Output &) = delete;
    SkinX11Output &operator=(const SkinX11Output &) = delete;

    // The native window this output draws on.
    quintptr window() const { return m_window; }

    // Runs changeOutline, which changes the window's outline, with the
    // window's exposure events off, and turns them on again right after it.
    // Exposures at any other time (another window moving away) are reported
    // as ever.
    void changeOutlineQuietly(const std::function<void()> &changeOutline);

    // Shows picture (Format_RGB32, window-sized) inside region, the window's
    // outline, and sends the requests on their way. Of the part the last
    // picture showed, only the pixels that changed are sent, and one band of
    // rows whole: the next band on the next frame, so that whatever the
    // screen lost is drawn again within RefreshBands frames, and no frame
    // carries much more than its changes (a frame sent whole would wait for
    // the server to take it in).
    void put(const QImage &picture, const QRegion &region);

    // The window shows something else now (painted another way): the next
    // picture is sent whole.
    void sendWholeNext() { m_shown = QImage(); }

    static constexpr int RefreshBands = 8;

private:
    SkinX11Output() = default;

    void *m_connection = nullptr; // xcb_connection_t
    quintptr m_window = 0;
    quint32 m_gc = 0;
    quint32 m_eventMask = 0;
    // The most pixel bytes one PutImage may carry.
    quint32 m_maxData = 0;
    // What the window shows, and the band of rows the next frame sends whole.
    QImage m_shown;
    QRegion m_shownRegion;
    int m_band = 0;
};

// The pixels in which two pictures of the same size and format differ: on
// each row, from the first pixel that differs to the last.
QRegion changedPixels(const QImage &before, const QImage &after);
