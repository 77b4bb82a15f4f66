#include "documents/DocumentFile.h"
#include "recorder/Repeater.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Saving where the file system's permissions say no, or say yes only to the
// file's owner. Run as an ordinary user (CTest's root hands it to "nobody"):
// to root every file is writable, and nothing here would be tested. Every
// fixture is made here, in a folder of the test's own.
class TestPermissions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/lindora-permissions-XXXXXX")};

    QString folder(const QString &name, QFileDevice::Permissions permissions, const QString &file = {},
                   const QByteArray &content = {})
    {
        const QString path = m_dir.filePath(name);
        if (!QDir().mkpath(path))
            return {};
        if (!file.isEmpty()) {
            QFile f(QDir(path).filePath(file));
            if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
                return {};
        }
        QFile::setPermissions(path, permissions);
        return path;
    }

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (geteuid() == 0)
            QSKIP("run as root: every file is writable; CTest runs this test as an ordinary user");
    }

    void cleanupTestCase()
    {
        // Folders made read-only are opened again so that they can be removed.
        for (const QFileInfo &info : QDir(m_dir.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            QFile::setPermissions(info.filePath(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A writable document in a read-only folder: saving would mean writing
    // it in place, where a failure half-way loses it; it is refused, told,
    // and the document stays as it was.
    void savingInAReadOnlyFolderIsRefused()
    {
        const QString dir = folder(QStringLiteral("readonly"), QFileDevice::ReadOwner | QFileDevice::ExeOwner,
                                   QStringLiteral("lesson.rtf"), "the learner's lesson");
        QVERIFY(!dir.isEmpty());
        const QString path = QDir(dir).filePath(QStringLiteral("lesson.rtf"));
        QVERIFY(QFileInfo(path).isWritable());
        QString detail;
        QCOMPARE(writeDocument(path, QStringLiteral("new text"), &detail), DocumentError::CannotWrite);
        QVERIFY(!detail.isEmpty());
        QCOMPARE(contents(path), QByteArray("the learner's lesson"));
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lesson.rtf")});
    }

    // A read-only document in a writable folder belongs to the learner, who
    // may replace it: it is made writable and saved.
    void aReadOnlyDocumentOfTheLearnerIsSaved()
    {
        const QString dir =
            folder(QStringLiteral("writable"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner,
                   QStringLiteral("lesson.rtf"), "old");
        const QString path = QDir(dir).filePath(QStringLiteral("lesson.rtf"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        QCOMPARE(writeDocument(path, QStringLiteral("new text")), DocumentError::None);
        QCOMPARE(readDocument(path).text, QStringLiteral("new text"));
    }

    // A document the learner may not read is not opened, and says so.
    void anUnreadableDocumentIsNotOpened()
    {
        const QString dir =
            folder(QStringLiteral("secret"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner,
                   QStringLiteral("notes.txt"), "hidden");
        const QString path = QDir(dir).filePath(QStringLiteral("notes.txt"));
        QVERIFY(QFile::setPermissions(path, {}));
        QCOMPARE(readDocument(path).error, DocumentError::CannotOpen);
    }

    // A recording copied over a writable file in a read-only folder: the
    // copy fails and the file there stays whole.
    void recordingCopyIntoAReadOnlyFolderFails()
    {
        const QString source = folder(QStringLiteral("recording"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner,
                                      QStringLiteral("domo.wav"), "RIFF recording");
        const QString dir = folder(QStringLiteral("music"), QFileDevice::ReadOwner | QFileDevice::ExeOwner,
                                   QStringLiteral("take1.wav"), "RIFF the first take");
        const QString target = QDir(dir).filePath(QStringLiteral("take1.wav"));
        QVERIFY(QFileInfo(target).isWritable());
        QVERIFY(!Repeater::copyReplacing(QDir(source).filePath(QStringLiteral("domo.wav")), target));
        QCOMPARE(contents(target), QByteArray("RIFF the first take"));
    }
};

QTEST_GUILESS_MAIN(TestPermissions)
#include "tst_permissions.moc"
