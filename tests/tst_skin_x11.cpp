#include "base/Lindora11.h"
#include "ui/Fonts.h"
#include "ui/SkinX11.h"
#include "ui/frmSkin.h"

#include <QAbstractNativeEventFilter>
#include <QScreen>
#include <QtTest>
#include <QtWidgets>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An X server of the test's own (Xvfb), on the first free display.
struct XServer
{
    pid_t pid = -1;
    QByteArray display;

    XServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x900x24", "-nolisten", "tcp",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return;
        }
        // The server writes its display number once it takes connections.
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (!number.endsWith('\n') && poll(&p, 1, 20000) == 1 && read(fds[0], &c, 1) == 1)
            number.append(c);
        close(fds[0]);
        if (number.trimmed().isEmpty())
            return;
        display = ':' + number.trimmed();
    }
    ~XServer()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Counts the exposure events the server sends for one window after the
// counter is made: one that showing the window caused, and that reaches the
// program only now, on a busy machine, is not counted.
struct ExposeCounter : QAbstractNativeEventFilter
{
    quint32 window = 0;
    int count = 0;
    // The number of a request made now: the server sends an event after the
    // requests it has carried out, and tells the last one's number with it.
    quint32 madeAt = [] {
        xcb_connection_t *c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        const xcb_get_input_focus_cookie_t now = xcb_get_input_focus(c);
        free(xcb_get_input_focus_reply(c, now, nullptr));
        return quint32(now.sequence);
    }();
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *e = static_cast<const xcb_generic_event_t *>(message);
        if ((e->response_type & 0x7F) == XCB_EXPOSE && e->full_sequence >= madeAt
            && reinterpret_cast<const xcb_expose_event_t *>(e)->window == window)
            ++count;
        return false;
    }
};

void tick(frmSkin &skin)
{
    QVERIFY(QMetaObject::invokeMethod(skin.findChild<QTimer *>(QStringLiteral("Timer1")), "timeout"));
}

// Shows the window and stops its timer once it is on the screen: the test
// moves it on frame by frame with tick().
bool showStill(frmSkin &skin)
{
    skin.Show();
    if (!QTest::qWaitFor([&skin] { return skin.windowHandle() && skin.windowHandle()->isExposed(); }))
        return false;
    skin.findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
    return true;
}

// The pixels inside the window's outline where the screen differs from the
// picture the window last showed. Reading the screen is a round trip: every
// request sent before it has been carried out.
int wrongPixels(const frmSkin &skin)
{
    const QRect frame(skin.geometry().topLeft(), skin.size());
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    const QImage &picture = skin.picture();
    int wrong = 0;
    for (const QRect &r : skin.mask())
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if ((screen.pixel(x, y) & 0xFFFFFFu) != (picture.pixel(x, y) & 0xFFFFFFu))
                    ++wrong;
    return wrong;
}

} // namespace

// The character window on a real X server, where its frames go to the window
// without the window's back buffer: what the screen shows, and what the
// server reports back.
class TestSkinX11 : public QObject
{
    Q_OBJECT

    QByteArray m_display;
    Lindora11 m_module;

public:
    explicit TestSkinX11(QByteArray display)
        : m_display(std::move(display))
    {
    }

private slots:
    void initTestCase()
    {
        if (m_display.isEmpty())
            QSKIP("Xvfb did not start: no X server to show the window on");
        installFontSubstitutions();
    }

    void changed_pixels_data()
    {
        QTest::addColumn<QList<QPoint>>("changed");
        QTest::addColumn<QList<QRect>>("expected");
        QTest::newRow("none") << QList<QPoint>{} << QList<QRect>{};
        QTest::newRow("first and last of a row") << QList<QPoint>{{0, 2}, {9, 2}} << QList<QRect>{QRect(0, 2, 10, 1)};
        QTest::newRow("one in two rows") << QList<QPoint>{{3, 0}, {5, 4}}
                                         << QList<QRect>{QRect(3, 0, 1, 1), QRect(5, 4, 1, 1)};
    }
    void changed_pixels()
    {
        QFETCH(QList<QPoint>, changed);
        QFETCH(QList<QRect>, expected);
        QImage before(10, 5, QImage::Format_RGB32);
        before.fill(0xFF102030u);
        QImage after = before.copy();
        for (const QPoint &p : changed)
            after.setPixel(p, 0xFF102031u);
        QRegion want;
        for (const QRect &r : expected)
            want += r;
        QCOMPARE(changedPixels(before, after), want);
    }

    // Without a window manager nothing widens a window shown maximised: the
    // character still takes its place at the right of the work area, as it
    // does while a window manager has yet to widen the window.
    void placed_for_a_maximised_window_not_yet_widened()
    {
        QWidget owner;
        owner.resize(400, 300);
        owner.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QVERIFY(owner.isMaximized());
        const QRect area = owner.screen()->availableGeometry();
        QVERIFY(owner.frameGeometry().width() < area.width());
        frmSkin skin(m_module, &owner);
        QCOMPARE(skin.loadPlace(), QPoint(area.left() + area.width() - 200, area.top() + 20));
    }

    void frames_reach_the_screen_without_exposures()
    {
        QWidget owner;
        frmSkin skin(m_module, &owner);
        QVERIFY(showStill(skin));
        QTRY_COMPARE(wrongPixels(skin), 0);

        ExposeCounter exposures;
        exposures.window = quint32(skin.winId());
        qApp->installNativeEventFilter(&exposures);
        // Frames sent in part, every band of rows among them, nearly all with an
        // outline of their own.
        int newOutlines = 0;
        for (int k = 0; k < 2 * SkinX11Output::RefreshBands; ++k) {
            const QRegion before = skin.mask();
            tick(skin);
            newOutlines += skin.mask() != before;
            QCOMPARE(wrongPixels(skin), 0);
        }
        QVERIFY(newOutlines > SkinX11Output::RefreshBands);
        QTest::qWait(100);
        qApp->removeNativeEventFilter(&exposures);
        QCOMPARE(exposures.count, 0);
    }

    void pixels_spoilt_unreported_are_drawn_again()
    {
        QWidget owner;
        frmSkin skin(m_module, &owner);
        QVERIFY(showStill(skin));
        tick(skin);
        QCOMPARE(wrongPixels(skin), 0);

        // Painted over on the server with no exposure reported, as when one
        // is lost: the frames that follow mend it.
        xcb_connection_t *c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        const auto window = xcb_window_t(skin.winId());
        const xcb_gcontext_t gc = xcb_generate_id(c);
        const quint32 magenta[] = {0xFF00FFu};
        xcb_create_gc(c, gc, window, XCB_GC_FOREGROUND, magenta);
        const xcb_rectangle_t all{0, 0, quint16(skin.width()), quint16(skin.height())};
        xcb_poly_fill_rectangle(c, window, gc, 1, &all);
        xcb_free_gc(c, gc);
        xcb_flush(c);
        int shown = 0;
        for (const QRect &r : skin.mask())
            shown += r.width() * r.height();
        QVERIFY(wrongPixels(skin) > shown / 2);
        for (int k = 0; k < SkinX11Output::RefreshBands; ++k)
            tick(skin);
        QCOMPARE(wrongPixels(skin), 0);
    }

    void an_uncovered_character_shows_its_latest_frame()
    {
        QWidget owner;
        frmSkin skin(m_module, &owner);
        QVERIFY(showStill(skin));
        tick(skin);
        QCOMPARE(wrongPixels(skin), 0);

        // A window over the character while two frames go by, then away.
        QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        cover.setAutoFillBackground(true);
        QPalette palette = cover.palette();
        palette.setColor(QPalette::Window, Qt::darkMagenta);
        cover.setPalette(palette);
        cover.setGeometry(skin.geometry().adjusted(-10, -10, 10, 10));
        cover.show();
        QTRY_VERIFY(cover.windowHandle()->isExposed());
        QTRY_VERIFY(wrongPixels(skin) > 0);
        tick(skin);
        tick(skin);
        cover.hide();
        QTRY_COMPARE(wrongPixels(skin), 0);
        // The next frames go on from what the screen shows.
        tick(skin);
        QCOMPARE(wrongPixels(skin), 0);
        tick(skin);
        QCOMPARE(wrongPixels(skin), 0);
    }
};

int main(int argc, char **argv)
{
    XServer server;
    if (server.display.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        qputenv("DISPLAY", server.display);
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    // No session bus: the window needs none, and with no address given the
    // D-Bus library would start one for the X display.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    TestSkinX11 test(server.display);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_skin_x11.moc"
