#include "FullDisk.h"
#include "documents/DocumentFile.h"
#include "recorder/Repeater.h"
#include "recorder/ShadowingTake.h"
#include "audio/AudioOutput.h"
#include "speech/FliteSpeech.h"
#include "speech/LineRenderer.h"

#include <QSignalSpy>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// A write of the learner's data onto a really full file system fails, says
// so, and leaves the old file byte for byte as it was, with nothing
// half-written beside it.
class TestFullDisk : public QObject
{
    Q_OBJECT

public:
    QString noNamespace; // why no small file system can be mounted, if so

private:
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static bool writeAll(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    static QString lessonText(int bytes)
    {
        QString text;
        while (text.size() < bytes)
            text += QStringLiteral("The boy has a dog. ");
        return text.left(bytes);
    }

private slots:
    void fullDisk_data()
    {
        QTest::addColumn<QString>("kind"); // "lesson", "recording" or "take"
        QTest::addColumn<int>("newBytes");
        QTest::addColumn<int>("sizeKb");   // of the file system
        QTest::addColumn<int>("freeBytes"); // left free before the write
        // A write under the system's 16 KB buffer fails only when flushed.
        QTest::newRow("lesson under 16 KB") << "lesson" << 10000 << 64 << 4096;
        QTest::newRow("lesson over 16 KB") << "lesson" << 40000 << 64 << 4096;
        // One 64 KB piece fits; the last, small one does not.
        QTest::newRow("recording copy") << "recording" << 69676 << 128 << 69632;
        // The shadowing take kept beside a recording of the same name.
        QTest::newRow("shadowing take") << "take" << 40044 << 64 << 4096;
    }

    void fullDisk()
    {
        QFETCH(QString, kind);
        QFETCH(int, newBytes);
        QFETCH(int, sizeKb);
        QFETCH(int, freeBytes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString disk = dir.filePath("disk");
        QVERIFY(QDir().mkpath(disk));
        if (!noNamespace.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no small file system to fill: ") + noNamespace));
        if (const QString reason = FullDisk::mountTmpfs(disk, sizeKb); !reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no small file system to fill: ") + reason));
        auto unmount = qScopeGuard([&] { FullDisk::unmount(disk); });

        const QTime time(14, 30, 5);
        const QString target = disk + (kind == u"lesson"    ? QStringLiteral("/lesson.rtf")
                                       : kind == u"take" ? u'/' + Repeater::recordingName(time)
                                                         : QStringLiteral("/take.wav"));
        const QByteArray old = kind == u"lesson" ? QByteArray("{\\rtf1 the old lesson}") : QByteArray(8000, 'w');
        QVERIFY(writeAll(target, old));
        QVERIFY(FullDisk::fillLeaving(disk, freeBytes));

        if (kind == u"lesson") {
            QString detail;
            QCOMPARE(writeDocument(target, lessonText(newBytes), &detail), DocumentError::CannotWrite);
            QVERIFY2(!detail.isEmpty(), "the learner is told why");
        } else if (kind == u"take") {
            QString why;
            const std::vector<std::int16_t> take(std::size_t(newBytes - 44) / 2, 1234);
            QVERIFY(ShadowingTake::keep(take, 22050, 1, disk, time, &why).isEmpty());
            QVERIFY2(!why.isEmpty(), "the learner is told why");
        } else {
            const QString source = dir.filePath("domo.wav");
            QVERIFY(writeAll(source, QByteArray("RIFF") + QByteArray(newBytes - 4, 'r')));
            QVERIFY(!Repeater::copyReplacing(source, target));
        }
        QCOMPARE(readAll(target), old);
        // Nothing half-written is left beside it.
        QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("filler"), QFileInfo(target).fileName()}));
    }

    // A lesson line made into audio on a full Music folder: the learner is
    // told why, and neither the wav, its lyrics nor a part of either is left.
    void rendering_data()
    {
        QTest::addColumn<int>("freeBytes");
        QTest::newRow("nothing free") << 0;
        QTest::newRow("room for the header only") << 4096;
        QTest::newRow("room for a second of sound") << 36864;
    }
    void rendering()
    {
        QFETCH(int, freeBytes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString music = dir.filePath("Music");
        QVERIFY(QDir().mkpath(music));
        if (!noNamespace.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no small file system to fill: ") + noNamespace));
        if (const QString reason = FullDisk::mountTmpfs(music, 64); !reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no small file system to fill: ") + reason));
        auto unmount = qScopeGuard([&] { FullDisk::unmount(music); });
        QVERIFY(FullDisk::fillLeaving(music, freeBytes));

        AudioOutput audio;
        FliteSpeech speech(&audio);
        LineRenderer renderer(speech);
        QSignalSpy done(&renderer, &LineRenderer::finished);
        QVERIFY(renderer.start(QStringLiteral("Good morning, everyone. Today we will learn how to ask for directions."),
                               music, 1, 150));
        QVERIFY(done.wait(30000));
        const LineRendering r = done.first().first().value<LineRendering>();
        QVERIFY(!r.ok);
        QVERIFY(!r.cancelled);
        QVERIFY2(!r.error.isEmpty(), "the learner is told why");
        QCOMPARE(QDir(music).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("filler")});
    }
};

int main(int argc, char *argv[])
{
    // An unprivileged user namespace can only be entered while the process
    // has one thread: before Qt starts any.
    const QString reason = FullDisk::enterNamespace();
    QCoreApplication app(argc, argv);
    TestFullDisk test;
    test.noNamespace = reason;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fulldisk.moc"
