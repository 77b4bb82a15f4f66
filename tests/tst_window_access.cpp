#include "ModalWatch.h"
#include "RepeaterWindow.h"
#include "shell/AccessibleActions.h"
#include "shell/AppearanceCommands.h"
#include "shell/DocumentDialogs.h"
#include "ui/SmallCommands.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

using namespace RepeaterFixtures;

namespace {

// The learner's answers to the document dialogs: the font dialog is counted
// and cancelled.
struct CountingDocumentDialogs : DocumentDialogs
{
    int fonts = 0;
    bool ShowOpen(CommonDialog &) override { return false; }
    bool ShowSave(CommonDialog &) override { return false; }
    bool ShowFont(QWidget *, const FontDialogRequest &, FontChoice &) override
    {
        ++fonts;
        return false;
    }
};

struct CountingLauncher : DesktopLauncher
{
    int programs = 0;
    bool startProgram(const QString &, const QStringList &) override
    {
        ++programs;
        return true;
    }
    bool openUrl(const QUrl &) override { return true; }
};

// Does to a control what a screen reader or desktop automation does: its
// accessible action by name.
void accessibleAction(QWidget *w, const QString &action)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    QVERIFY(iface);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY2(actions->actionNames().contains(action), qPrintable(actions->actionNames().join(u',')));
    actions->doAction(action);
}

// A contrast ratio of two colours, by their relative luminance.
double contrast(const QColor &a, const QColor &b)
{
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    auto luminance = [&](const QColor &c) {
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

} // namespace

// The main window by keyboard and through the accessibility interface: every
// control is reached by Tab, every accessible action does what a click does,
// nothing acts behind a modal dialog; and the captions on the panel stay
// readable whatever its colour.
class TestWindowAccess : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_program;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_program = m_root.filePath("program");
        QVERIFY(QDir().mkpath(m_program) && QDir().mkpath(m_root.filePath("tmp")));
        qputenv("TMPDIR", m_root.filePath("tmp").toLocal8Bit());
        // A volume control for the loudspeaker to start.
        QVERIFY(QDir().mkpath(m_root.filePath("bin")));
        QFile control(m_root.filePath("bin/pavucontrol"));
        QVERIFY(control.open(QIODevice::WriteOnly) && control.write("#!/bin/sh\nexit 0\n") > 0);
        control.close();
        QVERIFY(control.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", m_root.filePath("bin").toLocal8Bit() + ':' + qgetenv("PATH"));
        qputenv("XDG_DATA_HOME", m_root.filePath("data").toLocal8Bit());
        // The recorder hears a tone from a file through SDL's disk driver.
        QFile in(m_root.filePath("voice.raw"));
        QVERIFY(in.open(QIODevice::WriteOnly));
        const QVector<qint16> voice = tone(8000);
        in.write(reinterpret_cast<const char *>(voice.constData()), voice.size() * 2);
        in.close();
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILEIN", in.fileName().toLocal8Bit());
        qputenv("SDL_DISKAUDIOFILE", m_root.filePath("heard.raw").toLocal8Bit());
    }

    // 字体 and the loudspeaker are reached by Tab and act on Space and Enter,
    // and on their accessible press, exactly as on a click.
    void pictures_that_act_are_reached_by_keyboard()
    {
        CountingDocumentDialogs documents;
        CountingLauncher launcher;
        Lindora11 module;
        Lindora1Services s;
        s.folders.programDir = m_program;
        s.logonUserName = [] { return std::optional<QString>(QStringLiteral("learner")); };
        s.documentDialogs = &documents;
        s.launcher = &launcher;
        Lindora1 window(module, std::move(s));
        window.load();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Tab from the first button of the panel walks the controls in turn.
        auto *open = window.findChild<QWidget *>("Command5");
        open->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(open->hasFocus());
        QStringList reached;
        for (int i = 0; i < 40 && !window.findChild<QWidget *>("RichTextBox1")->hasFocus(); ++i) {
            reached << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY2(reached.contains("Label2") && reached.contains("Image1"), qPrintable(reached.join(u' ')));

        auto *font = window.findChild<ClickableLabel *>("Label2");
        auto *volume = window.findChild<ClickableLabel *>("Image1");
        QVERIFY(font && volume);
        font->setFocus(Qt::TabFocusReason);
        QTest::keyClick(font, Qt::Key_Space);
        QCOMPARE(documents.fonts, 1);
        QTest::keyClick(font, Qt::Key_Return);
        QCOMPARE(documents.fonts, 2);
        QTest::mouseClick(font, Qt::LeftButton);
        QCOMPARE(documents.fonts, 3);
        accessibleAction(font, QAccessibleActionInterface::pressAction());
        QCOMPARE(documents.fonts, 4);
        QCOMPARE(QAccessible::queryAccessibleInterface(font)->role(), QAccessible::Button);
        QCOMPARE(QAccessible::queryAccessibleInterface(font)->text(QAccessible::Name), QStringLiteral("字体"));

        volume->setFocus(Qt::TabFocusReason);
        QTest::keyClick(volume, Qt::Key_Enter);
        QCOMPARE(launcher.programs, 1);
        accessibleAction(volume, QAccessibleActionInterface::pressAction());
        QCOMPARE(launcher.programs, 2);
        // A right click is not a click.
        QTest::mouseClick(volume, Qt::RightButton);
        QCOMPARE(launcher.programs, 2);
    }

    // 暂停 through the accessibility interface pauses the recording, as a
    // click does (its toggle action too, not only its look); pressed again
    // it goes on recording.
    void accessible_pause_pauses_the_recording_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("press") << QAccessibleActionInterface::pressAction();
        QTest::newRow("toggle") << QAccessibleActionInterface::toggleAction();
    }

    void accessible_pause_pauses_the_recording()
    {
        QFETCH(QString, action);
        RepeaterWindow w(m_program);
        w.press("MMControl1Record");
        QCOMPARE(w.device().mode(), MediaDevice::ModeRecording);
        auto *pause = w.child<QToolButton>("MMControl1Pause");
        accessibleAction(pause, action);
        QCOMPARE(w.device().mode(), MediaDevice::ModePaused);
        QVERIFY(pause->isChecked());
        accessibleAction(pause, action);
        QCOMPARE(w.device().mode(), MediaDevice::ModeRecording);
        QVERIFY(!pause->isChecked());
        w.press("MMControl1Stop");
    }

    // While a modal dialog is open over the window, the accessible actions
    // of its controls do nothing; once it is closed they work again.
    void nothing_acts_behind_a_modal_dialog()
    {
        RepeaterWindow w(m_program);
        auto *record = w.child<QToolButton>("MMControl1Record");
        auto *stop = w.child<QToolButton>("MMControl1Stop");
        auto *font = w.child<ClickableLabel>("Label2");
        int fonts = 0;
        connect(font, &ClickableLabel::clicked, [&] { ++fonts; });

        QDialog dialog(w.window.get());
        dialog.setModal(true);
        dialog.show();
        QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);
        QVERIFY(blockedByModalDialog(record));
        QVERIFY(!blockedByModalDialog(&dialog));
        accessibleAction(record, QAccessibleActionInterface::pressAction());
        accessibleAction(font, QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        QCOMPARE(w.device().mode(), MediaDevice::ModeNotOpen);
        QCOMPARE(fonts, 0);
        dialog.close();

        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
        accessibleAction(record, QAccessibleActionInterface::pressAction());
        QCOMPARE(w.device().mode(), MediaDevice::ModeRecording);
        // Behind a dialog opened during the recording, Stop does nothing.
        dialog.show();
        QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);
        accessibleAction(stop, QAccessibleActionInterface::pressAction());
        QCOMPARE(w.device().mode(), MediaDevice::ModeRecording);
        QVERIFY(w.dialogs.kinds.isEmpty());
        dialog.close();
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
        accessibleAction(stop, QAccessibleActionInterface::pressAction());
        QCOMPARE(w.dialogs.kinds, QStringList{"save"});
        QCOMPARE(w.device().mode(), MediaDevice::ModeNotOpen);
    }

    void readable_text_colour_data()
    {
        QTest::addColumn<QColor>("panel");
        QTest::addColumn<QColor>("text");
        QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("navy") << QColor(0, 0, 128) << QColor(Qt::white);
        QTest::newRow("dark green") << QColor(0, 64, 0) << QColor(Qt::white);
        QTest::newRow("yellow") << QColor(Qt::yellow) << QColor(Qt::black);
        QTest::newRow("middle grey") << QColor(128, 128, 128) << QColor(Qt::black);
        QTest::newRow("the usual panel") << QColor(240, 240, 240) << QColor(Qt::black);
    }

    // The captions on the coloured panel take the readable colour: they are
    // drawn in it, and the 字体 control's frame stays in sight; the red
    // "REC." keeps its colour.
    void readable_text_colour()
    {
        QFETCH(QColor, panel);
        QFETCH(QColor, text);
        QCOMPARE(readableTextColour(panel), text);

        Lindora11 module;
        Lindora1Services s;
        s.folders.programDir = m_program;
        s.logonUserName = [] { return std::optional<QString>(QStringLiteral("learner")); };
        s.ShowColor = [panel](QWidget *, QColor) { return std::optional<QColor>(panel); };
        Lindora1 window(module, std::move(s));
        window.load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QAction *>("FormColor")->trigger();
        const QImage drawn = window.grab().toImage();
        for (const char *name : {"Label5", "Label2", "Label8", "Label4", "Label1", "Frame1Caption", "Label9"}) {
            auto *label = window.findChild<QLabel *>(name);
            QVERIFY2(label, name);
            QCOMPARE(label->palette().color(label->foregroundRole()), text);
            // Pixels of the caption that stand out from the panel.
            const QRect area(label->mapTo(&window, QPoint()), label->size());
            int standingOut = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    standingOut += contrast(drawn.pixelColor(x, y), panel) >= 3;
            QVERIFY2(standingOut >= 10, name);
        }
        for (const char *name : {"Option1", "Option2", "Option3"}) {
            auto *option = window.findChild<QRadioButton *>(name);
            QVERIFY2(contrast(option->palette().color(option->foregroundRole()), panel) >= 4.5, name);
        }
        // The reading options keep their own background, and their own text
        // colour with it.
        for (const char *name : {"Option4", "Option5"}) {
            auto *option = window.findChild<QRadioButton *>(name);
            QVERIFY2(contrast(option->palette().color(option->foregroundRole()),
                              option->palette().color(option->backgroundRole()))
                         >= 4.5,
                     name);
        }
        auto *rec = window.findChild<QLabel *>("Label7");
        QCOMPARE(rec->palette().color(rec->foregroundRole()), QColor(Qt::red));
    }
};

QTEST_MAIN(TestWindowAccess)
#include "tst_window_access.moc"
