/*
 * Sends frames to an X11 window as PutImage requests, bypassing Qt's back buffer. make() first
 * checks that the bytes of an RGB32 image can go to the server unconverted, and returns null
 * otherwise. For each frame the outline is changed through changeOutlineQuietly() before put()
 * draws, because the server clips drawing to the outline in force. put() compares the new picture
 * with m_shown, the last one sent; while m_shown is empty or of another size, the whole region
 * goes out.
 */
#include "ui/SkinX11.h"

#include "ui/Log.h"

#include <QGuiApplication>
#include <QSysInfo>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Replies of libxcb are malloc'ed.
struct FreeReply
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Whether the server stores depth 24 as 32-bit pixels with red, green and blue
// where QImage::Format_RGB32 has them in this machine's memory.
bool storesLikeRgb32(const xcb_setup_t *setup, xcb_visualid_t visual)
{
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool pixels32 = false;
    // With 32 bits a pixel and rows padded to 32 bits, a row is exactly width * 4 bytes, which is
    // how put() packs it.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == 24)
            pixels32 = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    if (!pixels32)
        return false;
    for (auto root = xcb_setup_roots_iterator(setup); root.rem; xcb_screen_next(&root))
        for (auto depth = xcb_screen_allowed_depths_iterator(root.data); depth.rem; xcb_depth_next(&depth))
            for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return depth.data->depth == 24 && v.data->red_mask == 0xFF0000u && v.data->green_mask == 0x00FF00u
                        && v.data->blue_mask == 0x0000FFu;
    return false;
}

} // namespace

std::unique_ptr<SkinX11Output> SkinX11Output::make(QWidget *window)
{
    xcb_connection_t *c = x11Connection();
    if (!c || !window || !window->isWindow() || window->devicePixelRatioF() != 1.0)
        return nullptr;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Both requests go out before either reply is read, so the two questions share one round trip.
    const auto attributesCookie = xcb_get_window_attributes(c, id);
    const auto geometryCookie = xcb_get_geometry(c, id);
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    if (!attributes || !geometry) {
        qCWarning(lcUi) << "The X server told nothing about the character window; it paints as other windows do";
        return nullptr;
    }
    if (geometry->depth != 24 || !storesLikeRgb32(xcb_get_setup(c), attributes->visual))
        return nullptr;
    // The limit is counted in four-byte units; what the PutImage header leaves of it is the room
    // for pixels.
    const quint32 maxRequest = xcb_get_maximum_request_length(c) * 4u;
    constexpr quint32 putImageHeader = 24;
    if (maxRequest <= putImageHeader + 4)
        return nullptr;

    std::unique_ptr<SkinX11Output> output(new SkinX11Output);
    output->m_connection = c;
    output->m_window = id;
    // your_event_mask holds what this connection selected, not what other clients did, so writing
    // it back later restores Qt's own selection.
    output->m_eventMask = attributes->your_event_mask;
    output->m_maxData = maxRequest - putImageHeader;
    output->m_gc = xcb_generate_id(c);
    // Nothing drawn with it is ever reported back.
    const quint32 values[] = {0};
    xcb_create_gc(c, output->m_gc, id, XCB_GC_GRAPHICS_EXPOSURES, values);
    return output;
}

SkinX11Output::~SkinX11Output()
{
    // The connection closes with the application, and the context with it.
    if (m_gc && x11Connection() == m_connection) {
        auto *c = static_cast<xcb_connection_t *>(m_connection);
        xcb_free_gc(c, m_gc);
        xcb_flush(c);
    }
}

void SkinX11Output::changeOutlineQuietly(const std::function<void()> &changeOutline)
{
    auto *c = static_cast<xcb_connection_t *>(m_connection);
    const auto window = static_cast<xcb_window_t>(m_window);
    // Only the exposure bit is cleared, so the other selected events keep coming while the outline
    // changes.
    const quint32 quiet = m_eventMask & ~quint32(XCB_EVENT_MASK_EXPOSURE);
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &quiet);
    changeOutline();
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &m_eventMask);
}

void SkinX11Output::put(const QImage &picture, const QRegion &region)
{
    if (picture.format() != QImage::Format_RGB32 || picture.isNull())
        return;
    auto *c = static_cast<xcb_connection_t *>(m_connection);
    const auto window = static_cast<xcb_window_t>(m_window);
    const QRegion shape = region.intersected(picture.rect());
    QRegion send = shape;
    if (!m_shown.isNull() && m_shown.size() == picture.size() && m_shown.format() == picture.format()) {
        const int height = picture.height();
        // Both edges of a band come from the same division, so neighbouring bands meet without a
        // gap: of 180 rows, band 0 takes rows 0 to 21 and band 7 rows 157 to 179.
        const int top = height * m_band / RefreshBands;
        const QRect band(0, top, picture.width(), height * (m_band + 1) / RefreshBands - top);
        m_band = (m_band + 1) % RefreshBands;
        // The newly uncovered part shows nothing of ours yet.
        send = shape.intersected(changedPixels(m_shown, picture).united(shape.subtracted(m_shownRegion)).united(band));
    }
    // This must follow the comparison above, which needs the previous frame. The assignment shares
    // the pixels and copies them only if one of the images is written to later.
    m_shown = picture;
    m_shownRegion = shape;
    QByteArray rows;
    for (const QRect &r : send) {
        const quint32 rowBytes = quint32(r.width()) * 4u;
        // A rectangle 150 pixels wide has 600 bytes a row; with room for 6000 bytes, 25 rows would
        // go as pieces of 10, 10 and 5.
        const int rowsPerPut = qMax(1, int(m_maxData / rowBytes));
        for (int top = r.top(); top <= r.bottom(); top += rowsPerPut) {
            const int count = qMin(rowsPerPut, r.bottom() + 1 - top);
            rows.resize(qsizetype(rowBytes) * count);
            for (int y = 0; y < count; ++y)
                std::memcpy(rows.data() + qsizetype(rowBytes) * y, picture.constScanLine(top + y) + r.left() * 4,
                            rowBytes);
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, m_gc, quint16(r.width()), quint16(count),
                          qint16(r.left()), qint16(top), 0, 24, quint32(rows.size()),
                          reinterpret_cast<const quint8 *>(rows.constData()));
        }
    }
    xcb_flush(c);
}

QRegion changedPixels(const QImage &before, const QImage &after)
{
    // Pictures that cannot be compared pixel by pixel count as changed throughout.
    if (before.size() != after.size() || before.format() != after.format() || before.depth() != 32)
        return QRegion(after.rect());
    // One rectangle a row, top to bottom: a region's own banded form.
    QList<QRect> rows;
    const int width = after.width();
    for (int y = 0; y < after.height(); ++y) {
        const auto *a = reinterpret_cast<const quint32 *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const quint32 *>(after.constScanLine(y));
        int left = 0;
        while (left < width && a[left] == b[left])
            ++left;
        if (left == width)
            continue;
        int right = width - 1;
        // This needs no bounds check: the pixel at left is known to differ, so the loop stops
        // there at the latest.
        while (a[right] == b[right])
            --right;
        // Differences at x = 3 and x = 7 give QRect(3, y, 5, 1), with the equal pixels between
        // them included.
        rows.append(QRect(left, y, right - left + 1, 1));
    }
    QRegion region;
    region.setRects(rows.constData(), int(rows.size()));
    return region;
}
