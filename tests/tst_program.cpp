#include "SoundFile.h"
#include "base/ProgramFolders.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The real program, started and closed headless, with its sound going to a file.
class TestProgram : public QObject
{
    Q_OBJECT

    // Starts the program with its temporary and data folders under root and
    // waits until start-up has written the recording template.
    static bool start(QProcess &program, const QTemporaryDir &root, const QString &audioDriver,
                      const QString &soundFile = {}, QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
    {
        QDir().mkpath(root.filePath("tmp"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SDL_AUDIODRIVER", audioDriver);
        if (!soundFile.isEmpty())
            env.insert("SDL_DISKAUDIOFILE", soundFile);
        env.insert("TMPDIR", root.filePath("tmp"));
        if (!env.contains("XDG_DATA_HOME"))
            env.insert("XDG_DATA_HOME", root.filePath("data"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(root.path());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(LINDORA_BINARY), {});
        return program.waitForStarted(10000)
            && QTest::qWaitFor([&] { return QFileInfo(ownWave(root)).size() == 59144; }, 20000);
    }

    // The recording file of the first copy started with root's temporary folder.
    static QString ownWave(const QTemporaryDir &root)
    {
        return ProgramFolders::recordingFolderIn(root.filePath("tmp")) + "/1/domo.wav";
    }

    // Asks the program to end, as the desktop does at logout.
    static void terminate(QProcess &program)
    {
        QCOMPARE(program.state(), QProcess::Running);
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

private slots:
    void start_greet_and_close()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir().mkpath(root.filePath("tmp"));
        QFile foreign(root.filePath("tmp/not-ours.tmp"));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.close();

        const QString soundFile = root.filePath("sound.raw");
        QProcess program;
        QVERIFY(start(program, root, "disk", soundFile));
        // The greeting sounds.
        QTRY_VERIFY_WITH_TIMEOUT(SoundFile::read(soundFile).loud() > 1000, 20000);
        terminate(program);
        QVERIFY(QFile::exists(root.filePath("tmp/not-ours.tmp")));
        // A normal end with nothing recorded leaves no recording file behind.
        QVERIFY(!QFile::exists(ownWave(root)));
    }

    // With HOME naming a folder that does not exist, the program runs without
    // a data folder and writes only into its temporary folder.
    void runs_without_a_home()
    {
        QTemporaryDir root;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root.filePath("missing/home"));
        env.insert("XDG_DATA_HOME", QString()); // set, but naming nothing
        QProcess program;
        QVERIFY(start(program, root, "dummy", {}, env));
        terminate(program);
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({"tmp"}));
    }

    void runs_silent_without_a_sound_device()
    {
        QTemporaryDir root;
        QProcess program;
        QVERIFY(start(program, root, "no-such-driver"));
        QTest::qWait(500);
        terminate(program);
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
