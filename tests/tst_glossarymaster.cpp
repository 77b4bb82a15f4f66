#include "base/CodePage936.h"
#include "words/Glossary.h"
#include "words/GlossaryMaster.h"

#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(GlossaryMaster::Outcome)

// The learner's copy of the glossary master against the master the program
// ships: an earlier start made the copy (or not), the learner may have
// changed it, and then the program starts with the shipped master given.
class TestGlossaryMaster : public QObject
{
    Q_OBJECT

    static QByteArray master(const QString &meaning)
    {
        return CodePage936::encode(QStringLiteral("\"apple\",\"%1\"\r\n\"pear\",\"梨\"\r\n").arg(meaning));
    }

    static bool write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // One start of the program: the copy is brought up to date and split.
    static GlossaryMaster::Outcome start(Glossary &glossary, const QString &shipped)
    {
        const GlossaryMaster::Outcome outcome = GlossaryMaster::update(glossary, shipped);
        QuietSplitProgress progress;
        glossary.SplitGlossary(progress);
        return outcome;
    }

    static QString meaningOf(Glossary &glossary, const QString &word)
    {
        glossary.GlossaryWord = word;
        glossary.c2e();
        return glossary.GlossaryMeaning;
    }

private slots:
    void update_data()
    {
        // clang-format off
        QTest::addColumn<QString>("earlier");  // the master an earlier start copied; empty: none
        QTest::addColumn<bool>("recorded");    // that start kept its record (not a program from before it)
        QTest::addColumn<QString>("edited");   // what the learner made of the copy; empty: untouched
        QTest::addColumn<QString>("shipped");  // the master shipped now; empty: none
        QTest::addColumn<GlossaryMaster::Outcome>("outcome");
        QTest::addColumn<QString>("used");     // the copy's meaning of "apple" afterwards; empty: no copy

        using O = GlossaryMaster::Outcome;
        //                                                       earlier  recorded edited      shipped   outcome                 used
        QTest::newRow("first run: copied")                    << ""     << true  << ""       << "苹果"   << O::Copied           << "苹果";
        QTest::newRow("same master again")                    << "苹果" << true  << ""       << "苹果"   << O::Current          << "苹果";
        QTest::newRow("unchanged copy: upgraded")             << "苹果" << true  << ""       << "苹果树" << O::Upgraded         << "苹果树";
        QTest::newRow("learner's copy: kept")                 << "苹果" << true  << "我的苹果" << "苹果树" << O::KeptLearnersCopy << "我的苹果";
        QTest::newRow("learner's copy, same master: stays")   << "苹果" << true  << "我的苹果" << "苹果"   << O::Current          << "我的苹果";
        QTest::newRow("unrecorded copy equal to the master")  << "苹果" << false << ""       << "苹果"   << O::Current          << "苹果";
        QTest::newRow("unrecorded copy differing: kept")      << "苹果" << false << ""       << "苹果树" << O::KeptLearnersCopy << "苹果";
        QTest::newRow("no shipped master")                    << "苹果" << true  << ""       << ""       << O::NoSource         << "苹果";
        QTest::newRow("no shipped master, no copy")           << ""     << true  << ""       << ""       << O::NoSource         << "";
        // clang-format on
    }

    void update()
    {
        QFETCH(QString, earlier);
        QFETCH(bool, recorded);
        QFETCH(QString, edited);
        QFETCH(QString, shipped);
        QFETCH(GlossaryMaster::Outcome, outcome);
        QFETCH(QString, used);

        QTemporaryDir root;
        const QString shippedPath = root.filePath("tarnel.dat");
        QVERIFY(QDir().mkpath(root.filePath("data")));
        Glossary glossary(root.filePath("data"));
        if (!earlier.isEmpty()) {
            QVERIFY(write(shippedPath, master(earlier)));
            QCOMPARE(start(glossary, shippedPath), GlossaryMaster::Outcome::Copied);
            if (!recorded)
                QVERIFY(QFile::remove(GlossaryMaster::stampPath(glossary)));
        }
        if (!edited.isEmpty())
            QVERIFY(write(glossary.masterPath(), master(edited)));
        QFile::remove(shippedPath);
        if (!shipped.isEmpty())
            QVERIFY(write(shippedPath, master(shipped)));

        if (outcome == GlossaryMaster::Outcome::KeptLearnersCopy)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("was changed since it was copied"));
        QCOMPARE(start(glossary, shippedPath), outcome);
        QCOMPARE(read(glossary.masterPath()), used.isEmpty() ? QByteArray() : master(used));
        // The letter files follow a master the program put in place (an
        // edited copy is split when its letter files are removed, as before).
        if (edited.isEmpty() && !used.isEmpty()) {
            QVERIFY(glossary.isReadable());
            QCOMPARE(meaningOf(glossary, "apple"), used);
            QCOMPARE(meaningOf(glossary, "pear"), QStringLiteral("梨"));
        }
        if (!shipped.isEmpty())
            QCOMPARE(read(shippedPath), master(shipped)); // the shipped master is only read

        // The next start finds everything in step, and says nothing again.
        QTest::failOnWarning(QRegularExpression("."));
        const GlossaryMaster::Outcome again = start(glossary, shippedPath);
        QCOMPARE(again,
                 outcome == GlossaryMaster::Outcome::Copied || outcome == GlossaryMaster::Outcome::Upgraded
                     ? GlossaryMaster::Outcome::Current
                     : outcome);
        QCOMPARE(read(glossary.masterPath()), used.isEmpty() ? QByteArray() : master(used));
    }

    // A start that finds the shipped master it read before does not read it
    // again; any rewrite of that file, even one that keeps its size and its
    // time of modification, is read.
    void shippedMasterReadOnce()
    {
        QTemporaryDir root;
        const QString shippedPath = root.filePath("tarnel.dat");
        QVERIFY(QDir().mkpath(root.filePath("data")));
        Glossary glossary(root.filePath("data"));
        QVERIFY(write(shippedPath, master("苹果")));
        const qint64 later = QDateTime::currentMSecsSinceEpoch() + 60000;
        // Just written: not trusted by its identity.
        QCOMPARE(GlossaryMaster::update(glossary, shippedPath), GlossaryMaster::Outcome::Copied);
        QCOMPARE(read(GlossaryMaster::stampPath(glossary)).count('\n'), 1);
        // A minute on, its identity is recorded with its hash.
        QCOMPARE(GlossaryMaster::update(glossary, shippedPath, later), GlossaryMaster::Outcome::Current);
        QList<QByteArray> lines = read(GlossaryMaster::stampPath(glossary)).split('\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[2].endsWith(' ' + lines[0]));
        QTest::failOnWarning(QRegularExpression("."));
        QCOMPARE(GlossaryMaster::update(glossary, shippedPath, later), GlossaryMaster::Outcome::Current);

        // The recorded hash is what the start goes by: with a false one the
        // shipped master looks newer than the copy.
        lines[2] = lines[2].left(lines[2].indexOf(' ') + 1) + QByteArray(64, '0');
        QVERIFY(write(GlossaryMaster::stampPath(glossary), lines.join('\n')));
        QCOMPARE(GlossaryMaster::update(glossary, shippedPath, later), GlossaryMaster::Outcome::Upgraded);
        QCOMPARE(GlossaryMaster::update(glossary, shippedPath, later), GlossaryMaster::Outcome::Current);

        // A new master of the same size, given the old time of modification.
        const QDateTime modified = QFileInfo(shippedPath).lastModified();
        QVERIFY(write(shippedPath, master("香蕉")));
        QCOMPARE(QFileInfo(shippedPath).size(), master("苹果").size());
        QFile shippedFile(shippedPath);
        QVERIFY(shippedFile.open(QIODevice::ReadWrite));
        QVERIFY(shippedFile.setFileTime(modified, QFileDevice::FileModificationTime));
        shippedFile.close();
        QCOMPARE(GlossaryMaster::update(glossary, shippedPath, later), GlossaryMaster::Outcome::Upgraded);
        QCOMPARE(read(glossary.masterPath()), master("香蕉"));
    }
};

QTEST_GUILESS_MAIN(TestGlossaryMaster)
#include "tst_glossarymaster.moc"
