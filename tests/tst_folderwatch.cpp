/*
 * Makes one change at a time to a watched folder and compares the count from
 * FolderWatch::notices() before and after it. The count is read straight after the change, with no
 * event loop or wait between, because the notice has to arrive as a signal while the call runs. A
 * plain SIGIO handler goes in before any watch exists, so the tests can see that it still gets its
 * calls. init() rebuilds both folders before every test and data row, so no row depends on an
 * earlier one.
 */
#include "base/FolderWatch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>

#include <signal.h>

using Change = std::function<bool(const QDir &folder, const QDir &elsewhere)>;
// Lets a test data column hold a function; it has to stand outside any namespace.
Q_DECLARE_METATYPE(Change)

namespace {
// A SIGIO handler the program had before its first watch.
std::atomic<int> earlierHandlerCalls{0};
void earlierHandler(int)
{
    // This runs inside a signal handler, where locks and allocation are not allowed; adding to a
    // lock-free atomic is.
    earlierHandlerCalls.fetch_add(1);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // WriteOnly truncates, so this both makes a missing file and rewrites an existing one. The
    // destructor flushes and closes the file, so the bytes are handed over before the caller
    // counts notices.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class TestFolderWatch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QDir m_folder;
    QDir m_elsewhere;

private slots:
    void initTestCase()
    {
        // Zeroed flags leave SA_SIGINFO out, so the one-argument sa_handler is the member in use.
        struct sigaction action = {};
        action.sa_handler = earlierHandler;
        sigemptyset(&action.sa_mask);
        QCOMPARE(sigaction(SIGIO, &action, nullptr), 0);
    }

    void init()
    {
        QVERIFY(m_dir.isValid());
        m_folder = QDir(m_dir.filePath(QStringLiteral("watched")));
        m_elsewhere = QDir(m_dir.filePath(QStringLiteral("elsewhere")));
        // removeRecursively() also succeeds on a folder that does not exist, as on the first run
        // or after a test that removed it.
        QVERIFY(m_folder.removeRecursively() && m_elsewhere.removeRecursively());
        QVERIFY(QDir().mkpath(m_folder.path()) && QDir().mkpath(m_elsewhere.path()));
        QVERIFY(writeFile(m_folder.filePath(QStringLiteral("A.dat")), "apple"));
        QVERIFY(writeFile(m_elsewhere.filePath(QStringLiteral("B.dat")), "banana"));
    }

    // Every kind of change this thread makes is known when its call returns;
    // reading, or changing another folder, is no change.
    void changes_are_known_when_the_call_returns_data()
    {
        // Rows are built before init() runs for them, so each change takes its folders as
        // arguments when it is called.
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("noticed");
        // clang-format off
        QTest::newRow("file rewritten") << Change([](const QDir &f, const QDir &) {
            return writeFile(f.filePath(QStringLiteral("A.dat")), "apricot"); }) << true;
        QTest::newRow("file made") << Change([](const QDir &f, const QDir &) {
            return writeFile(f.filePath(QStringLiteral("C.dat")), "cherry"); }) << true;
        QTest::newRow("file removed") << Change([](const QDir &f, const QDir &) {
            return QFile::remove(f.filePath(QStringLiteral("A.dat"))); }) << true;
        QTest::newRow("file renamed") << Change([](const QDir &f, const QDir &) {
            return QFile::rename(f.filePath(QStringLiteral("A.dat")), f.filePath(QStringLiteral("Z.dat"))); }) << true;
        // Both folders lie in the same temporary folder, so this is one rename and not a copy.
        QTest::newRow("file moved in") << Change([](const QDir &f, const QDir &e) {
            return QFile::rename(e.filePath(QStringLiteral("B.dat")), f.filePath(QStringLiteral("B.dat"))); }) << true;
        QTest::newRow("permissions changed") << Change([](const QDir &f, const QDir &) {
            return QFile::setPermissions(f.filePath(QStringLiteral("A.dat")), QFile::ReadOwner); }) << true;
        QTest::newRow("file read") << Change([](const QDir &f, const QDir &) {
            QFile file(f.filePath(QStringLiteral("A.dat")));
            return file.open(QIODevice::ReadOnly) && file.readAll() == "apple"; }) << false;
        QTest::newRow("other folder changed") << Change([](const QDir &, const QDir &e) {
            return writeFile(e.filePath(QStringLiteral("B.dat")), "blueberry"); }) << false;
        // clang-format on
    }
    void changes_are_known_when_the_call_returns()
    {
        QFETCH(Change, change);
        QFETCH(bool, noticed);
        FolderWatch watch;
        QVERIFY(watch.watch({QFile::encodeName(m_folder.path())}));
        QVERIFY(watch.isWatching());
        // The count belongs to the class and carries on from row to row, so only its growth means
        // anything.
        const quint64 before = FolderWatch::notices();
        const int earlierBefore = earlierHandlerCalls;
        QVERIFY(change(m_folder, m_elsewhere));
        // Growth is tested, not an exact number: a single change such as writeFile() is several
        // file operations, a truncating open and then a write.
        QCOMPARE(FolderWatch::notices() > before, noticed);
        // The handler that was there first is called as well.
        QCOMPARE(earlierHandlerCalls > earlierBefore, noticed);
        watch.settle();
        QVERIFY(watch.isWatching());
        // Settled, the next change signals again.
        const quint64 settled = FolderWatch::notices();
        QVERIFY(writeFile(m_folder.filePath(QStringLiteral("D.dat")), "date"));
        QVERIFY(FolderWatch::notices() > settled);
    }

    // A second program's change is known by the time waiting for it ends.
    void a_change_by_another_program_is_known_when_it_has_finished()
    {
        FolderWatch watch;
        // The folder that changes is second in the list, so a watch on the first one alone would
        // fail here.
        QVERIFY(watch.watch({QFile::encodeName(m_elsewhere.path()), QFile::encodeName(m_folder.path())}));
        const quint64 before = FolderWatch::notices();
        // execute() blocks until rm exits and gives a negative result if it could not start or
        // crashed, so 0 means the file is gone.
        QCOMPARE(QProcess::execute(QStringLiteral("rm"), {m_folder.filePath(QStringLiteral("A.dat"))}), 0);
        QVERIFY(FolderWatch::notices() > before);
    }

    // A folder that is gone, or moved away from its name, is no longer
    // watched; nor is one that was never there.
    void a_folder_gone_or_moved_ends_the_watch_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("removed") << false;
        QTest::newRow("moved") << true;
    }
    void a_folder_gone_or_moved_ends_the_watch()
    {
        QFETCH(bool, moved);
        FolderWatch watch;
        QVERIFY(watch.watch({QFile::encodeName(m_elsewhere.path()), QFile::encodeName(m_folder.path())}));
        const quint64 before = FolderWatch::notices();
        if (moved)
            QVERIFY(QDir().rename(m_folder.path(), m_dir.filePath(QStringLiteral("moved"))));
        else
            QVERIFY(m_folder.removeRecursively());
        QVERIFY(FolderWatch::notices() > before);
        // The loss of the folder is looked for only after settle(). The other folder still exists,
        // so losing one of the two ends the whole watch.
        watch.settle();
        QVERIFY(!watch.isWatching());
        // init() does not clear this name, so it is done here; in the "removed" row there is
        // nothing to delete and the call still succeeds.
        QVERIFY(QDir(m_dir.filePath(QStringLiteral("moved"))).removeRecursively());

        QVERIFY(!watch.watch({QFile::encodeName(m_folder.path())}));
        QVERIFY(!watch.isWatching());
    }

    // Signals reach only the thread that set the watch up; where they cannot
    // (SIGIO blocked), nothing is watched.
    void watched_only_where_signals_arrive()
    {
        FolderWatch watch;
        QVERIFY(watch.watch({QFile::encodeName(m_folder.path())}));
        // Starts as true, so the test fails if the thread never sets it.
        bool watchingThere = true;
        QThread *other = QThread::create([&] { watchingThere = watch.isWatching(); });
        other->start();
        QVERIFY(other->wait());
        delete other;
        QVERIFY(!watchingThere);
        QVERIFY(watch.isWatching());

        sigset_t sigio;
        sigset_t previous;
        sigemptyset(&sigio);
        sigaddset(&sigio, SIGIO);
        QCOMPARE(pthread_sigmask(SIG_BLOCK, &sigio, &previous), 0);
        // The result is kept and checked only after the mask is restored: a failing QVERIFY
        // returns at once and would leave SIGIO blocked for the rest of the run.
        const bool watched = watch.watch({QFile::encodeName(m_folder.path())});
        QCOMPARE(pthread_sigmask(SIG_SETMASK, &previous, nullptr), 0);
        QVERIFY(!watched);
        // The watch set at the start was still in force, so a failed watch() also ends the one
        // before it.
        QVERIFY(!watch.isWatching());
    }
};

QTEST_GUILESS_MAIN(TestFolderWatch)
#include "tst_folderwatch.moc"
