/*
 * Tests the skinned button from its pixels up to its input handling. The painting helpers are
 * checked first on images with known pixels; expectedFace then uses paintFace and drawFocusFrame
 * to predict what a live button should show, so later tests only have to name the right state and
 * frame. The behaviour tests write the button's state through input() or drive it there, attach an
 * EventLog, send synthetic events, and compare the log, the state and the face. Table-driven slots
 * come in pairs: the _data slot streams rows, and the slot of the same name runs once per row and
 * fetches the columns by name.
 */
#include "ui/Command.h"
#include "ui/FacePainter.h"
#include "ui/LookTable.h"
#include "ui/NineSlice.h"
#include "ui/PropertyBag.h"

#include <QtTest>
#include <QtWidgets>

#include <cmath>
#include <functional>

namespace {

// Records the nine events of a button as text, in the order raised.
struct EventLog
{
    // Grows for as long as the log lives and is not cleared between acts, so compare it before
    // sending anything more.
    QStringList events;

    // The slots capture this and are connected without a context object, so the log must stay at
    // its address and be alive whenever the button raises an event. Connecting late is deliberate
    // in the tests: events raised during set-up are then not logged.
    explicit EventLog(Command *b)
    {
        // Called with a name, it returns the slot for that signal, so the three mouse signals
        // share one text format. The float coordinates go through arg(), which prints whole values
        // without decimals: 5 and 6 give "MouseMove(0,0,5,6)", the spelling the tables rely on.
        auto mouse = [this](const char *name) {
            return [this, name](int button, int shift, float x, float y) {
                events << QStringLiteral("%1(%2,%3,%4,%5)").arg(name).arg(button).arg(shift).arg(x).arg(y);
            };
        };
        auto key = [this](const char *name) {
            return [this, name](int code, int shift) {
                events << QStringLiteral("%1(%2,%3)").arg(name).arg(code).arg(shift);
            };
        };
        QObject::connect(b, &Command::Click, [this] { events << "Click"; });
        QObject::connect(b, &Command::DblClick, [this] { events << "DblClick"; });
        QObject::connect(b, &Command::KeyDown, key("KeyDown"));
        // KeyPress carries a character code and no shift state, so it cannot use the two-argument
        // key helper.
        QObject::connect(b, &Command::KeyPress, [this](int c) { events << QStringLiteral("KeyPress(%1)").arg(c); });
        QObject::connect(b, &Command::KeyUp, key("KeyUp"));
        QObject::connect(b, &Command::MouseOut, [this] { events << "MouseOut"; });
        QObject::connect(b, &Command::MouseDown, mouse("MouseDown"));
        QObject::connect(b, &Command::MouseMove, mouse("MouseMove"));
        QObject::connect(b, &Command::MouseUp, mouse("MouseUp"));
    }
};

// A strip whose every pixel tells where it came from: red = x, green = y.
QImage numberedStrip()
{
    // RGB32 keeps eight bits per channel, so each coordinate must fit in 255 for its pixel to name
    // its place: x reaches 89 in a strip 90 wide, and the green of row 20 is 200.
    QImage strip(StripWidth, CellHeight, QImage::Format_RGB32);
    // The factor 10 spreads the rows over the green channel and sourceOf divides by it again, so
    // the two must change together. The constant blue marks a pixel as coming from the strip.
    for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < StripWidth; ++x)
            strip.setPixel(x, y, qRgb(x, y * 10, 77));
    return strip;
}

// The inverse of numberedStrip: red 40, green 120, blue 77 gives (40,12). Any other blue gives
// (-1,-1), which lies in no source rectangle, so a pixel left at the black fill fails the
// contains() check.
QPoint sourceOf(QRgb pixel)
{
    return qBlue(pixel) == 77 ? QPoint(qRed(pixel), qGreen(pixel) / 10) : QPoint(-1, -1);
}

} // namespace

// The skinned button: its strips, its face painting, its input rules, its
// stored properties and its icon.
class TestButton : public QObject
{
    Q_OBJECT

    static void send(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                     QPoint pos = QPoint(5, 6))
    {
        // The event goes straight to the widget, so a position outside it, such as (200,6), still
        // arrives there. sendEvent returns only after the event was handled, so results can be
        // compared at once without running the event loop.
        QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void key(QWidget *w, QEvent::Type type, int k, const QString &text = {}, bool autoRepeat = false)
    {
        // autoRepeat marks the release and press pairs Qt generates while a key is held down; a
        // real press or release leaves it false.
        QKeyEvent e(type, k, Qt::NoModifier, text, autoRepeat);
        QApplication::sendEvent(w, &e);
    }

    // Predicts a face with the same painters the button is built on, so a match shows that the
    // button chose the right state and frame. Whether the painters copy the right pixels is
    // settled separately by face_is_nine_copied_pieces.
    static QImage expectedFace(const Command &b, int state, bool frame)
    {
        // The face is held in device pixels, so the 3-pixel border has to grow with the ratio: 6
        // at ratio 2, and at ratio 1.5 the 4.5 is rounded to 5.
        const qreal ratio = b.face().devicePixelRatio();
        QImage img(b.face().size(), QImage::Format_RGB32);
        paintFace(img, Command::lookStrip(b.ButtonLook()), state, int(std::lround(3 * ratio)));
        // The frame goes on last because it inverts the pixels already there; drawn first, it
        // would be painted over.
        if (frame)
            drawFocusFrame(img, ratio);
        return img;
    }

private slots:
    // Which source pixel each target pixel takes: whole multiples repeat
    // each pixel as a block; other lengths take the nearest on the line
    // through the first and last pixels, a half rounded up.
    void stretchRounding_data()
    {
        QTest::addColumn<int>("targetLength");
        QTest::addColumn<int>("sourceLength");
        QTest::addColumn<QList<int>>("sources");
        // With one target pixel the line through first and last has no length to divide by, so
        // this case is fixed at the first source pixel.
        QTest::newRow("one target pixel") << 1 << 5 << QList<int>{0};
        QTest::newRow("one source pixel") << 4 << 1 << QList<int>{0, 0, 0, 0};
        QTest::newRow("twice: blocks of two") << 6 << 3 << QList<int>{0, 0, 1, 1, 2, 2};
        QTest::newRow("same length") << 3 << 3 << QList<int>{0, 1, 2};
        // Target pixel i falls on i * 2 / 4: pixel 1 gives 0.5 and takes source 1, pixel 3 gives
        // 1.5 and takes source 2. Rounding halves down would give 0, 0, 1, 1, 2.
        QTest::newRow("3 over 5: halves round up") << 5 << 3 << QList<int>{0, 1, 1, 2, 2};
        QTest::newRow("3 over 4") << 4 << 3 << QList<int>{0, 1, 1, 2};
        // Pixel 3 of 7 falls on 3 * 1 / 6 = 0.5 and goes up, so the second source pixel gets four
        // targets and the first only three.
        QTest::newRow("2 over 7") << 7 << 2 << QList<int>{0, 0, 0, 1, 1, 1, 1};
        QTest::newRow("5 shrunk to 3") << 3 << 5 << QList<int>{0, 2, 4};
        // The position is i * 11 / 16. Pixel 8 gives exactly 5.5 and takes 6, and pixel 9 gives
        // 6.19 and takes 6 too.
        QTest::newRow("12 over 17") << 17 << 12 << QList<int>{0, 1, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 8, 9, 10, 10, 11};
    }

    void stretchRounding()
    {
        QFETCH(int, targetLength);
        QFETCH(int, sourceLength);
        QFETCH(QList<int>, sources);
        QList<int> got;
        for (int i = 0; i < targetLength; ++i)
            got << stretchedSource(i, targetLength, sourceLength);
        // Comparing whole lists shows every position of a failing row, not just the first wrong
        // one.
        QCOMPARE(got, sources);
    }

    // Qt Test runs this slot before the other tests wherever it is declared. Test mode points the
    // writable standard locations at separate folders, so a run cannot touch the user's own
    // settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each strip is drawn from its row of the look table: outline and face
    // gradient, the gradient reversed when pressed, a lighter flat face when
    // disabled, and the accent inner borders of the hover and focused cells.
    void strips_follow_the_look_table_data()
    {
        // One row per look number from 0 up to ButtonLookCount - 1, so a look added to the table
        // is covered without a change here.
        QTest::addColumn<int>("look");
        for (int n = 0; n < ButtonLookCount; ++n)
            QTest::addRow("look %d", n) << n;
    }
    void strips_follow_the_look_table()
    {
        QFETCH(int, look);
        const ButtonLookColours &c = buttonLooks()[look];
        const QImage strip = Command::lookStrip(look);
        QCOMPARE(strip.size(), QSize(90, 21));
        // Reads a pixel by its place inside one cell: the cells stand side by side, so the hover
        // cell, number 3, starts at x = 54. pixel() returns an opaque alpha in the top byte, which
        // the mask removes so that the value compares with the table's plain RGB colours.
        auto at = [&](Face f, int x, int y) { return strip.pixel(int(f) * CellWidth + x, y) & 0xFFFFFF; };
        // Column 8 is near the middle of the 18-pixel cell, clear of the corners. Row 0 is the
        // outline and rows 1 and 19 are the ends of the gradient, row 20 being the bottom line of
        // the cell.
        QCOMPARE(at(Face::Normal, 8, 0), c.outline);
        QCOMPARE(at(Face::Normal, 8, 1), c.faceTop);
        QCOMPARE(at(Face::Normal, 8, 19), c.faceBottom);
        QCOMPARE(at(Face::Pressed, 8, 1), c.faceBottom);
        QCOMPARE(at(Face::Pressed, 8, 19), c.faceTop);
        // Equal colours near the top and the bottom are taken as proof of a face without a
        // gradient.
        QCOMPARE(at(Face::Disabled, 8, 2), at(Face::Disabled, 8, 18));
        const QColor normalOutline = QColor::fromRgb(c.outline);
        const QColor disabledOutline = QColor::fromRgb(at(Face::Disabled, 8, 0));
        // An outline that is already white has lightness 255 and cannot get lighter, so it is let
        // off.
        QVERIFY(disabledOutline.lightness() > normalOutline.lightness() || normalOutline.lightness() == 255);
        QCOMPARE(at(Face::Hover, 8, 0), c.hoverOutline);
        QCOMPARE(at(Face::Hover, 8, 1), c.hoverAccent);
        // The accent is a border and not just a top line, so a side is sampled as well: column 1
        // here on the left, column 16 for the focused cell on the right.
        QCOMPARE(at(Face::Hover, 1, 10), c.hoverAccent);
        QCOMPARE(at(Face::Focused, 8, 0), c.focusOutline);
        QCOMPARE(at(Face::Focused, 8, 1), c.focusAccent);
        QCOMPARE(at(Face::Focused, 16, 10), c.focusAccent);
        // Only the frosted look has an outline of more than one colour.
        QSet<QRgb> edge;
        // The end columns 0 and 17 are left out because they belong to the corners. The set keeps
        // each colure once, so a plain outline ends with a single entry.
        for (int x = 1; x < CellWidth - 1; ++x)
            edge << at(Face::Normal, x, 0);
        // The comparison works both ways: a frosted look with a plain outline fails just as a
        // plain look with a mixed one does.
        QCOMPARE(edge.size() > 1, c.frosted);
    }

    // Nine pieces copied from a cell whose pixels name their own place: the
    // corners come over pixel for pixel, the edges and the centre stretch,
    // each face pixel is exactly one pixel of its piece (nothing blended),
    // in order, from the piece's first pixel to its last.
    void face_is_nine_copied_pieces_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("ratio");
        // Sizes are in logical pixels and the test multiplies them by the ratio. With a size of 49
        // x 25 at ratio 2 the image is 98 x 50, the border 6, and the centre piece 86 x 38.
        QTest::newRow("cell size, normal") << 0 << QSize(18, 21) << 1;
        QTest::newRow("stretched, pressed") << 1 << QSize(49, 25) << 1;
        QTest::newRow("shrunk, hover") << 3 << QSize(10, 8) << 1;
        // Two borders of 3 fill all 6 pixels, so only the four corners have room and the edge and
        // centre pieces are empty.
        QTest::newRow("smallest, focused") << 4 << QSize(6, 6) << 1;
        QTest::newRow("twice the pixels, disabled") << 2 << QSize(49, 25) << 2;
        QTest::newRow("three times the pixels, normal") << 0 << QSize(20, 22) << 3;
    }
    void face_is_nine_copied_pieces()
    {
        QFETCH(int, state);
        QFETCH(QSize, size);
        QFETCH(int, ratio);
        const QImage strip = numberedStrip();
        QImage face(size * ratio, QImage::Format_RGB32);
        // Black has blue 0, not 77, so a pixel that paintFace does not reach is told apart from a
        // copied one.
        face.fill(Qt::black);
        const int border = 3 * ratio;
        paintFace(face, strip, state, border);
        // faceSlices gives source rectangles relative to a single cell; the shift moves them to
        // the cell of the tested state, so a face copied from a neighbouring cell fails the
        // contains() check.
        const int cell = state * CellWidth;
        for (const SlicePiece &piece : faceSlices(face.size(), border)) {
            const QRect src = piece.source.translated(cell, 0);
            const QRect dst = piece.target;
            // A face too small for its border has no room for some pieces.
            if (dst.isEmpty()) {
                // A piece may be empty only if the two borders use up the width or the height. On
                // a larger face an empty piece would mean that part of the target is not painted.
                QVERIFY(size.width() * ratio <= 2 * border || size.height() * ratio <= 2 * border);
                continue;
            }
            // Corners are the pieces with a 3 x 3 source. In an 18 x 21 cell the edges are 12 x 3
            // or 3 x 15, so the size alone tells them apart.
            const bool corner = piece.source.size() == QSize(3, 3);
            int lastX = -1;
            QSet<int> columns, rows;
            for (int y = dst.top(); y <= dst.bottom(); ++y) {
                int lastRowX = -1;
                for (int x = dst.left(); x <= dst.right(); ++x) {
                    const QPoint s = sourceOf(face.pixel(x, y));
                    QVERIFY2(src.contains(s), qPrintable(QStringLiteral("(%1,%2)").arg(x).arg(y)));
                    // The source column may repeat or advance along a row but not go back, which
                    // rules out mirrored or shuffled copies.
                    QVERIFY(s.x() >= lastRowX);
                    lastRowX = s.x();
                    columns << s.x();
                    rows << s.y();
                    // Integer division maps each ratio x ratio block to one source pixel: at ratio
                    // 3 the target offsets 0, 1 and 2 give source offset 0, and 3 gives 1.
                    if (corner) {
                        // Pixel for pixel, each source pixel a ratio x ratio block.
                        QCOMPARE(s, src.topLeft() + QPoint((x - dst.left()) / ratio, (y - dst.top()) / ratio));
                    }
                }
                lastX = lastRowX;
            }
            // Shrunk pieces must end on the last source column as well, because the rounding line
            // passes through the last pixel.
            QCOMPARE(lastX, src.right());
            QCOMPARE(sourceOf(face.pixel(dst.topLeft())), src.topLeft());
            QCOMPARE(sourceOf(face.pixel(dst.bottomRight())), src.bottomRight());
            // Stretched wider or taller, every source column and row is used.
            if (dst.width() >= src.width())
                QCOMPARE(columns.size(), src.width());
            // A shrunk piece cannot use every source line: at 10 x 8 the centre has 2 rows for 15
            // source rows, so full coverage is asked only from pieces at least as tall as their
            // source.
            if (dst.height() >= src.height())
                QCOMPARE(rows.size(), src.height());
        }
    }

    void focus_frame_is_dotted_and_undone_by_drawing_it_again()
    {
        QImage face(30, 20, QImage::Format_RGB32);
        face.fill(qRgb(10, 200, 30));
        const QImage before = face;
        drawFocusFrame(face, 1);
        // Each channel is 255 minus the face colour: 255 - 10 = 245, 255 - 200 = 55, 255 - 30 =
        // 225.
        const QRgb inverted = qRgb(245, 55, 225);
        // The dots checked here sit where x + y is even: (2,2) and (4,2) are inverted and (3,2)
        // between them is not.
        QCOMPARE(face.pixel(2, 2), inverted);
        QCOMPARE(face.pixel(3, 2), before.pixel(3, 2));
        QCOMPARE(face.pixel(4, 2), inverted);
        // In a 30 x 20 face the last column of the frame is 27 and the last row 17. Their sum 44
        // is even, so the corner carries a dot.
        QCOMPARE(face.pixel(27, 17), inverted); // right W-2 and bottom H-2 are outside
        // This point and the next two also have an even x + y, so they are unchanged because they
        // lie off the frame and not because they fall in a gap between dots.
        QCOMPARE(face.pixel(28, 18), before.pixel(28, 18));
        QCOMPARE(face.pixel(1, 1), before.pixel(1, 1));
        QCOMPARE(face.pixel(10, 10), before.pixel(10, 10));
        // Inverting twice gives the old colour back, 255 - 245 = 10, so the second call must hit
        // exactly the same dots. A frame drawn an even number of times on one image therefore
        // vanishes.
        drawFocusFrame(face, 1);
        QCOMPARE(face, before);
    }

    // The input rules as rows: the state the button is in, what the learner
    // does, then the face shown, the state left and the events in order.
    void input_table_data()
    {
        using Act = std::function<void(Command *)>;
        // The rows below are streamed in the order of these columns; a new column needs a value at
        // the same place in each row.
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("faceState");
        QTest::addColumn<int>("mouseIsDown");
        QTest::addColumn<int>("hasFocus");
        // The act is itself a column, so one test body serves pointer, key, focus and access key
        // input alike.
        QTest::addColumn<Act>("act");
        QTest::addColumn<int>("face"); // face painted, -1 for none
        QTest::addColumn<bool>("frame");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<QStringList>("events");

        // send() uses (5,6) unless told otherwise, which is where the coordinates in the expected
        // mouse events come from.
        const Act move = [](Command *b) { send(b, QEvent::MouseMove, Qt::NoButton, Qt::NoButton); };
        const Act leftPress = [](Command *b) { send(b, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton); };
        const Act rightPress = [](Command *b) { send(b, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton); };
        const Act leftClick = [](Command *b) {
            send(b, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
            // The buttons argument is the state after the event, so it is empty on release while
            // the button argument still names the one let go.
            send(b, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        };
        const Act rightClick = [](Command *b) {
            send(b, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
            send(b, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
        };
        // x = 200 is far beyond the 49-pixel width. The button that took the press still gets the
        // release, as with a real mouse grab, but no Click may follow.
        const Act releasedOutside = [](Command *b) {
            send(b, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
            send(b, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPoint(200, 6));
        };
        // Qt's own sequence for a double click: the second press arrives as a double-click event
        // in place of a normal press, followed by a normal release.
        const Act doubleClick = [](Command *b) {
            send(b, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
            send(b, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
            send(b, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
            send(b, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        };
        const Act spaceDown = [](Command *b) { key(b, QEvent::KeyPress, Qt::Key_Space, " "); };
        const Act space = [](Command *b) {
            key(b, QEvent::KeyPress, Qt::Key_Space, " ");
            key(b, QEvent::KeyRelease, Qt::Key_Space, " ");
        };
        // The middle two events are one auto-repeat step. The expected log has a second KeyDown
        // for it but no KeyUp and no second MouseDown, so the button stays pressed until the real
        // release.
        const Act heldA = [](Command *b) {
            key(b, QEvent::KeyPress, Qt::Key_A, "a");
            key(b, QEvent::KeyRelease, Qt::Key_A, "a", true);
            key(b, QEvent::KeyPress, Qt::Key_A, "a", true);
            key(b, QEvent::KeyRelease, Qt::Key_A, "a");
        };
        // No text comes with this key. The expected code 116 is the Windows virtual-key number of
        // F5, as 9 is for Tab, and not Qt's own key value.
        const Act f5 = [](Command *b) {
            key(b, QEvent::KeyPress, Qt::Key_F5);
            key(b, QEvent::KeyRelease, Qt::Key_F5);
        };
        // A release without its press, as the button sees when Tab was pressed in another control
        // and moved the focus here.
        const Act tabReleased = [](Command *b) { key(b, QEvent::KeyRelease, Qt::Key_Tab); };
        // Sent by hand, so the row depends neither on the window being active nor on which widget
        // really has the focus.
        const Act focusIn = [](Command *b) {
            QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(b, &e);
        };
        const Act focusOut = [](Command *b) {
            QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(b, &e);
        };
        const Act enter = [](Command *b) { b->AccessKeyPress(13); };
        const Act accessA = [](Command *b) { b->AccessKeyPress(65); };
        const QStringList none;

        // Read a row as enabled, face state, mouse down, has focus, act, then the face painted,
        // its frame, the state left and the events.
        QTest::newRow("pointer enters") << true << 0 << 0 << 0 << move << 3 << false << 3
                                        << QStringList{"MouseMove(0,0,5,6)"};
        QTest::newRow("pointer enters, focused")
            << true << 4 << 0 << 1 << move << 3 << true << 3 << QStringList{"MouseMove(0,0,5,6)"};
        // MouseMove is expected only on the change into the hover face; further moves neither
        // repaint nor raise anything.
        QTest::newRow("pointer moves in hover face") << true << 3 << 0 << 0 << move << -1 << false << 3 << none;
        QTest::newRow("pointer moves while pressed") << true << 1 << 1 << 0 << move << -1 << false << 1 << none;
        // The pressed face carries the frame although the row starts without focus.
        QTest::newRow("left press") << true << 3 << 0 << 0 << leftPress << 1 << true << 1
                                    << QStringList{"MouseDown(1,0,5,6)"};
        QTest::newRow("right press") << true << 3 << 0 << 0 << rightPress << -1 << false << 3 << none;
        QTest::newRow("press while pressed") << true << 1 << 1 << 0 << leftPress << -1 << false << 1 << none;
        QTest::newRow("click") << true << 3 << 0 << 0 << leftClick << 3 << false << 3
                               << QStringList{"MouseDown(1,0,5,6)", "MouseUp(1,0,5,6)", "Click"};
        // A right press is silent, yet the right release raises MouseUp with button 2 and paints
        // the hover face, here starting from state 0. Click stays reserved for the left button.
        QTest::newRow("right click") << true << 0 << 0 << 0 << rightClick << 3 << false << 3
                                     << QStringList{"MouseUp(2,0,5,6)"};
        QTest::newRow("released off the button") << true << 3 << 0 << 0 << releasedOutside << 3 << false << 3
                                                 << QStringList{"MouseDown(1,0,5,6)", "MouseUp(1,0,200,6)"};
        // One Click only: the second half gives DblClick and a MouseDown at (0,0), and its release
        // gives MouseUp without another Click.
        QTest::newRow("double click") << true << 3 << 0 << 0 << doubleClick << 3 << false << 3
                                      << QStringList{"MouseDown(1,0,5,6)", "MouseUp(1,0,5,6)",   "Click",
                                                     "DblClick",           "MouseDown(1,0,0,0)", "MouseUp(1,0,5,6)"};
        QTest::newRow("key held") << true << 4 << 0 << 1 << spaceDown << 1 << true << 1
                                  << QStringList{"KeyDown(32,0)", "MouseDown(1,0,0,0)"};
        // A key works the button like a press: MouseDown comes at (0,0), MouseUp reports button 0,
        // and KeyPress and Click wait for the release.
        QTest::newRow("key pressed and released")
            << true << 4 << 0 << 1 << space << 3 << true << 3
            << QStringList{"KeyDown(32,0)",    "MouseDown(1,0,0,0)", "KeyUp(32,0)",
                           "MouseUp(0,0,0,0)", "KeyPress(32)",       "Click"};
        // KeyPress reports 65, the key code, and not 97, the code of the "a" that was typed.
        QTest::newRow("key repeating") << true << 4 << 0 << 1 << heldA << 3 << true << 3
                                       << QStringList{"KeyDown(65,0)", "MouseDown(1,0,0,0)", "KeyDown(65,0)",
                                                      "KeyUp(65,0)",   "MouseUp(0,0,0,0)",   "KeyPress(65)",
                                                      "Click"};
        QTest::newRow("key without a character")
            << true << 4 << 0 << 1 << f5 << 3 << true << 3
            << QStringList{"KeyDown(116,0)",   "MouseDown(1,0,0,0)", "KeyUp(116,0)",
                           "MouseUp(0,0,0,0)", "KeyPress(116)",      "Click"};
        // With no press in progress only KeyUp is raised and nothing is painted, so tabbing onto a
        // button does not click it.
        QTest::newRow("release of a key pressed elsewhere")
            << true << 4 << 0 << 1 << tabReleased << -1 << false << 4 << QStringList{"KeyUp(9,0)"};
        QTest::newRow("focus gained") << true << 0 << 0 << 0 << focusIn << 4 << true << 4 << none;
        // The state changes to 4 without a repaint, so the pressed face stays visible while the
        // button is held.
        QTest::newRow("focus gained while pressed") << true << 1 << 1 << 0 << focusIn << -1 << false << 4 << none;
        QTest::newRow("focus lost") << true << 4 << 0 << 1 << focusOut << 0 << false << 0 << none;
        // Enter clicks without going through the pressed face; other access keys do nothing.
        QTest::newRow("access key Enter") << true << 0 << 0 << 0 << enter << -1 << false << 0 << QStringList{"Click"};
        QTest::newRow("other access key") << true << 0 << 0 << 0 << accessA << -1 << false << 0 << none;
        QTest::newRow("disabled, pointer enters") << false << 2 << 0 << 0 << move << -1 << false << 2 << none;
        QTest::newRow("disabled, click") << false << 2 << 0 << 0 << leftClick << -1 << false << 2 << none;
        QTest::newRow("disabled, key") << false << 2 << 0 << 0 << space << -1 << false << 2 << none;
    }
    void input_table()
    {
        QFETCH(bool, enabled);
        QFETCH(int, faceState);
        QFETCH(int, mouseIsDown);
        QFETCH(int, hasFocus);
        // The type is spelled out because the alias Act is local to the data slot. QFETCH needs
        // the same type the column was declared with.
        QFETCH(std::function<void(Command *)>, act);
        QFETCH(int, face);
        QFETCH(bool, frame);
        QFETCH(int, stateAfter);
        QFETCH(QStringList, events);

        QWidget window;
        // The window owns the button and deletes it when it goes out of scope, so there is no
        // delete here.
        auto *b = new Command(&window);
        b->setGeometry(10, 10, 49, 25);
        b->setCaption(QStringLiteral("朗读"));
        b->setButtonLook(25);
        b->setEnabled(enabled);
        window.show();
        // A reference to the button's own input state: the assignments below put the button
        // straight into the row's starting point without painting. They come after show() so that
        // showing the window cannot overwrite them.
        CommandInput &in = b->input();
        in.FaceState = faceState;
        in.MouseIsDown = mouseIsDown;
        in.HasFocus = hasFocus;
        // The snapshots are taken after the set-up, so its painting does not count as done by the
        // act.
        const QImage before = b->face();
        const quint64 draws = b->faceDrawCount();
        const QPoint captionAt = b->captionLabel()->pos();
        EventLog log(b);

        act(b);

        QCOMPARE(log.events, events);
        QCOMPARE(in.FaceState, stateAfter);
        if (face < 0) {
            // The draw count is compared as well as the image, since repainting the same face
            // would leave the image equal.
            QCOMPARE(b->faceDrawCount(), draws);
            QCOMPARE(b->face(), before);
        } else {
            // An act may paint more than once: a click shows the pressed face and then the hover
            // face. So the count only has to rise, and the image is compared with the last face.
            QVERIFY(b->faceDrawCount() > draws);
            QCOMPARE(b->focusFrameShown(), frame);
            QCOMPARE(b->face(), expectedFace(*b, face, frame));
        }
        // A press in progress moves the caption one pixel right and down.
        QCOMPARE(b->captionLabel()->pos(),
                 captionAt + (in.MouseIsDown == 1 && mouseIsDown == 0 ? QPoint(1, 1) : QPoint()));
        // Clicks reach hosts that listen to the plain button signal too.
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        // The act runs a second time, from the state the first run left, only to count the plain
        // signal. The spy was attached after the first run, so its count matches one run's Click
        // events.
        act(b);
        QCOMPARE(clicked.count(), int(events.count("Click")));
    }

    // The hover watch: while it runs it looks at the pointer every 50 ms; on
    // leaving it puts the focused face (or the normal one) back and raises
    // MouseOut. A point on the right or bottom edge counts as inside.
    void hover_watch_data()
    {
        // Pointer positions are relative to a button of 49 x 25, so (60,5) is off to the right and
        // (5,40) below.
        QTest::addColumn<int>("hasFocus");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("stateAfter");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("left, focused") << 1 << QPoint(60, 5) << 4 << true << QStringList{"MouseOut"};
        QTest::newRow("left, not focused") << 0 << QPoint(5, 40) << 0 << false << QStringList{"MouseOut"};
        QTest::newRow("above") << 0 << QPoint(5, -1) << 0 << false << QStringList{"MouseOut"};
        // The last pixel of the button is (48,24), so (49,25) is one step outside it and still
        // counts as inside.
        QTest::newRow("on the bottom-right edge") << 0 << QPoint(49, 25) << 3 << false << QStringList{};
        QTest::newRow("inside") << 1 << QPoint(20, 10) << 3 << true << QStringList{};
    }
    void hover_watch()
    {
        QFETCH(int, hasFocus);
        QFETCH(QPoint, pointer);
        QFETCH(int, stateAfter);
        QFETCH(bool, frame);
        QFETCH(QStringList, events);
        QWidget window;
        auto *b = new Command(&window);
        b->setGeometry(10, 10, 49, 25);
        b->setButtonLook(4);
        window.show();
        // The window needs its place on the screen before mapToGlobal can give positions that
        // match the real pointer.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        b->input().HasFocus = hasFocus;
        // The watch follows the real pointer while the sent event only starts it. Both are
        // therefore put at the same inside point before the watch begins.
        QCursor::setPos(b->mapToGlobal(QPoint(20, 10)));
        send(b, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPoint(20, 10));
        QVERIFY(b->hoverWatch()->isActive());
        QCOMPARE(b->hoverWatch()->interval(), 50);
        // Attached after the move that starts the watch, so the MouseMove it raises is not in the
        // log.
        EventLog log(b);
        QCursor::setPos(b->mapToGlobal(pointer));
        // No events are processed between moving the pointer and creating the spy, so the first
        // tick it sees already finds the pointer in its new place.
        QSignalSpy ticks(b->hoverWatch(), &QTimer::timeout);
        QVERIFY(ticks.wait());
        QCOMPARE(log.events, events);
        QCOMPARE(b->input().FaceState, stateAfter);
        // Leaving must also stop the watch, while a pointer still inside keeps it running; the
        // empty event list stands for "still inside".
        QCOMPARE(b->hoverWatch()->isActive(), events.isEmpty());
        QCOMPARE(b->face(), expectedFace(*b, stateAfter, frame));
    }

    void looks_outside_0_to_25_are_refused_data()
    {
        QTest::addColumn<int>("look");
        QTest::newRow("-1") << -1;
        QTest::newRow("26") << 26;
        QTest::newRow("1000") << 1000;
    }
    void looks_outside_0_to_25_are_refused()
    {
        QFETCH(int, look);
        Command b;
        b.resize(49, 25);
        b.show();
        // Starts from a look other than the default 0, so a refused number that quietly reset the
        // look would be noticed.
        QVERIFY(b.setButtonLook(22));
        const QImage face = b.face();
        const quint64 draws = b.faceDrawCount();
        QVERIFY(!b.setButtonLook(look));
        // The same number through Qt's property system, which gives no result to test, so the
        // look, the draw count and the face are compared instead.
        b.setProperty("ButtonLook", look);
        QCOMPARE(b.ButtonLook(), 22);
        QCOMPARE(b.faceDrawCount(), draws);
        QCOMPARE(b.face(), face);
        // A refusal leaves the button usable: the highest look is accepted afterwards and painted
        // at once.
        QVERIFY(b.setButtonLook(25));
        QCOMPARE(b.face(), expectedFace(b, 0, false));
    }

    void a_new_button()
    {
        Command b;
        b.resize(60, 24);
        b.show();
        // "Xp button" is the caption of a newly made button. It differs from "XpButton", which
        // ReadProperties fills in when the bag holds no caption.
        QCOMPARE(b.Caption(), QStringLiteral("Xp button"));
        QCOMPARE(b.accessibleName(), QStringLiteral("Xp button"));
        QCOMPARE(b.ButtonLook(), 0);
        QCOMPARE(b.input().FaceState, 0);
        QCOMPARE(b.face(), expectedFace(b, 0, false));
        // isVisibleTo asks whether the box would show inside the button, so the answer does not
        // depend on the window itself being on screen.
        QVERIFY(!b.iconBox()->isVisibleTo(&b));
        // The caption sits in the middle; its text is the button's text and name.
        const QLabel *lbl = b.captionLabel();
        // Integer division puts an odd leftover pixel on the right or bottom: a label 41 wide in
        // 60 would start at 9 and leave 10.
        QCOMPARE(lbl->x(), (60 - lbl->width()) / 2);
        QCOMPARE(lbl->y(), (24 - lbl->height()) / 2);
        b.setCaption(QStringLiteral("朗读"));
        QCOMPARE(b.text(), QStringLiteral("朗读"));
        QCOMPARE(b.accessibleName(), QStringLiteral("朗读"));
    }

    // Properties written to the host's bag in their order, each left out when
    // it equals its default, and read back through their assignments.
    void property_bag_round_trip_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("look");
        QTest::addColumn<quint32>("fontColor");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<int>("iconAlign");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("captionRead");
        QTest::addColumn<int>("iconAlignRead");

        // The caption "XpButton1" is left out as a default, yet comes back as "XpButton". "Icon"
        // is written even when there is no picture.
        QTest::newRow("defaults") << "XpButton1" << 0 << 0u << false << 0 << true << QStringList{"Icon"} << "XpButton"
                                  << 0;
        QTest::newRow("reading button") << "朗读" << 25 << 16384u << false << 0 << true
                                        << QStringList{"Icon", "Caption", "FontColor", "ButtonLook"} << "朗读" << 0;
        // IconAlign comes before Icon in the bag, so the side is known when the picture is read
        // and the picture does not fall back to the left.
        QTest::newRow("icon at the right") << "打开" << 11 << 0u << true << 2 << true
                                           << QStringList{"IconAlign", "Icon", "Caption", "ButtonLook"} << "打开" << 2;
        // Side 1 is lost because disabling the button sets it to 0, which is the default and so is
        // not written.
        QTest::newRow("icon, disabled") << "停止" << 22 << 0u << true << 1 << false
                                        << QStringList{"Icon", "Enabled", "Caption", "ButtonLook"} << "停止" << 0;
    }
    void property_bag_round_trip()
    {
        QFETCH(QString, caption);
        QFETCH(int, look);
        QFETCH(quint32, fontColor);
        QFETCH(bool, icon);
        QFETCH(int, iconAlign);
        QFETCH(bool, enabled);
        QFETCH(QStringList, written);
        QFETCH(QString, captionRead);
        QFETCH(int, iconAlignRead);

        // Used for both writing and reading. The button's font equals it, so no font entry appears
        // in the written lists and the copy takes the font from here.
        const QFont ambient(QStringLiteral("Liberation Sans"), 9);
        QPixmap picture(12, 12);
        picture.fill(Qt::red);
        Command source;
        source.InitProperties(ambient);
        source.setCaption(caption);
        QVERIFY(source.setButtonLook(look));
        source.setFontColor(fontColor);
        if (icon)
            source.setIconPicture(picture);
        // Set after the picture, because a picture given without a side chooses the left one by
        // itself.
        source.setIconAlign(iconAlign);
        // Must come last: disabling drops the side to 0, and the disabled row expects exactly that
        // in the bag.
        source.setEnabled(enabled);
        PropertyBag bag;
        source.WriteProperties(bag, ambient);
        // Compares the order of the names as well as their presence.
        QCOMPARE(bag.names(), written);

        Command copy;
        copy.resize(60, 24);
        copy.show();
        copy.ReadProperties(bag, ambient);
        QCOMPARE(copy.Caption(), captionRead);
        QCOMPARE(copy.ButtonLook(), look);
        QCOMPARE(copy.FontColor(), fontColor);
        QCOMPARE(copy.isEnabled(), enabled);
        QCOMPARE(copy.font(), ambient);
        QCOMPARE(copy.IconAlign(), iconAlignRead);
        QCOMPARE(!copy.IconPicture().isNull(), icon);
        // A disabled button keeps its picture but hides the box, so the picture and its visibility
        // are checked separately.
        QCOMPARE(copy.iconBox()->isVisibleTo(&copy), icon && enabled);
        QCOMPARE(copy.face(), expectedFace(copy, enabled ? 0 : 2, false));
    }

    void reading_an_empty_bag_gives_the_defaults()
    {
        const QFont ambient(QStringLiteral("Liberation Serif"), 11);
        Command b;
        // Values other than the defaults are set first, so the test fails if reading an empty bag
        // merely leaves things as they were.
        b.setCaption(QStringLiteral("something"));
        b.setButtonLook(9);
        b.ReadProperties(PropertyBag(), ambient);
        QCOMPARE(b.Caption(), QStringLiteral("XpButton"));
        QCOMPARE(b.ButtonLook(), 0);
        QCOMPARE(b.FontColor(), 0u);
        QVERIFY(b.isEnabled());
        QCOMPARE(b.font(), ambient);
        QCOMPARE(b.IconAlign(), 0);
    }

    void icon_rules()
    {
        Command b;
        b.resize(80, 30);
        b.show();
        QSignalSpy changed(&b, &Command::PropertyChanged);
        const QLabel *icon = b.iconBox();
        const QLabel *lbl = b.captionLabel();

        // An empty picture clears the box and changes nothing else.
        b.setIconPicture(QPixmap());
        QCOMPARE(b.IconAlign(), 0);
        QVERIFY(!icon->isVisibleTo(&b));
        QVERIFY(changed.isEmpty());

        // A picture goes to the left unless a side was chosen.
        QPixmap picture(16, 14);
        picture.fill(Qt::blue);
        b.setIconPicture(picture);
        QCOMPARE(b.IconAlign(), 1);
        QVERIFY(icon->isVisibleTo(&b));
        // The icon keeps its own size, starts 5 from the left and is centred in the height: (30 -
        // 14) / 2 = 8.
        QCOMPARE(icon->geometry(), QRect(5, (30 - 14) / 2, 16, 14));
        // The icon ends at 5 + 16 = 21 and the caption starts at 23, which leaves a gap of 2.
        QCOMPARE(lbl->x(), 16 + 7);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("Icon"));

        b.setIconAlign(2);
        // 80 - 16 - 5 = 59, the same margin of 5 on the right; the caption then moves to the left
        // margin.
        QCOMPARE(icon->x(), 80 - 16 - 5);
        QCOMPARE(lbl->x(), 5);

        // Disabling hides the icon and forgets its side; enabling leaves it
        // hidden until a side or a picture is given again.
        b.setEnabled(false);
        // The side is cleared for good and not just hidden, which is why setEnabled(true) alone
        // does not bring the icon back.
        QCOMPARE(b.IconAlign(), 0);
        QVERIFY(!icon->isVisibleTo(&b));
        b.setEnabled(true);
        QVERIFY(!icon->isVisibleTo(&b));
        QCOMPARE(lbl->x(), (80 - lbl->width()) / 2);
        // The picture itself survived the disabling, so giving a side is enough to show it again.
        b.setIconAlign(1);
        QVERIFY(icon->isVisibleTo(&b));
        QCOMPARE(icon->x(), 5);

        // Side 0 hides it and centres the caption.
        b.setIconAlign(0);
        QVERIFY(!icon->isVisibleTo(&b));
        QCOMPARE(lbl->x(), (80 - lbl->width()) / 2);
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots. The moc include
// after it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestButton)
#include "tst_button.moc"
