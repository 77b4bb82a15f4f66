/*
 * Replays stored input files as ordinary test rows: inputs_data() lists the files of each parser's
 * folders, and inputs() hands the bytes of one file to that parser's check. A file added to one of
 * these folders becomes a row without a change here.
 */
#include "fuzz/FuzzChecks.h"

#include <QDirIterator>
#include <QtTest>

// Every input the fuzzers found failing, kept under fuzz/regressions/, and the
// seed corpus: each parser checked as its fuzz target checks it.
class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private slots:
    void inputs_data()
    {
        QTest::addColumn<QString>("parser");
        QTest::addColumn<QString>("path");
        for (const char *folder : {"regressions", "corpus"}) {
            for (const char *parser : {"rtf", "plaintext", "glossary"}) {
                const QString dir =
                    QStringLiteral(LINDORA_FUZZ_DIR "/%1/%2").arg(QLatin1String(folder), QLatin1String(parser));
                // Subfolders are not entered, and a missing folder simply gives no rows.
                QDirIterator it(dir, QDir::Files);
                while (it.hasNext()) {
                    const QString path = it.next();
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1/%2/%3").arg(QLatin1String(folder), QLatin1String(parser), it.fileName())))
                        << QString::fromLatin1(parser) << path;
                }
            }
        }
    }

    void inputs()
    {
        QFETCH(QString, parser);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The last branch takes every other name, so a parser added to the list above needs its
        // own branch or its files are checked as glossaries.
        if (parser == u"rtf")
            QVERIFY(FuzzChecks::rtf(bytes));
        else if (parser == u"plaintext")
            QVERIFY(FuzzChecks::plainText(bytes));
        else
            QVERIFY(FuzzChecks::glossary(bytes));
    }
};

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzz_regressions.moc"
