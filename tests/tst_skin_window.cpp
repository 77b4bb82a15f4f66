/*
 * Drives the character window alone and inside the main window, checking its place, frames, shape,
 * dragging, closing and reopening, and then the loudspeaker, help and download controls. Tests
 * that build the main window hand it a launcher through services() and, but for one, compare the
 * list of calls it recorded. Frames are mostly stepped by hand with tick() rather than by waiting
 * for the timer. The tests share one module object, whose AnimationShown flag is expected to
 * follow the window, and one program folder, which is the whole PATH during the run and is emptied
 * before each test.
 */
#include "ModalWatch.h"
#include "FakeSpeech.h"
#include "ui/Fonts.h"
#include "shell/Lindora1.h"
#include "shell/Main.h"
#include "shell/SkinCommands.h"
#include "ui/SkinArtwork.h"
#include "ui/SmallCommands.h"
#include "ui/TransparentModule.h"
#include "ui/frmSkin.h"
#include "WindowServices.h"

#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

#include <optional>

namespace {

// Records what it is asked to start or open, and starts nothing.
struct RecordingLauncher : DesktopLauncher
{
    // Calls are kept in order and compared as a whole list, so an extra or repeated call fails a
    // test as surely as a missing one.
    QStringList calls;
    bool startProgram(const QString &program, const QStringList &arguments) override
    {
        // Arguments are joined by commas inside brackets: the program /bin/a with x and y is noted
        // as "start /bin/a [x,y]", and without arguments as "start /bin/a []". The answer is true,
        // as if the start had worked.
        calls << QStringLiteral("start %1 [%2]").arg(program, arguments.join(QLatin1Char(',')));
        return true;
    }
    bool openUrl(const QUrl &url) override
    {
        calls << QStringLiteral("open %1").arg(url.toString());
        return true;
    }
};

QList<QRect> runsOf(const QImage &picture)
{
    // Kept in a local variable because the surface passed on holds only a pointer into its pixels.
    // The stride is counted in pixels of four bytes, hence the division of bytesPerLine.
    const QImage outline = outlinePicture(picture);
    return RegionFromPicture({outline.width(), outline.height(), reinterpret_cast<const quint32 *>(outline.constBits()),
                              outline.bytesPerLine() / 4});
}

QRegion unionOf(const QList<QRect> &runs)
{
    // A region compares by the area covered, so it does not matter how the runs are cut into
    // rectangles.
    QRegion region;
    for (const QRect &r : runs)
        region += r;
    return region;
}

void tick(frmSkin &skin)
{
    // Emits the timer's signal at once instead of waiting for the interval, and works even while
    // the timer is stopped. The receivers run before this returns, so the new frame can be checked
    // on the next line.
    QVERIFY(QMetaObject::invokeMethod(skin.findChild<QTimer *>(QStringLiteral("Timer1")), "timeout"));
}

void sendMouse(QWidget *w, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The local position is worked out from where the widget is now, so it stays right after an
    // earlier move has shifted the window. sendEvent delivers at once, without the event queue.
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Watches a start: whether the main window had painted itself when the
// character window came.
class StartOrder : public QObject
{
public:
    bool windowPainted = false;
    // Empty until a character window is shown, which keeps "never shown" apart from "shown too
    // early" (false). Only the first showing is noted.
    std::optional<bool> paintedWhenSkinShown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("Lindora1"))
            windowPainted = true;
        if (event->type() == QEvent::Show && qobject_cast<frmSkin *>(watched) && !paintedWhenSkinShown)
            paintedWhenSkinShown = windowPainted;
        // The filter only watches: returning true would keep the event from its receiver.
        return false;
    }
};

} // namespace

// The character window on its own and in the real main window, with the
// small commands of the main window. Launching goes through a recorder, apart
// from one real start of a stand-in volume control of our own.
class TestSkinWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_bin;
    QByteArray m_path;
    Lindora11 m_module;
    FakeSpeech m_speech;
    QFont m_font;

    Lindora1Services services(DesktopLauncher *launcher)
    {
        // A null launcher is passed on as it is; the test that starts a real program relies on
        // that.
        Lindora1Services s = testServices(&m_speech, m_root.filePath("program"));
        s.launcher = launcher;
        return s;
    }

    static frmSkin *skinOf(Lindora1 &window) { return window.findChild<SkinCommands *>()->animation(); }

    static QPoint expectedPlace(const QWidget &owner)
    {
        const QRect area = owner.screen()->availableGeometry();
        // Only a visible window that is not maximised counts with its own width; otherwise the
        // whole work area does. With a work area from x 0 to 1280, a maximised owner gives x 1080,
        // and an owner 800 wide gives x 600. The owner's own position plays no part.
        const int width = owner.isVisible() && !owner.isMaximized() ? owner.frameGeometry().width() : area.width();
        return {area.left() + width - 200, area.top() + 20};
    }

    void putOnPath(const QString &name, const QByteArray &script)
    {
        QFile f(m_bin + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script);
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QDir().mkpath(m_root.filePath("program")));
        m_bin = m_root.filePath("bin");
        QVERIFY(QDir().mkpath(m_bin));
        qputenv("TMPDIR", m_root.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_root.filePath("data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_root.filePath("config").toLocal8Bit());
        // Only the programs the tests put there can be found.
        m_path = qgetenv("PATH");
        // From here on a program is found only if putOnPath has placed it in m_bin;
        // cleanupTestCase brings back the old value.
        qputenv("PATH", m_bin.toLocal8Bit());
        installFontSubstitutions();
        // Expected pictures are composed with this font and compared with those of the window, so
        // it has to be the same font as the window draws its text with.
        m_font = designFont(KaiTi, 12, true);
    }

    void cleanupTestCase() { qputenv("PATH", m_path); }

    void init()
    {
        // Qt Test calls init before each test function and each data row, so programs installed by
        // one row cannot decide the outcome of the next.
        for (const QString &name : QDir(m_bin).entryList(QDir::Files))
            QFile::remove(m_bin + QLatin1Char('/') + name);
    }

    void start_up_shows_the_character_at_the_top_right()
    {
        RecordingLauncher launcher;
        StartOrder order;
        // The filter has to be in place before Main runs, because the painting and showing it
        // watches happen inside that call. It is taken off again as soon as Main returns.
        qApp->installEventFilter(&order);
        auto window = Main(m_module, services(&launcher));
        qApp->removeEventFilter(&order);
        frmSkin *skin = skinOf(*window);
        QVERIFY(skin);
        QVERIFY(skin->isVisible());
        // The main window is on the screen, painted, before the character
        // window follows it.
        QCOMPARE(order.paintedWhenSkinShown, std::optional<bool>(true));
        QVERIFY(m_module.AnimationShown);
        QCOMPARE(skin->windowTitle(), QStringLiteral("Skin"));
        const Qt::WindowFlags flags = skin->windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        // The window type is a value made of several bits, some shared with other types, so the
        // whole type field is compared instead of testing one flag.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool); // not in the task bar
        // Placed while the main window was about to open maximised.
        const QRect area = window->screen()->availableGeometry();
        // With the window 150 wide, an offset of 200 leaves 50 pixels free at the right edge of
        // the work area.
        QCOMPARE(skin->pos(), QPoint(area.left() + area.width() - 200, area.top() + 20));
        QCOMPARE(skin->size(), QSize(150, 180));
        const QWidget *surface = skin->findChild<QWidget *>(QStringLiteral("picMainSkin"));
        QCOMPARE(surface->toolTip(), QStringLiteral("双击关闭动画(Double Click  to Close)"));
        QCOMPARE(surface->accessibleName(), surface->toolTip());
        QCOMPARE(skin->dateLine(), SkinDateLine(QDate::currentDate()));
        QCOMPARE(skin->motto(), SkinMotto(QDate::currentDate()));
        QVERIFY(skin->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
        QCOMPARE(skin->findChild<QTimer *>(QStringLiteral("Timer1"))->interval(), 500);
        QVERIFY(launcher.calls.isEmpty());

        // Closing the main window must take the character window with it and clear the shared
        // flag.
        window->close();
        QVERIFY(!skin->isVisible());
        QVERIFY(!m_module.AnimationShown);
    }

    void the_frame_timer_moves_the_picture_on()
    {
        frmSkin skin(m_module, nullptr);
        skin.Show();
        const int first = skin.frameCounter().frame();
        // The one test here that waits for the real timer: QTRY_VERIFY keeps the event loop
        // running until the frame changes or its time limit passes.
        QTRY_VERIFY(skin.frameCounter().frame() != first);
        skin.close();
    }

    void frames_cycle_196_to_101_across_close_and_reopen()
    {
        frmSkin skin(m_module, nullptr);
        QCOMPARE(skin.frameCounter().frame(), 0);
        skin.Show();
        QCOMPARE(skin.frameCounter().pictureNumber(), 101);
        // Show has already moved the counter from 0 to 1, so the loop starts at 2 and its 95 ticks
        // end at frame 96.
        for (int k = 2; k <= 96; ++k)
            tick(skin);
        QCOMPARE(skin.frameCounter().pictureNumber(), 196);
        QCOMPARE(skin.picture(), composeSkinPicture(96, skin.dateLine(), skin.motto(), m_font));

        // A double click closes the window; the counter stays.
        QWidget *surface = skin.findChild<QWidget *>(QStringLiteral("picMainSkin"));
        QTest::mouseDClick(surface, Qt::LeftButton, {}, QPoint(75, 150));
        QVERIFY(!skin.isVisible());
        QVERIFY(!skin.isLoaded());
        QVERIFY(!m_module.AnimationShown);
        // The timer must stop with the window, or the counter would go on while nothing is shown.
        QVERIFY(!skin.findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
        QCOMPARE(skin.frameCounter().pictureNumber(), 196);

        skin.Show();
        QVERIFY(m_module.AnimationShown);
        // Showing the window again is itself one step of the counter, and from 96 that step leads
        // to 1.
        QCOMPARE(skin.frameCounter().pictureNumber(), 101);
        QCOMPARE(skin.picture(), composeSkinPicture(1, skin.dateLine(), skin.motto(), m_font));
        tick(skin);
        QCOMPARE(skin.frameCounter().pictureNumber(), 102);
        skin.close();
    }

    void the_shape_follows_every_frame()
    {
        frmSkin skin(m_module, nullptr);
        skin.Show();
        // Holds the shape of the frame before. There is none for the first frame, so only the 95
        // steps between frames can count as changes.
        QRegion previous;
        int changes = 0;
        for (int k = 1; k <= 96; ++k) {
            const QList<QRect> runs = runsOf(skin.picture());
            QVERIFY(!runs.isEmpty());
            const QRegion expected = unionOf(runs);
            // The exclusive-or of two regions is empty exactly when they cover the same pixels.
            // The frame number is the message on failure.
            QVERIFY2(skin.mask().xored(expected).isEmpty(), qPrintable(QString::number(k)));
            if (k > 1 && expected != previous)
                ++changes;
            previous = expected;
            // Comes last in the loop, so that frame 1, drawn by Show, is checked too. The final
            // tick only wraps the counter round.
            tick(skin);
        }
        // Breathing alone changes the outline on most frames.
        QVERIFY2(changes > 48, qPrintable(QString::number(changes)));
        skin.close();
    }

    void text_stays_visible_outside_the_figure()
    {
        // The date line starts at the very left, where the figure never is:
        // its letters are part of the shape.
        const QImage picture =
            composeSkinPicture(1, QStringLiteral("26年12月17日"), QStringLiteral("星期四 不放弃"), m_font);
        const QRegion shape = unionOf(runsOf(picture));
        int red = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 30; ++x) {
                if (picture.pixel(x, y) == qRgb(255, 0, 0)) {
                    ++red;
                    QVERIFY(shape.contains(QPoint(x, y)));
                }
            }
        }
        // Without this lower bound the test would also pass on a picture with no text in it, as
        // the check inside the loop would never run.
        QVERIFY(red > 20);
        // The outline takes the colour of pixel (0, 0) as transparent, so neither text nor figure
        // may cover that corner.
        QCOMPARE(picture.pixel(0, 0), SkinBackground);
    }

    void no_pale_fringe_at_the_outline_data()
    {
        QTest::addColumn<int>("ratio");
        QTest::newRow("1x") << 1;
        QTest::newRow("2x") << 2;
    }

    void no_pale_fringe_at_the_outline()
    {
        // The shape holds every drawn pixel and no background. At its edge,
        // where the desktop meets the figure, the pixels are the dark outline
        // or the red text, never a blend towards the background.
        QFETCH(int, ratio);
        for (int frame = 1; frame <= 96; ++frame) {
            const QImage picture = composeSkinPicture(frame, QStringLiteral("26年12月17日"),
                                                      QStringLiteral("星期四 不放弃"), m_font, ratio);
            // The picture is measured in device pixels, so at ratio 2 it is twice as wide and
            // twice as high as the frame.
            QCOMPARE(picture.size(), SkinFrameSize * ratio);
            QCOMPARE(picture.pixel(0, 0), SkinBackground);
            // The shape as one flag a pixel, with a margin of one all round.
            const int w = SkinFrameSize.width() + 2;
            // Pixel (x, y) is kept at (y + 1) * w + (x + 1), which puts (-1, -1) at index 0. The
            // margin stays 0, so the neighbours of a pixel at the border can be looked up without
            // a range check and count as outside.
            std::vector<char> inShape(size_t(w * (SkinFrameSize.height() + 2)), 0);
            // bottom() and right() of a QRect are the last row and column inside it, so both inner
            // loops include them.
            for (const QRect &r : unionOf(runsOf(picture)))
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        inShape[size_t(y + 1) * size_t(w) + size_t(x + 1)] = 1;
            const auto shape = [&](int x, int y) { return inShape[size_t(y + 1) * size_t(w) + size_t(x + 1)] != 0; };
            for (int py = 0; py < picture.height(); ++py) {
                const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(py));
                for (int px = 0; px < picture.width(); ++px) {
                    // The shape has one cell for each unscaled pixel. At ratio 2 a block of two by
                    // two device pixels shares a cell: px 4 and 5 both give x 2.
                    const int x = px / ratio, y = py / ratio;
                    const QRgb c = row[px];
                    // Checked both ways: background inside the shape would show as a patch, and a
                    // drawn pixel outside it would be cut off.
                    if (shape(x, y) != (c != SkinBackground))
                        QFAIL(qPrintable(QStringLiteral("frame %1 at %2,%3: %4 %5 the shape")
                                             .arg(frame)
                                             .arg(px)
                                             .arg(py)
                                             .arg(QColor(c).name(), shape(x, y) ? "inside" : "outside")));
                    // An edge pixel has at least one of its four direct neighbours outside the
                    // shape; diagonal neighbours do not count.
                    const bool edge =
                        shape(x, y) && (!shape(x - 1, y) || !shape(x + 1, y) || !shape(x, y - 1) || !shape(x, y + 1));
                    // Sum of the differences in red, green and blue. Against a background of 252,
                    // 254, 252, pure red gives 3 + 254 + 252 = 509 and passes, while a light grey
                    // of 200, 200, 200 gives 52 + 54 + 52 = 158 and fails.
                    const int distance = std::abs(qRed(c) - qRed(SkinBackground))
                        + std::abs(qGreen(c) - qGreen(SkinBackground)) + std::abs(qBlue(c) - qBlue(SkinBackground));
                    if (edge && distance < 250)
                        QFAIL(qPrintable(QStringLiteral("frame %1 at %2,%3: pale %4 at the edge")
                                             .arg(frame)
                                             .arg(px)
                                             .arg(py)
                                             .arg(QColor(c).name())));
                }
            }
        }
    }

    void dragged_by_any_mouse_button_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void dragged_by_any_mouse_button()
    {
        QFETCH(Qt::MouseButton, button);
        frmSkin skin(m_module, nullptr);
        skin.Show();
        skin.move(300, 200);
        QWidget *surface = skin.findChild<QWidget *>(QStringLiteral("picMainSkin"));
        const QPoint start = surface->mapToGlobal(QPoint(75, 140));
        sendMouse(surface, QEvent::MouseButtonPress, start, button, button);
        // A move event names no button of its own; the one held down appears only in the set of
        // pressed buttons.
        sendMouse(surface, QEvent::MouseMove, start + QPoint(20, 10), Qt::NoButton, button);
        sendMouse(surface, QEvent::MouseMove, start + QPoint(-40, 25), Qt::NoButton, button);
        sendMouse(surface, QEvent::MouseButtonRelease, start + QPoint(-40, 25), button, Qt::NoButton);
        // The place follows from the last pointer position relative to the press: 300 - 40 = 260
        // and 200 + 25 = 225. Adding up the offsets of both moves would give 280, 235 instead.
        QCOMPARE(skin.pos(), QPoint(260, 225));
        // A move without a button pressed leaves it where it is.
        sendMouse(surface, QEvent::MouseMove, start + QPoint(90, 90), Qt::NoButton, Qt::NoButton);
        QCOMPARE(skin.pos(), QPoint(260, 225));
        QVERIFY(skin.isVisible());
        skin.close();
    }

    void show_animation_reopens_without_moving_an_open_window()
    {
        RecordingLauncher launcher;
        auto window = Main(m_module, services(&launcher));
        frmSkin *skin = skinOf(*window);
        QAction *show = window->findChild<QAction *>(QStringLiteral("显示动画"));
        QVERIFY(show);

        // A place the program would not choose by itself, so that any placing anew would show up
        // in the check below.
        skin->move(123, 77);
        const int frame = skin->frameCounter().frame();
        show->trigger();
        QCOMPARE(skin->pos(), QPoint(123, 77));
        // For a window already open the command must not step the counter either, unlike a real
        // opening.
        QCOMPARE(skin->frameCounter().frame(), frame);
        QVERIFY(skin->isVisible());

        QTest::mouseDClick(skin->findChild<QWidget *>(QStringLiteral("picMainSkin")), Qt::LeftButton, {},
                           QPoint(75, 150));
        QVERIFY(!skin->isVisible());
        QVERIFY(!m_module.AnimationShown);
        show->trigger();
        QVERIFY(skin->isVisible());
        QVERIFY(m_module.AnimationShown);
        // After a close the old place is forgotten and the window is placed afresh by its owner.
        QCOMPARE(skin->pos(), expectedPlace(*window));
        // One step on from the frame before the close: 5 becomes 6, and 96 becomes 1.
        QCOMPARE(skin->frameCounter().frame(), frame % 96 + 1);
        window->close();
    }

    void loudspeaker_starts_the_volume_control_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("calls");
        // In the expected calls %1 stands for the program folder, which is filled in later because
        // it is known only at run time.
        QTest::newRow("none: nothing happens") << QStringList{} << QStringList{};
        QTest::newRow("kmix") << QStringList{"kmix"} << QStringList{"start %1/kmix []"};
        QTest::newRow("GNOME's sound panel")
            << QStringList{"kmix", "gnome-control-center"} << QStringList{"start %1/gnome-control-center [sound]"};
        QTest::newRow("pavucontrol") << QStringList{"gnome-control-center", "pavucontrol"}
                                     << QStringList{"start %1/pavucontrol []"};
    }

    void loudspeaker_starts_the_volume_control()
    {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, calls);
        // The scripts are never run here, as the launcher only records; they just have to exist
        // and be executable.
        for (const QString &name : installed)
            putOnPath(name, "#!/bin/sh\nexit 0\n");
        RecordingLauncher launcher;
        auto window = Main(m_module, services(&launcher));
        QWidget *speaker = window->findChild<QWidget *>(QStringLiteral("Image1"));
        QCOMPARE(speaker->accessibleName(), QStringLiteral("点击调节音量(Adjust Volume)"));
        QTest::mouseClick(speaker, Qt::LeftButton);
        QStringList expected;
        for (const QString &c : calls)
            expected << c.arg(m_bin);
        QCOMPARE(launcher.calls, expected);
        // Finding no program must not bring up a message box either.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        window->close();
    }

    void loudspeaker_starts_a_real_program_with_its_arguments()
    {
        // The desktop's own launcher, with a stand-in for GNOME's panel that
        // writes down the arguments it was given.
        const QString record = m_root.filePath("started.txt");
        // A record left by an earlier run would satisfy the check before the program had started.
        QFile::remove(record);
        // The script writes each argument followed by a semicolon, so "sound;" proves that exactly
        // one argument arrived. QString::arg replaces only %1 and leaves the %s meant for printf
        // alone.
        putOnPath(QStringLiteral("gnome-control-center"),
                  QStringLiteral("#!/bin/sh\nprintf '%s;' \"$@\" > '%1'\n").arg(record).toLocal8Bit());
        auto window = Main(m_module, services(nullptr));
        QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("Image1")), Qt::LeftButton);
        const auto recorded = [&] {
            QFile f(record);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // The program runs as a process of its own, so the file may still be missing or empty at
        // first; both read as an empty array and the comparison is tried again.
        QTRY_COMPARE(recorded(), QByteArray("sound;"));
        window->close();
    }

    void help_button_opens_the_page_beside_the_program_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("page present") << true;
        QTest::newRow("page missing: nothing happens") << false;
    }

    void help_button_opens_the_page_beside_the_program()
    {
        QFETCH(bool, present);
        const QString page = HelpPagePath(m_root.filePath("program"));
        // QFile::copy does not overwrite an existing file, and the row without a page needs it
        // gone.
        QFile::remove(page);
        if (present)
            QVERIFY(QFile::copy(QFileInfo(QStringLiteral(LINDORA_BINARY)).dir().filePath("Lindora.html"), page));
        RecordingLauncher launcher;
        auto window = Main(m_module, services(&launcher));
        auto *help = window->findChild<QAbstractButton *>(QStringLiteral("Command9"));
        QCOMPARE(help->accessibleName(), QStringLiteral("帮助"));
        QTest::mouseClick(help, Qt::LeftButton);
        // With the page missing the launcher must not be called at all, rather than be handed an
        // address that leads nowhere.
        QCOMPARE(launcher.calls, present ? QStringList{"open " + QUrl::fromLocalFile(page).toString()} : QStringList{});
        window->close();
    }

    void help_page_ships_beside_the_program()
    {
        QFile page(QFileInfo(QStringLiteral(LINDORA_BINARY)).dir().filePath("Lindora.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        // The page holds Chinese text, which a browser could decode wrongly if the encoding were
        // not declared.
        QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        // Every command of the window is explained, in Chinese and English.
        for (const char *word : {"朗读", "重复读", "停止", "清屏", "英译中", "打开", "保存", "字体", "显示动画",
                                 "设置按钮样式", "设置面板颜色", "Reading aloud", "Point at a word", "Typing",
                                 "Recorder", "volume control", "latest version"})
            QVERIFY2(html.contains(QString::fromUtf8(word)), word);
    }

    void download_picture_opens_the_download_page()
    {
        RecordingLauncher launcher;
        auto window = Main(m_module, services(&launcher));
        QWidget *picture = window->findChild<QWidget *>(QStringLiteral("Image3"));
        const QString address = DownloadPageAddress().toString();
        QCOMPARE(picture->toolTip(), QStringLiteral("双击浏览最新版本：") + address);
        QCOMPARE(picture->accessibleName(), picture->toolTip());
        QTest::mouseClick(picture, Qt::LeftButton);
        QVERIFY(launcher.calls.isEmpty());
        // A simulated double click also contains ordinary presses and releases, yet exactly one
        // opening is expected.
        QTest::mouseDClick(picture, Qt::LeftButton);
        QCOMPARE(launcher.calls, QStringList{"open " + address});
        window->close();
    }
};

// Makes a full QApplication, which the widgets in these tests need.
QTEST_MAIN(TestSkinWindow)
#include "tst_skin_window.moc"
