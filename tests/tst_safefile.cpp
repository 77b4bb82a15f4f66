#include "base/SafeFile.h"
#include "documents/DocumentFile.h"
#include "recorder/Repeater.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// Writing the learner's files: a replaced file keeps its group and mode. Runs
// as an ordinary user (see unprivileged.sh), and makes every fixture itself.
class TestSafeFile : public QObject
{
    Q_OBJECT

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

private slots:
    void replacedLessonKeepsGroupAndMode()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("lesson.rtf");
        QVERIFY(writeAll(path, "old"));
        // A group of the user's other than the one new files get, when there is one.
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        gid_t other = ::getegid();
        for (int i = 0; i < count; ++i)
            if (groups[i] != ::getegid())
                other = groups[i];
        QVERIFY(::chown(QFile::encodeName(path).constData(), uid_t(-1), other) == 0);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0440) == 0);

        QCOMPARE(writeDocument(path, QStringLiteral("new")), DocumentError::None);
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Read-only for the owner and readable by the group: only the owner's write bit is added.
        QCOMPARE(int(st.st_mode & 07777), 0640);
        if (other == ::getegid())
            QSKIP("the user belongs to one group only: the group cannot be told apart");
        QCOMPARE(st.st_gid, other);
    }

    void writeAllAndCopyNew()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("words.txt");
        QString error;
        QVERIFY(SafeFile::writeAll(path, "one", &error));
        QVERIFY(SafeFile::writeAll(path, "two", &error));
        QCOMPARE(readAll(path), QByteArray("two"));
        // copyNew never replaces.
        QVERIFY(!SafeFile::copyNew(path, path, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(SafeFile::copyNew(path, dir.filePath("kept.txt")));
        QCOMPARE(readAll(dir.filePath("kept.txt")), QByteArray("two"));
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
