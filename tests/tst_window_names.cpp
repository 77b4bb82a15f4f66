#include "ModalWatch.h"
#include "FakeSpeech.h"
#include "shell/Lindora1.h"
#include "shell/Main.h"
#include "WindowServices.h"

#include <QtWidgets>
#include <QTemporaryDir>
#include <QtTest>

// Every control of the started main window can be named by a screen reader:
// its accessible name is set, not left for a caption or tooltip to stand in.
class TestWindowNames : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    FakeSpeech m_speech;
    Lindora11 m_module;

    Lindora1Services services()
    {
        Lindora1Services s = testServices(&m_speech, m_root.filePath("program"));
        return s;
    }

    // A widget a learner can reach and act on: buttons, boxes, sliders,
    // lists, text areas, and any labelled picture that answers a click.
    static bool isControl(const QWidget *w)
    {
        if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
            || qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QAbstractItemView *>(w)
            || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)
            || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
            || qobject_cast<const QProgressBar *>(w))
            return true;
        // Pictures and home-made controls that take the focus or a tooltip are
        // controls too; plain layout boxes and the viewports inside scroll
        // areas are not.
        return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))
            && (w->focusPolicy() != Qt::NoFocus || !w->toolTip().isEmpty());
    }

    // The scroll bars and viewport of a text area are parts of that area.
    static bool isPartOfTextArea(const QWidget *w)
    {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return false;
        for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<const QAbstractScrollArea *>(p))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QDir().mkpath(m_root.filePath("program")) && QDir().mkpath(m_root.filePath("tmp")));
        qputenv("TMPDIR", m_root.filePath("tmp").toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_root.filePath("data").toLocal8Bit());
        QCoreApplication::setApplicationName(QStringLiteral("Lindora"));
    }

    void everyControlOfTheMainWindowHasAName()
    {
        auto window = Main(m_module, services());
        QStringList unnamed;
        int controls = 0;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!isControl(w) || w->isWindow() || isPartOfTextArea(w))
                continue;
            ++controls;
            if (w->accessibleName().trimmed().isEmpty())
                unnamed << QStringLiteral("%1 (%2)").arg(w->objectName(), w->metaObject()->className());
        }
        QVERIFY(controls > 20);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        window->close();
    }

    void theNamedControlsOfTheMainWindowAreNamed()
    {
        // The controls the learner uses every day, by their own names.
        auto window = Main(m_module, services());
        for (const char *name : {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Command8",
                                 "RichTextBox1", "Text6", "HScroll1", "Option4", "Option5", "List1", "Slider1"}) {
            auto *w = window->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(w, name);
            QVERIFY2(!w->accessibleName().isEmpty(), name);
        }
        window->close();
    }
};

QTEST_MAIN(TestWindowNames)
#include "tst_window_names.moc"
