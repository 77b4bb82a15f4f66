#include "ui/frmSkin.h"

#include "base/Lindora11.h"
#include "ui/Fonts.h"
#include "ui/SkinArtwork.h"
#include "ui/SkinX11.h"
#include "ui/TransparentModule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>

// picMainSkin: the one picture surface at the window's top-left corner, the
// size of its picture.
class SkinSurface : public QWidget
{
public:
    using QWidget::QWidget;
    QImage picture;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        if (picture.isNull()) {
            p.fillRect(rect(), QColor::fromRgb(SkinBackground));
            return;
        }
        // The window's outline clips the painting to a region of many rows.
        // Drawn whole through such a clip, the raster engine hands the rows
        // to its thread pool (from about a hundred rows of the screen on),
        // which then keeps several threads waking on every frame. Each
        // rectangle of the region, cut into pieces of at most 60 rows of the
        // screen, is drawn on this thread.
        const int pieceRows = qMax(1, int(60 / devicePixelRatioF()));
        const qreal ratio = picture.devicePixelRatio();
        for (const QRect &r : event->region()) {
            for (int top = r.top(); top <= r.bottom(); top += pieceRows) {
                const QRect piece(r.left(), top, r.width(), qMin(pieceRows, r.bottom() + 1 - top));
                const QRectF source(piece.left() * ratio, piece.top() * ratio, piece.width() * ratio,
                                    piece.height() * ratio);
                p.drawImage(QRectF(piece), picture, source);
            }
        }
    }
};

frmSkin::frmSkin(Lindora11 &module, QWidget *owner)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_module(module)
    , m_owner(owner)
    , m_surface(new SkinSurface(this))
    , m_timer(new QTimer(this))
    , m_font(designFont(KaiTi, 12, true))
{
    setObjectName(QStringLiteral("frmSkin"));
    setWindowTitle(QStringLiteral("Skin"));
    setAccessibleName(QStringLiteral("Skin"));
    // The character keeps the learner's keyboard where it was.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_surface->setObjectName(QStringLiteral("picMainSkin"));
    const QString hint = QStringLiteral("双击关闭动画(Double Click  to Close)");
    m_surface->setToolTip(hint);
    m_surface->setAccessibleName(hint);
    m_surface->setAttribute(Qt::WA_OpaquePaintEvent);
    m_surface->setFixedSize(SkinFrameSize);
    m_surface->installEventFilter(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &frmSkin::frameTick);
}

frmSkin::~frmSkin() = default;

const QImage &frmSkin::picture() const
{
    return m_surface->picture;
}

QPoint frmSkin::loadPlace() const
{
    const QScreen *screen = m_owner && m_owner->screen() ? m_owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // Before it is first shown the main window is about to open maximised
    // over the work area; maximised, it covers the work area even while the
    // window manager has yet to widen it.
    const bool restored = m_owner && m_owner->isVisible() && !m_owner->isMaximized();
    const int ownerWidth = restored ? m_owner->frameGeometry().width() : area.width();
    return {area.left() + ownerWidth - 200, area.top() + 20};
}

void frmSkin::Show()
{
    if (!m_loaded) {
        load();
        show();
        // Above every window, as it loads; the window manager keeps it there.
        raise();
        return;
    }
    show();
}

void frmSkin::load()
{
    move(loadPlace());
    m_module.AnimationShown = true;
    m_loaded = true;
    setFixedSize(m_surface->size());
    const QDate today = QDate::currentDate();
    m_motto = SkinMotto(today);
    m_dateLine = SkinDateLine(today);
    m_timer->start();
    // The first frame is drawn at once, so the window never shows as a bare
    // rectangle while it waits for the first tick.
    frameTick();
}

void frmSkin::frameTick()
{
    const int frame = m_counter.advance();
    const int ratio = qMax(1, int(std::ceil(devicePixelRatioF())));
    m_surface->picture = composeSkinPicture(frame, m_dateLine, m_motto, m_font, ratio);
    m_surface->setFixedSize(SkinFrameSize);
    pic_prin();
}

void frmSkin::pic_prin()
{
    setFixedSize(m_surface->size());
    const QImage outline = outlinePicture(m_surface->picture);
    QList<QRect> runs;
    if (!outline.isNull() && outline.format() == QImage::Format_RGB32) {
        const PictureSurface view{outline.width(), outline.height(),
                                  reinterpret_cast<const quint32 *>(outline.constBits()), outline.bytesPerLine() / 4};
        runs = RegionFromPicture(view);
    }
    const auto changeOutline = [this, &runs] {
        if (runs.isEmpty())
            clearMask();
        else
            setMask(windowRegion(runs));
    };
    SkinX11Output *x11 = x11Output();
    if (!x11) {
        changeOutline();
        m_surface->update();
        if (m_x11)
            m_x11->sendWholeNext();
        return;
    }
    x11->changeOutlineQuietly(changeOutline);
    x11->put(m_surface->picture, runs.isEmpty() ? QRegion(rect()) : mask());
    m_backBufferBehind = true;
}

SkinX11Output *frmSkin::x11Output()
{
    // Until the window is on the screen, while it is off it, and after a
    // close, it paints as any other window.
    QWindow *window = windowHandle();
    if (!isVisible() || !window || !window->isExposed() || m_surface->picture.devicePixelRatio() != 1.0)
        return nullptr;
    if (m_x11 && m_x11->window() == winId())
        return m_x11.get();
    if (m_x11Tried == winId())
        return nullptr;
    m_x11Tried = winId();
    m_x11 = SkinX11Output::make(this);
    if (m_x11) {
        // Exposures the window system reports (another window moving away)
        // are shown from the back buffer: it is brought up to date first.
        window->removeEventFilter(this);
        window->installEventFilter(this);
    }
    return m_x11.get();
}

void frmSkin::closeEvent(QCloseEvent *event)
{
    m_module.AnimationShown = false;
    m_timer->stop();
    m_loaded = false;
    m_x11.reset();
    m_x11Tried = 0;
    m_pressed = m_moving = false;
    event->accept();
}

void frmSkin::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        close();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

bool frmSkin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface)
        return surfaceMouse(event);
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        if (m_backBufferBehind)
            m_surface->update();
        m_backBufferBehind = false;
        if (m_x11)
            m_x11->sendWholeNext();
    }
    return QWidget::eventFilter(watched, event);
}

bool frmSkin::surfaceMouse(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *e = static_cast<QMouseEvent *>(event);
        m_pressed = true;
        m_moving = false;
        m_pressGlobal = e->globalPosition().toPoint();
        m_pressTopLeft = pos();
        return true;
    }
    case QEvent::MouseMove: {
        const auto *e = static_cast<QMouseEvent *>(event);
        if (!m_pressed || e->buttons() == Qt::NoButton)
            return false;
        const QPoint moved = e->globalPosition().toPoint() - m_pressGlobal;
        if (!m_moving) {
            if (moved.manhattanLength() < QApplication::startDragDistance())
                return true;
            m_moving = true;
            // Where the desktop moves windows itself (Wayland, most window
            // managers), it follows the pointer from here on. Desktops end
            // such a move on the left button's release only, so the other
            // buttons move the window here.
            if (e->buttons() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
                m_pressed = m_moving = false;
                return true;
            }
        }
        move(m_pressTopLeft + moved);
        return true;
    }
    case QEvent::MouseButtonRelease: m_pressed = m_moving = false; return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            close();
            return true;
        }
        return false;
    default: return false;
    }
}

QRegion windowRegion(const QList<QRect> &runs)
{
    // The runs come row by row; a row whose runs match the row above widens
    // that band by one.
    QList<QRect> bands;
    bands.reserve(runs.size());
    qsizetype rowStart = 0; // first run of the current row in runs
    qsizetype bandStart = 0; // first rect of the last band in bands
    qsizetype bandCount = 0; // rects in the last band
    while (rowStart < runs.size()) {
        const int y = runs[rowStart].top();
        qsizetype rowEnd = rowStart;
        while (rowEnd < runs.size() && runs[rowEnd].top() == y)
            ++rowEnd;
        const qsizetype count = rowEnd - rowStart;
        bool same = bandCount == count && bands[bandStart].bottom() + 1 == y;
        for (qsizetype i = 0; same && i < count; ++i)
            same = bands[bandStart + i].left() == runs[rowStart + i].left()
                && bands[bandStart + i].right() == runs[rowStart + i].right();
        if (same) {
            for (qsizetype i = 0; i < count; ++i)
                bands[bandStart + i].setBottom(y);
        } else {
            bandStart = bands.size();
            bandCount = count;
            for (qsizetype i = rowStart; i < rowEnd; ++i)
                bands.append(runs[i]);
        }
        rowStart = rowEnd;
    }
    QRegion region;
    region.setRects(bands.constData(), int(bands.size()));
    return region;
}
