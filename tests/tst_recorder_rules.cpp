/*
 * Checks how the window's caption rotates with the clock, how long a timer may sleep between
 * changes, and how a recording is named and copied. The title tests call TitleTick on a fake
 * window that answers its questions and keeps what it writes, so the checks read plain fields
 * afterwards. One test simulates a minute of the clock twice, with dense ticks and with aimed
 * ones, and compares the two lists of changes. The copy test works on real files in a temporary
 * folder. Each test function builds its own window or folder, so the order of the tests does not
 * matter.
 */
#include "recorder/Repeater.h"
#include "base/TitleRotation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest>

namespace {
// The window as the title rotation sees it; it counts the captions written.
struct TitleWindow : TitleHost
{
    // Differs from every line of the rotation, so a tick that should write nothing is recognised
    // by this text still being there.
    QString shown = QStringLiteral("start");
    // Counts calls, not differences: writing the same caption twice leaves shown unchanged but
    // still raises this.
    int writes = 0;
    bool running = false;
    bool editVisible = true;
    QString file;

    QString caption() const override { return shown; }
    void setCaption(const QString &caption) override
    {
        shown = caption;
        ++writes;
    }
    bool translationRunning() const override { return running; }
    void setEditAreaVisible(bool visible) override { editVisible = visible; }
    QString mediaFileName() const override { return file; }
};

// Each text names its own index, so a wrong choice of line can be read from the failure message.
// The last entry is empty, and no expected caption uses it.
const std::array<QString, 5> Lines = {QStringLiteral("zero"), QStringLiteral("one"), QStringLiteral("two"),
                                      QStringLiteral("three"), QString()};

// A file that cannot be opened reads as empty, so a comparison with non-empty content also fails
// when the file is missing.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

// The rules of the title rotation and of naming and copying a recording.
class TestRecorderRules : public QObject
{
    Q_OBJECT

private slots:
    void title_follows_the_clock_data()
    {
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("translating");
        QTest::addColumn<bool>("editBefore");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("editAfter");

        // The first line is joined with the media file's full path; the other lines are expected
        // exactly as they stand in Lines.
        const QString first = QStringLiteral("zero 录音/音乐：/music/lesson1.mp3");
        QTest::newRow("second 0: first line and the media file") << 0 << false << true << first << true;
        QTest::newRow("second 40: the same, counted modulo ten") << 40 << false << true << first << true;
        QTest::newRow("second 1: nothing changes") << 1 << false << true << QStringLiteral("start") << true;
        // Without a translation the edit area keeps its state: hidden here before and after,
        // although second 3 would show it during one.
        QTest::newRow("second 3: second line") << 3 << false << false << QStringLiteral("one") << false;
        QTest::newRow("second 6: third line") << 6 << false << true << QStringLiteral("two") << true;
        QTest::newRow("second 8: fourth line") << 8 << false << true << QStringLiteral("three") << true;
        QTest::newRow("second 9: nothing changes") << 9 << false << true << QStringLiteral("start") << true;
        // The clock reads 13, and 13 modulo 10 is 3. The row starts with the area hidden, so the
        // tick itself has to show it.
        QTest::newRow("translating, second 3: edit area shown") << 13 << true << false << QStringLiteral("one") << true;
        QTest::newRow("translating, second 8: edit area hidden")
            << 58 << true << true << QStringLiteral("three") << false;
        // The caption changes at second 6 but the area stays hidden: during a translation, 3 shows
        // it and 8 hides it, while 6 does neither.
        QTest::newRow("translating, second 6: edit area left alone")
            << 6 << true << false << QStringLiteral("two") << false;
    }

    void title_follows_the_clock()
    {
        QFETCH(int, second);
        QFETCH(bool, translating);
        QFETCH(bool, editBefore);
        QFETCH(QString, caption);
        QFETCH(bool, editAfter);
        TitleWindow window;
        window.running = translating;
        window.editVisible = editBefore;
        window.file = QStringLiteral("/music/lesson1.mp3");
        TitleTick(second, Lines, window);
        QCOMPARE(window.shown, caption);
        QCOMPARE(window.editVisible, editAfter);
    }

    void title_is_written_only_when_it_changes()
    {
        TitleWindow window;
        // Fourteen ticks of 70 ms within the same second write the caption once.
        for (int tick = 0; tick < 14; ++tick)
            TitleTick(6, Lines, window);
        // The first tick replaces "start" with "two"; the other thirteen find the caption already
        // right and must not write.
        QCOMPARE(window.writes, 1);
        // A new media file changes the first line's text: it is written again.
        window.file = QStringLiteral("a.wav");
        TitleTick(0, Lines, window);
        TitleTick(0, Lines, window);
        window.file = QStringLiteral("b.wav");
        TitleTick(0, Lines, window);
        // One write from second 6, one for a.wav, none for the repeated tick and one for b.wav.
        QCOMPARE(window.writes, 3);
        QCOMPARE(window.shown, QStringLiteral("zero 录音/音乐：b.wav"));
    }

    void next_title_change_data()
    {
        // Changes fall on seconds 0, 3, 6 and 8 of every ten, and the wait is counted to the next
        // of them in milliseconds. At 10:00:01.250 the next is second 3, so 3000 - 1250 = 1750.
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("ms");
        QTest::newRow("start of second 0: next is 3") << QTime(10, 0, 0) << 3000;
        QTest::newRow("inside second 1") << QTime(10, 0, 1, 250) << 1750;
        QTest::newRow("last moment before 3") << QTime(10, 0, 2, 999) << 1;
        // Exactly on a change the wait runs to the following one and is not 0, which would make a
        // timer fire again at once.
        QTest::newRow("start of second 3: next is 6") << QTime(10, 0, 3) << 3000;
        // Second 46 counts as 6, so the next change is at 48: 48,000 - 46,500 = 1500.
        QTest::newRow("inside second 6: next is 8") << QTime(10, 0, 46, 500) << 1500;
        QTest::newRow("second 8: next is the round's 0") << QTime(10, 0, 58) << 2000;
        QTest::newRow("second 59: into the next minute") << QTime(10, 0, 59, 900) << 100;
        QTest::newRow("midnight comes as second 0") << QTime(23, 59, 59, 1) << 999;
    }
    void next_title_change()
    {
        QFETCH(QTime, now);
        QFETCH(int, ms);
        QCOMPARE(msToNextTitleChange(now), ms);
    }

    // The title timer sleeps until the next second that can change anything;
    // over a minute of the clock it writes the same captions, in the same
    // seconds, as a tick every 70 ms did, and shows and hides the edit area
    // of a running translation in the same seconds.
    void aimed_ticks_change_the_title_in_the_same_seconds_data()
    {
        // Offset from 10:00:00. The first tick comes 70 ms later, so a start at 2995 first ticks
        // at 3065, already inside second 3.
        QTest::addColumn<int>("startMs");
        QTest::newRow("start on a whole second") << 0;
        QTest::newRow("start mid-second") << 437;
        QTest::newRow("start just before a change") << 2995;
        QTest::newRow("start in second 9") << 9020;
    }
    void aimed_ticks_change_the_title_in_the_same_seconds()
    {
        QFETCH(int, startMs);
        struct Change
        {
            // Counted from the start of the simulated clock and not wrapped at 60, so second 61 is
            // not mistaken for second 1.
            int second;
            QString caption;
            bool editVisible;
            bool operator==(const Change &) const = default;
        };
        // A translation runs all along; at ms 20,500 a new media file opens
        // (in second 0 of a round, where the caption shows it).
        auto run = [&](auto nextTick) {
            TitleWindow window;
            window.running = true;
            window.file = QStringLiteral("a.wav");
            QList<Change> changes;
            const QTime base(10, 0, 0);
            // nextTick receives the current time and returns the next one, both in ms from base.
            // It must move forward, or the loop would not end.
            for (int t = startMs + 70; t < startMs + 60000; t = nextTick(t)) {
                const QTime now = base.addMSecs(t);
                if (t >= 20500)
                    window.file = QStringLiteral("b.wav");
                // Both values are copied before the tick, because the window is changed in place
                // and an entry is made when either differs.
                const QString before = window.shown;
                const bool editBefore = window.editVisible;
                TitleTick(now.second(), Lines, window);
                if (window.shown != before || window.editVisible != editBefore)
                    changes.append({t / 1000, window.shown, window.editVisible});
            }
            return changes;
        };
        const QList<Change> polled = run([](int t) { return t + 70; });
        // The media file changes mid-second: the window follows it up when
        // it handles the event, here at 20,500 ms.
        const QList<Change> aimed = run([](int t) {
            // The tick at 20,000 would sleep until 23,000 and miss the new file, which the polling
            // run shows within second 20. Stopping at 20,500 gives both runs the same extra
            // change; from there the wait is 2500, again to 23,000.
            const int next = t + msToNextTitleChange(QTime(10, 0, 0).addMSecs(t));
            return t < 20500 && next > 20500 ? 20500 : next;
        });
        // Guards against two empty lists agreeing. A minute holds six rounds of four changes, plus
        // the one for the new file.
        QVERIFY(polled.size() > 20);
        // Has to come before the loop, which indexes aimed by the length of polled.
        QCOMPARE(aimed.size(), polled.size());
        for (qsizetype i = 0; i < polled.size(); ++i)
            QVERIFY2(aimed[i] == polled[i],
                     qPrintable(QStringLiteral("%1: second %2 against %3, %4 against %5")
                                    .arg(i)
                                    .arg(aimed[i].second)
                                    .arg(polled[i].second)
                                    .arg(aimed[i].caption, polled[i].caption)));
    }

    void recording_names_data()
    {
        // The extension is added unless the lower-case text .wav occurs somewhere in the path, be
        // it at the end, in the middle or in a folder's name.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // clang-format off
        QTest::newRow("no extension") << "/m/take1" << "/m/take1.wav";
        QTest::newRow("upper-case extension is not the extension") << "/m/take1.WAV" << "/m/take1.WAV.wav";
        QTest::newRow(".wav anywhere counts") << "/m/take1.wav.bak" << "/m/take1.wav.bak";
        QTest::newRow("already a wave name") << "/m/take1.wav" << "/m/take1.wav";
        QTest::newRow(".wav in a folder name counts") << "/m/a.wav/take1" << "/m/a.wav/take1";
        // clang-format on
    }

    void recording_names()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QCOMPARE(Repeater::withWaveExtension(typed), saved);
    }

    void proposed_name_is_the_time_of_day()
    {
        QCOMPARE(Repeater::recordingName(QTime(14, 30, 5)), QStringLiteral("Rec143005.wav"));
        // Hours, minutes and seconds are padded to two digits each, so the name keeps its length
        // at midnight.
        QCOMPARE(Repeater::recordingName(QTime(0, 0, 0)), QStringLiteral("Rec000000.wav"));
        QCOMPARE(Repeater::recordingName(QTime(23, 59, 59)), QStringLiteral("Rec235959.wav"));
    }

    void copy_replaces_or_fails_cleanly_data()
    {
        QTest::addColumn<QString>("target"); // relative to the test folder
        QTest::addColumn<bool>("copied");
        QTest::newRow("new file") << "take1.wav" << true;
        QTest::newRow("replaces an existing file") << "old.wav" << true;
        QTest::newRow("a folder of that name") << "folder.wav" << false;
        QTest::newRow("missing folder") << "nowhere/take1.wav" << false;
        QTest::newRow("no permission") << "/proc/take1.wav" << false;
        // Source and target are the same file here. The copy must report success without emptying
        // the file it is reading from.
        QTest::newRow("the template itself") << "domo.wav" << true;
    }

    void copy_replaces_or_fails_cleanly()
    {
        QFETCH(QString, target);
        QFETCH(bool, copied);
        QTemporaryDir dir;
        const QString source = dir.filePath("domo.wav");
        // 300,004 bytes, so a copy cut short differs from the source.
        const QByteArray recording = QByteArray("RIFF") + QByteArray(300000, 'x');
        QVERIFY(writeAll(source, recording));
        QVERIFY(writeAll(dir.filePath("old.wav"), "old"));
        QVERIFY(QDir(dir.path()).mkdir("folder.wav"));
        const QString path = target.startsWith('/') ? target : dir.filePath(target);

        QCOMPARE(Repeater::copyReplacing(source, path), copied);
        // Holds for every row, including failed copies and the one whose target is the source.
        QCOMPARE(readAll(source), recording);
        if (copied)
            QCOMPARE(readAll(path), recording);
        else
            QVERIFY(!QFileInfo(path).isFile());
        // No half-written file is left beside the target.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        // domo.wav and old.wav are there from the start, and folder.wav is not counted as a file.
        // Only the new take1.wav makes three; a replaced file or a failed copy leaves two.
        QCOMPARE(left.size(), copied && target == "take1.wav" ? 3 : 2);
    }
};

QTEST_GUILESS_MAIN(TestRecorderRules)
#include "tst_recorder_rules.moc"
