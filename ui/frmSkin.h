#pragma once

#include "ui/SkinDay.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRegion>
#include <QWidget>

#include <memory>

class QTimer;
class SkinX11Output;
struct Lindora11;

// The animated character window: a small borderless window above all others
// that shows the panda of the character frames, one every 500 ms, with
// today's date and motto written over it in red. Its outline follows the
// picture and is rebuilt on every frame, so only the figure and the text show
// on the desktop. On X11 the frames go to the screen without the window's
// back buffer (SkinX11Output), so that an idle program with the character
// wakes only for its frames. Any mouse button drags it; a double click closes it.
// Closing only unloads it: the object lives on, and the frame counter with it,
// so shown again it goes on from the frame last shown.
// User-interface thread only.
class frmSkin : public QWidget
{
    Q_OBJECT
public:
    // The module's AnimationShown tells whether the window is loaded. The
    // owner is the main window: its width places the character when the
    // window loads. Both are not owned and outlive this window.
    frmSkin(Lindora11 &module, QWidget *owner);
    ~frmSkin() override;

    // Makes the window visible, loading it first when it is not loaded (new
    // place, date line and motto). An open window is left as it is.
    void Show();
    bool isLoaded() const { return m_loaded; }

    const SkinFrameCounter &frameCounter() const { return m_counter; }
    const QString &dateLine() const { return m_dateLine; }
    const QString &motto() const { return m_motto; }
    // What picMainSkin shows: the frame last shown with the two text lines.
    const QImage &picture() const;

    // Where the window goes when it loads: the main window's width less 200
    // pixels from the left of the work area, 20 pixels from its top.
    QPoint loadPlace() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void frameTick();
    void pic_prin();
    bool surfaceMouse(QEvent *event);
    SkinX11Output *x11Output();

    Lindora11 &m_module;
    QWidget *m_owner;
    class SkinSurface *m_surface;
    QTimer *m_timer;
    SkinFrameCounter m_counter;
    QString m_dateLine;
    QString m_motto;
    QFont m_font;
    bool m_loaded = false;
    // On X11 the frames go straight to the window once it is on the screen.
    // The native window last tried: one that cannot take them is tried once.
    std::unique_ptr<SkinX11Output> m_x11;
    quintptr m_x11Tried = 0;
    // The back buffer holds a frame older than the screen's: it is painted
    // afresh before the window system shows any of it again.
    bool m_backBufferBehind = false;
    // A drag by the mouse: where it started, on the screen and for the window.
    bool m_pressed = false;
    bool m_moving = false;
    QPoint m_pressGlobal;
    QPoint m_pressTopLeft;
};

// A window region from the runs of RegionFromPicture; rows with the same runs
// are joined into one band.
QRegion windowRegion(const QList<QRect> &runs);
