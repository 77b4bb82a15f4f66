#include <QImageReader>
#include <QRegularExpression>
#include <QtTest>

// The menu entry's AppStream data names its screenshots by address; each
// address is the repository's own picture, which must be there, readable,
// and as large as the data says.
class TestDesktopData : public QObject
{
    Q_OBJECT

private slots:
    void screenshots_are_in_the_repository()
    {
        const QString source = QDir::cleanPath(LINDORA_TEST_DATA "/../..");
        QFile metainfo(source + "/resources/desktop/io.github.lindora.lindora.metainfo.xml");
        QVERIFY(metainfo.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(metainfo.readAll());
        static const QRegularExpression image(
            R"re(<image type="source" width="(\d+)" height="(\d+)">https://raw\.githubusercontent\.com/[^/]+/[^/]+/main/([^<]+)</image>)re");
        int screenshots = 0;
        for (const QRegularExpressionMatch &m : image.globalMatch(text)) {
            ++screenshots;
            QImageReader reader(source + u'/' + m.captured(3));
            QCOMPARE(reader.format(), QByteArray("png"));
            QCOMPARE(reader.size(), QSize(m.captured(1).toInt(), m.captured(2).toInt()));
            QVERIFY2(!reader.read().isNull(), qPrintable(m.captured(3)));
        }
        QCOMPARE(screenshots, int(text.count(QRegularExpression(QStringLiteral("<screenshot[ >]")))));
        QVERIFY(screenshots > 0);
    }
};

QTEST_GUILESS_MAIN(TestDesktopData)
#include "tst_desktopdata.moc"
