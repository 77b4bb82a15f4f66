#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The real program, started and closed headless, with its sound going to a file.
class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void start_greet_and_close()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir().mkpath(root.filePath("tmp"));
        const QString soundFile = root.filePath("sound.raw");

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SDL_AUDIODRIVER", "disk");
        env.insert("SDL_DISKAUDIOFILE", soundFile);
        env.insert("TMPDIR", root.filePath("tmp"));
        env.insert("XDG_DATA_HOME", root.filePath("data"));

        QFile foreign(root.filePath("tmp/not-ours.tmp"));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.close();

        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(LINDORA_BINARY), {});
        QVERIFY(program.waitForStarted(10000));

        // Start-up has run when the template is written and the greeting sounds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(root.filePath("tmp/domo.wav")).size() == 59144, 20000);
        auto loudSamples = [&] {
            QFile f(soundFile);
            if (!f.open(QIODevice::ReadOnly))
                return 0;
            const QByteArray bytes = f.readAll();
            int loud = 0;
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                if (std::abs(qFromLittleEndian<qint16>(bytes.constData() + i)) > 1000)
                    ++loud;
            return loud;
        };
        QTRY_VERIFY_WITH_TIMEOUT(loudSamples() > 1000, 20000);
        QCOMPARE(program.state(), QProcess::Running);

        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QFile::exists(root.filePath("tmp/not-ours.tmp")));
        QVERIFY(QFile::exists(root.filePath("tmp/domo.wav")));
    }

    void runs_silent_without_a_sound_device()
    {
        QTemporaryDir root;
        QDir().mkpath(root.filePath("tmp"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SDL_AUDIODRIVER", "no-such-driver");
        env.insert("TMPDIR", root.filePath("tmp"));
        env.insert("XDG_DATA_HOME", root.filePath("data"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(LINDORA_BINARY), {});
        QVERIFY(program.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(root.filePath("tmp/domo.wav")).size() == 59144, 20000);
        QTest::qWait(500);
        QCOMPARE(program.state(), QProcess::Running);
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
