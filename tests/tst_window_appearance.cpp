/*
 * Builds a real main window in each test and checks the looks of its skinned buttons, the effect
 * of the pop-up menu's actions, and what a pointer and a keyboard do to the buttons. Widgets and
 * actions are found by object name, and actions are triggered directly, without opening the menu.
 * Colours are judged from palettes and from pixels of the grabbed window. The module and speech
 * objects are shared by all the windows, while the services are put together anew for each one.
 * Tests that depend on focus or hovering wait for the window to become active first.
 */
#include "ModalWatch.h"
#include "FakeSpeech.h"
#include "shell/Lindora1.h"
#include "ui/Command.h"
#include "ui/LookTable.h"
#include "WindowServices.h"

#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

// The skinned buttons on the real main window: their looks at start, the
// button styles and the panel colour of the pop-up menu, and the buttons
// driven by a real pointer and keyboard.
class TestWindowAppearance : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    Lindora11 m_module;
    FakeSpeech m_speech;

    // An empty chooser leaves the ShowColor that testServices() supplied, which real_colour_dialog
    // needs to reach the real dialog. A chooser that is given replaces it, so no dialog has to be
    // answered.
    Lindora1Services services(ColorChooser chooser = {})
    {
        Lindora1Services s = testServices(&m_speech, m_root.path());
        if (chooser)
            s.ShowColor = std::move(chooser);
        return s;
    }

    // The map is keyed by object name, so two maps compare equal whatever order findChildren
    // returns. Buttons sharing a name would fall together into one entry.
    static QMap<QString, int> looksOf(QWidget &window)
    {
        QMap<QString, int> looks;
        for (Command *b : window.findChildren<Command *>())
            looks[b->objectName()] = b->ButtonLook();
        return looks;
    }

    static QAction *action(QWidget &window, const QString &name) { return window.findChild<QAction *>(name); }

    // The colour seen at a point of the window as drawn.
    static QColor seen(QWidget &window, QWidget *at, QPoint pos)
    {
        // The pixel comes from the whole window with its children drawn in, so a widget lying on
        // top of the point decides the colour. The point is in logical pixels and the image in
        // device pixels; the two agree at a device pixel ratio of 1.
        return window.grab().toImage().pixelColor(at->mapTo(&window, pos));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QStandardPaths::setTestModeEnabled(true);
        // Set before any window is built, because code that looks up the temporary folder does so
        // when it needs it. On Unix, QDir::tempPath() follows TMPDIR.
        qputenv("TMPDIR", m_root.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_root.filePath("data").toLocal8Bit());
    }

    void buttons_wear_their_looks_at_start()
    {
        Lindora1 window(m_module, services());
        // clang-format off
        struct Row { const char *name; const char *caption; int look; quint32 colour; };
        // There is no row for Command7. A button added to the window needs a row here as well as a
        // new total at the end of the test.
        const Row rows[] = {{"Command1", "朗读", 25, 16384}, {"Command2", "重复读", 14, 0}, {"Command3", "保存", 11, 16384},
                            {"Command4", "停止", 22, 0},     {"Command5", "打开", 11, 16384}, {"Command6", "清屏", 4, 0},
                            {"Command8", "英译中", 4, 0}};
        // clang-format on
        for (const Row &r : rows) {
            auto *b = window.findChild<Command *>(r.name);
            // A failed check leaves the test function, so the lines below never use a null button,
            // and the message names the row that was not found.
            QVERIFY2(b, r.name);
            QCOMPARE(b->ButtonLook(), r.look);
            QCOMPARE(b->Caption(), QString::fromUtf8(r.caption));
            QCOMPARE(b->accessibleName(), QString::fromUtf8(r.caption));
            QCOMPARE(b->FontColor(), r.colour);
            QCOMPARE(b->font().bold(), true);
        }
        // Catches a button that the table does not know, which the loop above would pass over.
        QCOMPARE(window.findChildren<Command *>().size(), 7);
    }

    // Each style gives every listed button the style's look; nothing else
    // changes, and a style chosen twice leaves the same looks.
    void button_styles_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("look");
        const char *items[] = {"type1", "type2", "type3", "type4", "type5"};
        // Items and looks are paired by position: "type3" is row 2 and expects StyleLooks[2]. The
        // order of the names must therefore follow the order of StyleLooks.
        for (int i = 0; i < 5; ++i)
            QTest::newRow(items[i]) << QString::fromLatin1(items[i]) << StyleLooks[i];
    }
    void button_styles()
    {
        QFETCH(QString, item);
        QFETCH(int, look);
        Lindora1 window(m_module, services());
        // Command9 is a plain push button and not a Command, so it stands for the widgets that a
        // style must leave alone.
        auto *help = window.findChild<QPushButton *>("Command9");
        const QString helpText = help->text();
        // Another style goes first, so the item under test has to replace a style already applied
        // and not just the starting looks. In the "type2" row the same style is simply chosen
        // twice.
        action(window, "type2")->trigger();
        action(window, item)->trigger();
        QMap<QString, int> expected;
        for (const char *name : StyledButtons)
            expected[QString::fromLatin1(name)] = look;
        // The expected map holds only the names in StyledButtons, while looksOf() collects every
        // Command. Equality therefore also fails when a button is missing from the list.
        QCOMPARE(looksOf(window), expected);
        for (const char *name : StyledButtons) {
            auto *b = window.findChild<Command *>(name);
            // A new button given only the same size and look serves as the reference. A picture
            // kept from the earlier style would differ from it even though ButtonLook() already
            // reports the new number.
            QCOMPARE(b->face(), [&] {
                Command fresh;
                fresh.resize(b->size());
                fresh.setButtonLook(look);
                fresh.show();
                return fresh.face();
            }());
        }
        action(window, item)->trigger();
        QCOMPARE(looksOf(window), expected);
        QVERIFY(!qobject_cast<Command *>(help));
        QCOMPARE(help->text(), helpText);
    }

    // The chosen colour reaches the window, the recorder panel and its three
    // option buttons, and nothing else; a cancelled dialog changes nothing.
    void panel_colour()
    {
        // The chooser captures both variables by reference, so they are declared before the window
        // and outlive it. An empty answer stands for a cancelled dialog.
        std::optional<QColor> answer;
        QColor offered;
        Lindora1 window(m_module, services([&](QWidget *, QColor initial) {
                            offered = initial;
                            return answer;
                        }));
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *frame = window.findChild<QWidget *>("Frame1");
        auto *option4 = window.findChild<QWidget *>("Option4");
        auto *option1 = window.findChild<QWidget *>("Option1");
        auto *command1 = window.findChild<Command *>("Command1");
        auto *read = window.findChild<QPlainTextEdit *>("Text6");
        const QPoint bare(100, 500);
        // Without a child at this point, the pixel read there is the window's own background.
        QVERIFY(!window.childAt(bare));
        const QColor panelBefore = seen(window, &window, bare);
        // Two pixels in from the top right corner the option shows its background and not its
        // caption.
        const QColor option4Before = seen(window, option4, QPoint(option4->width() - 2, 2));
        const QImage before = window.grab().toImage();

        // With no answer, the whole window must stay the same pixel for pixel, not just the panel.
        answer.reset();
        action(window, "FormColor")->trigger();
        QCOMPARE(offered, window.palette().color(QPalette::Window));
        QCOMPARE(window.grab().toImage(), before);

        const QColor chosen(200, 120, 40);
        answer = chosen;
        action(window, "FormColor")->trigger();
        QCOMPARE(seen(window, &window, bare), chosen);
        QCOMPARE(seen(window, frame, QPoint(frame->width() / 2, frame->height() - 6)), chosen);
        QCOMPARE(seen(window, option1, QPoint(option1->width() - 2, 2)), chosen);
        // The options take the colour through the Button role of their palettes, so that role is
        // checked as well as the pixel of Option1.
        for (const char *name : {"Option1", "Option2", "Option3"})
            QCOMPARE(window.findChild<QWidget *>(name)->palette().color(QPalette::Button), chosen);
        // The reading options, the buttons and the text areas keep their own colours.
        QCOMPARE(seen(window, option4, QPoint(option4->width() - 2, 2)), option4Before);
        QCOMPARE(window.findChild<QWidget *>("Option5")->palette().color(QPalette::Button), option4Before);
        const QRect buttonArea(command1->mapTo(&window, QPoint()), command1->size());
        QCOMPARE(window.grab().toImage().copy(buttonArea), before.copy(buttonArea));
        QCOMPARE(seen(window, read, QPoint(read->width() / 2, read->height() / 2)), QColor(255, 255, 192));
        // Had the panel worn the chosen colour from the beginning, the checks above would pass
        // without anything having changed.
        QVERIFY(panelBefore != chosen);
    }

    // The real colour dialog: titled "Color"; OK applies the colour, Cancel
    // changes nothing.
    void real_colour_dialog()
    {
        Lindora1 window(m_module, services());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QColor start = window.palette().color(QPalette::Window);
        // Cancel has to come first: once a round has accepted the new colour, the window no longer
        // has the start colour that the cancelled round is compared with.
        for (const bool accept : {false, true}) {
            QString title;
            QTimer watcher;
            // trigger() does not return while the dialog is open, so the dialog is answered from a
            // timer that ticks inside its event loop. If no dialog appears, the title stays empty
            // and the comparison below fails.
            connect(&watcher, &QTimer::timeout, [&] {
                if (auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget())) {
                    title = dialog->windowTitle();
                    // The colour is changed before Cancel too, which shows that a choice already
                    // made in the dialog is dropped.
                    dialog->setCurrentColor(QColor(30, 90, 160));
                    accept ? dialog->accept() : dialog->reject();
                }
            });
            watcher.start(20);
            action(window, "FormColor")->trigger();
            watcher.stop();
            QCOMPARE(title, QStringLiteral("Color"));
            QCOMPARE(window.palette().color(QPalette::Window), accept ? QColor(30, 90, 160) : start);
            QCOMPARE(window.findChild<QWidget *>("Frame1")->palette().color(QPalette::Window),
                     accept ? QColor(30, 90, 160) : start);
        }
    }

    // A real pointer over "停止": entering shows the hover face, a click
    // raises its events in order, leaving brings back the focused face.
    void pointer_walks_over_a_button()
    {
        Lindora1 window(m_module, services());
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *stop = window.findChild<Command *>("Command4");
        QStringList events;
        connect(stop, &Command::MouseMove, [&] { events << "MouseMove"; });
        connect(stop, &Command::MouseDown, [&] { events << "MouseDown"; });
        connect(stop, &Command::MouseUp, [&] { events << "MouseUp"; });
        connect(stop, &Command::Click, [&] { events << "Click"; });
        connect(stop, &Command::MouseOut, [&] { events << "MouseOut"; });
        QTest::mouseMove(stop, QPoint(10, 10));
        // The hover face may come a little after the move, so the check retries until it sees
        // state 3.
        QTRY_COMPARE(stop->input().FaceState, 3);
        // A second move inside the button must not raise MouseMove again: the list expected below
        // holds it once, for the entry.
        QTest::mouseMove(stop, QPoint(12, 11));
        QTest::mouseClick(stop, Qt::LeftButton, {}, QPoint(12, 11));
        QTest::mouseMove(&window, QPoint(600, 500));
        QTRY_COMPARE(events, QStringList({"MouseMove", "MouseDown", "MouseUp", "Click", "MouseOut"}));
        QVERIFY(stop->hasFocus());
        // The click gave the button the focus, so it ends on face 4 once the pointer is gone.
        // Tabbing onto a button leads to the same state.
        QCOMPARE(stop->input().FaceState, 4);
        QVERIFY(stop->focusFrameShown());
        // The watch on the pointer has to end with the hover, or its timer would go on ticking
        // after MouseOut.
        QVERIFY(!stop->hoverWatch()->isActive());
    }

    // The window opens with the focus in the edit area, so the first keys a
    // learner types are text and click no button.
    void typing_at_start_goes_to_the_edit_area()
    {
        Lindora1 window(m_module, services());
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *edit = window.findChild<QPlainTextEdit *>("RichTextBox1");
        QTRY_VERIFY(edit->hasFocus());
        // QSignalSpy cannot be copied, so the list holds pointers, which are deleted at the end.
        QList<QSignalSpy *> spies;
        for (Command *b : window.findChildren<Command *>())
            spies << new QSignalSpy(b, &Command::Click);
        // The keys go to whichever widget has the focus, as a keyboard's would. Sending them to
        // the edit area directly would prove nothing about the focus.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Hi"));
        QCOMPARE(edit->toPlainText(), QStringLiteral("Hi"));
        for (QSignalSpy *spy : spies)
            QCOMPARE(spy->count(), 0);
        qDeleteAll(spies);
    }

    // Tabbing onto "清屏" does not clear the learner's text: the release of
    // the Tab key that brought the focus is no press of the button. A key
    // pressed and released on it does clear.
    void tabbing_onto_clear_screen_keeps_the_text()
    {
        Lindora1 window(m_module, services());
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *edit = window.findChild<QPlainTextEdit *>("RichTextBox1");
        auto *clear = window.findChild<Command *>("Command6");
        edit->setPlainText(QStringLiteral("My notes for today."));
        // Walks the focus chain backwards to the nearest visible widget that accepts Tab, so that
        // one Tab from there lands on the button. Hidden widgets and those without a Tab policy
        // are passed over.
        QWidget *before = clear->previousInFocusChain();
        while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible())
            before = before->previousInFocusChain();
        before->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(before->hasFocus());
        // Press and release are sent apart because the focus moves on the press. The release then
        // reaches the new focus widget, which is the case under test.
        QTest::keyPress(before, Qt::Key_Tab);
        QTRY_VERIFY(clear->hasFocus());
        QSignalSpy clicks(clear, &Command::Click);
        QTest::keyRelease(clear, Qt::Key_Tab);
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(edit->toPlainText(), QStringLiteral("My notes for today."));
        QCOMPARE(clear->input().FaceState, 4);

        QTest::keyClick(clear, Qt::Key_Space);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(edit->toPlainText(), QString());
    }
};

QTEST_MAIN(TestWindowAppearance)
#include "tst_window_appearance.moc"
