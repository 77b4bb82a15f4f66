/*
 * Checks when a D-Bus session bus counts as within reach, and what is done to the process's
 * environment when none is. initTestCase, which Qt Test runs first, lays out folders with and
 * without a bus file or a launcher, and the tests then point at them. The rule itself is tested
 * with values passed in as arguments; the last test sets real environment variables and reads back
 * the address.
 */
#include "base/SessionBus.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestSessionBus : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Gives the path as bytes, as environment variables hold it. The path need not exist, which
    // the rows use to name a missing launcher.
    QByteArray folder(const QString &name) const { return QFile::encodeName(m_dir.filePath(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QDir dir(m_dir.path());
        for (const char *name :
             {"runtime-with-bus", "runtime-empty", "bin-with-launcher", "bin-with-plain-file", "bin"})
            QVERIFY(dir.mkpath(QString::fromLatin1(name)));
        // An empty ordinary file is enough: the tests expect a bus to be found by its name in the
        // runtime folder.
        QFile bus(m_dir.filePath(QStringLiteral("runtime-with-bus/bus")));
        QVERIFY(bus.open(QIODevice::WriteOnly));
        QFile launcher(m_dir.filePath(QStringLiteral("bin-with-launcher/dbus-launch")));
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        QVERIFY(launcher.setPermissions(launcher.permissions() | QFile::ExeOwner | QFile::ExeUser));
        QFile plain(m_dir.filePath(QStringLiteral("bin-with-plain-file/dbus-launch")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        // Readable and writable but not executable, so finding the name alone must not count as a
        // launcher.
        QVERIFY(plain.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }

    void within_reach_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("runtimeDir");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("launcher");
        QTest::addColumn<bool>("reachable");
        const QByteArray none = folder(QStringLiteral("missing/dbus-launch"));
        const QByteArray bin = folder(QStringLiteral("bin"));
        const QByteArray empty = folder(QStringLiteral("runtime-empty"));
        // A given address is enough by itself: the other three values of this row offer nothing.
        QTest::newRow("an address") << QByteArray("unix:path=/run/user/1000/bus") << empty << bin << none << true;
        QTest::newRow("a bus in the runtime folder")
            << QByteArray() << folder(QStringLiteral("runtime-with-bus")) << bin << none << true;
        QTest::newRow("dbus-launch where the library tries first")
            << QByteArray() << empty << bin << folder(QStringLiteral("bin-with-launcher/dbus-launch")) << true;
        // The launcher is in the second folder of the list, so the search has to split at the
        // colon and go on past a folder without one.
        QTest::newRow("dbus-launch on the search path")
            << QByteArray() << empty << bin + ":" + folder(QStringLiteral("bin-with-launcher")) << none << true;
        QTest::newRow("a dbus-launch that cannot run")
            << QByteArray() << empty << folder(QStringLiteral("bin-with-plain-file")) << none << false;
        QTest::newRow("nothing") << QByteArray() << empty << bin << none << false;
        QTest::newRow("no runtime folder") << QByteArray() << QByteArray() << bin << none << false;
    }
    void within_reach()
    {
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, runtimeDir);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, launcher);
        QFETCH(bool, reachable);
        // Run as root, a file with no execute bit still cannot be run.
        QCOMPARE(sessionBusWithinReach({address, runtimeDir, path, launcher}), reachable);
    }

    // The process's own environment: the address is set to one the library
    // refuses only when no bus is within reach, and a set address is kept.
    void unreachable_bus_is_skipped()
    {
        // The function under test takes no arguments, so a launcher at this fixed place cannot be
        // hidden from it as the rows above do.
        if (QFile::exists(QStringLiteral("/usr/bin/dbus-launch")))
            QSKIP("dbus-launch is installed here: a bus can always be started");
        // The address goes first, since one left over from the caller's session would count as
        // reachable. The runtime folder and search path then lead to nothing.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", folder(QStringLiteral("runtime-empty")));
        qputenv("PATH", folder(QStringLiteral("bin")));
        skipUnreachableSessionBus();
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("disabled:"));

        // Nothing else is within reach at this point, so the address survives because it was set
        // beforehand.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
        skipUnreachableSessionBus();
        QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), QByteArray("unix:path=/run/user/1000/bus"));

        // Cleared again so that the bus file alone decides. With a bus found, the variable must
        // stay unset instead of being filled in.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", folder(QStringLiteral("runtime-with-bus")));
        skipUnreachableSessionBus();
        QVERIFY(!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
    }
};

QTEST_GUILESS_MAIN(TestSessionBus)
#include "tst_sessionbus.moc"
