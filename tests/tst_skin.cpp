/*
 * Checks logic that needs no window: turning pixels into the rectangles of a visible shape,
 * formatting a date and weekday motto, counting frames, and choosing a program and a web address.
 * In the table-driven tests a _data function fills the rows, and the function of the same name
 * without that suffix runs once for each row. Two tests lean on the process environment: settings
 * are sent to a temporary folder before the first QSettings is made, and PATH is swapped for the
 * length of one call.
 */
#include "ui/SkinDay.h"
#include "ui/SmallCommands.h"
#include "ui/TransparentModule.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The window-free parts of the character window and the small commands: the
// outline of a picture, the date line and mottos, the frame counter, the
// choice of volume control and the download page address.
class TestSkin : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    // A small picture drawn as text: each character one pixel.
    static QList<quint32> pixelsOf(const QStringList &rows)
    {
        // Pixels are packed row after row without padding, so the stride equals the width and all
        // rows of one picture must be equally long. In {"..##", "#..#"} the first pixel of the
        // second row has index 4.
        QList<quint32> pixels;
        for (const QString &row : rows) {
            for (const QChar c : row) {
                switch (c.toLatin1()) {
                case '.': pixels << 0xFFFCFEFCu; break; // the frames' background
                case '~': pixels << 0x00FCFEFCu; break; // the same colour, no alpha
                case '#': pixels << 0xFF26262Eu; break; // outline
                case 'r': pixels << 0xFFFF0000u; break; // text
                default: pixels << 0xFFFFFFFFu; break;
                }
            }
        }
        return pixels;
    }

    static void makeProgram(const QString &dir, const QString &name, bool executable)
    {
        QFile f(dir + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        // setPermissions replaces the whole set of rights, so without ExeOwner the file exists but
        // cannot be run.
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            p |= QFile::ExeOwner;
        QVERIFY(f.setPermissions(p));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Must come before the first QSettings is made, which takes its folder from this variable;
        // the user's own settings stay untouched.
        qputenv("XDG_CONFIG_HOME", m_root.filePath("config").toLocal8Bit());
    }

    void outline_of_a_picture_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<QRect>>("runs");
        // Each run is a rectangle one pixel high: ".##.." in row 1 gives x 1, y 1, width 2. Lists
        // are compared in order, so runs must come top to bottom and left to right.
        QTest::newRow("figure in the middle")
            << QStringList{".....", ".##..", ".###.", "....."} << QList<QRect>{QRect(1, 1, 2, 1), QRect(1, 2, 3, 1)};
        QTest::newRow("several runs in a row, any colour but the corner's")
            << QStringList{".#.r#.", "......"} << QList<QRect>{QRect(1, 0, 1, 1), QRect(3, 0, 2, 1)};
        QTest::newRow("runs reaching the right edge end there")
            << QStringList{"..##", "###.", ".###"}
            << QList<QRect>{QRect(2, 0, 2, 1), QRect(0, 1, 3, 1), QRect(1, 2, 3, 1)};
        // The figure pixels of the first two rows are neighbours in memory, indexes 2 to 5, yet
        // must give two runs.
        QTest::newRow("a run at the edge does not go on into the next row")
            << QStringList{"..##", "##..", "...#", "#..."}
            << QList<QRect>{QRect(2, 0, 2, 1), QRect(0, 1, 2, 1), QRect(3, 2, 1, 1), QRect(0, 3, 1, 1)};
        // Here '#' is the colour of pixel (0, 0), so the dots become the shape and the row "####"
        // gives nothing.
        QTest::newRow("top-left pixel belonging to the figure makes its colour transparent")
            << QStringList{"#...", "#.#.", "####"}
            << QList<QRect>{QRect(1, 0, 3, 1), QRect(1, 1, 1, 1), QRect(3, 1, 1, 1)};
        QTest::newRow("alpha does not count, only the colour")
            << QStringList{".~#", "~~~"} << QList<QRect>{QRect(2, 0, 1, 1)};
        QTest::newRow("one colour gives no region") << QStringList{"....", "....", "...."} << QList<QRect>{};
        QTest::newRow("one pixel gives no region") << QStringList{"#"} << QList<QRect>{};
        QTest::newRow("a full row") << QStringList{".", "#"} << QList<QRect>{QRect(0, 1, 1, 1)};
    }

    void outline_of_a_picture()
    {
        QFETCH(QStringList, rows);
        QFETCH(QList<QRect>, runs);
        const QList<quint32> pixels = pixelsOf(rows);
        const int width = int(rows.first().size());
        // The last value is the stride in pixels, equal to the width because pixelsOf packs the
        // rows.
        const PictureSurface picture{width, int(rows.size()), pixels.constData(), width};
        QCOMPARE(RegionFromPicture(picture), runs);
    }

    void outline_reads_rows_through_their_stride()
    {
        // Rows longer than the picture (as QImage pads them): the padding is
        // never read as part of the picture.
        const QList<quint32> pixels = pixelsOf({"..##", "#..#"});
        // With width 2 and stride 4, row 0 reads indexes 0 and 1 (".."), and row 1 reads 4 and 5
        // ("#."), leaving one run. Stepping by the width instead would read "##" at index 2 as row
        // 1.
        const PictureSurface picture{2, 2, pixels.constData(), 4};
        QCOMPARE(RegionFromPicture(picture), (QList<QRect>{QRect(0, 1, 1, 1)}));
        QCOMPARE(RegionFromPicture(PictureSurface{}), QList<QRect>{});
    }

    void date_line_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("line");
        QTest::newRow("two-digit year, month and day") << QDate(2026, 12, 17) << QStringLiteral("26年12月17日");
        QTest::newRow("leading zeros") << QDate(2009, 1, 5) << QStringLiteral("09年01月05日");
        QTest::newRow("year 2000") << QDate(2000, 10, 1) << QStringLiteral("00年10月01日");
        QTest::newRow("last day of a century") << QDate(1999, 12, 31) << QStringLiteral("99年12月31日");
    }

    void date_line()
    {
        QFETCH(QDate, day);
        QFETCH(QString, line);
        QCOMPARE(SkinDateLine(day), line);
    }

    void motto_of_each_weekday_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("motto");
        // These seven dates are one week running from Monday to Sunday; the last row takes another
        // year to show that only the weekday matters.
        QTest::newRow("Monday") << QDate(2026, 12, 14) << QStringLiteral("星期一 新一天");
        QTest::newRow("Tuesday") << QDate(2026, 12, 15) << QStringLiteral("星期二 加把劲");
        QTest::newRow("Wednesday") << QDate(2026, 12, 16) << QStringLiteral("星期三 要努力");
        QTest::newRow("Thursday") << QDate(2026, 12, 17) << QStringLiteral("星期四 不放弃");
        QTest::newRow("Friday") << QDate(2026, 12, 18) << QStringLiteral("星期五 勤用功");
        QTest::newRow("Saturday") << QDate(2026, 12, 19) << QStringLiteral("星期六 多操练");
        QTest::newRow("Sunday") << QDate(2026, 12, 20) << QStringLiteral("星期日 听听歌");
        QTest::newRow("Sunday in another year") << QDate(2000, 1, 2) << QStringLiteral("星期日 听听歌");
    }

    void motto_of_each_weekday()
    {
        QFETCH(QDate, day);
        QFETCH(QString, motto);
        QCOMPARE(SkinMotto(day), motto);
        // The blank between the two words is an ordinary space.
        QCOMPARE(motto.count(QLatin1Char(' ')), 1);
    }

    void frame_counter_runs_101_to_196_then_101()
    {
        // Frame 0 means that nothing has been shown yet. The counter never returns to it: the 97th
        // advance goes from 96 to 1.
        SkinFrameCounter counter;
        QCOMPARE(counter.frame(), 0);
        for (int k = 1; k <= 96; ++k) {
            QCOMPARE(counter.advance(), k);
            QCOMPARE(counter.pictureNumber(), 100 + k);
        }
        QCOMPARE(counter.pictureNumber(), 196);
        QCOMPARE(counter.advance(), 1);
        QCOMPARE(counter.pictureNumber(), 101);
    }

    void volume_control_chosen_from_those_on_the_path_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("notExecutable");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{} << QStringList{} << QString() << QStringList{};
        QTest::newRow("kmix only") << QStringList{"kmix"} << QStringList{} << "kmix" << QStringList{};
        // Programs are listed here in the reverse of their preference, so the choice cannot follow
        // from the order in which the files were made.
        QTest::newRow("GNOME before kmix") << QStringList{"kmix", "gnome-control-center"} << QStringList{}
                                           << "gnome-control-center" << QStringList{"sound"};
        QTest::newRow("pavucontrol first") << QStringList{"kmix", "gnome-control-center", "pavucontrol"}
                                           << QStringList{} << "pavucontrol" << QStringList{};
        // pavucontrol would win if it could be run; without the execute right the search must go
        // on to kmix.
        QTest::newRow("a file that is no program is passed over")
            << QStringList{"kmix"} << QStringList{"pavucontrol"} << "kmix" << QStringList{};
    }

    void volume_control_chosen_from_those_on_the_path()
    {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, notExecutable);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        // A new folder for each row keeps programs of earlier rows from being found.
        QTemporaryDir bin;
        for (const QString &name : installed)
            makeProgram(bin.path(), name, true);
        for (const QString &name : notExecutable)
            makeProgram(bin.path(), name, false);
        const QByteArray oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        const std::optional<ProgramStart> start = VolumeControlProgram();
        // PATH is put back before the first check, because a failing check returns at once and
        // would leave the later rows with the wrong path.
        qputenv("PATH", oldPath);
        if (program.isEmpty()) {
            QVERIFY(!start);
            return;
        }
        QVERIFY(start);
        // The result holds the full path of the program found, not its bare name.
        QCOMPARE(start->program, bin.filePath(program));
        QCOMPARE(start->arguments, arguments);
    }

    void download_page_address_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<QUrl>("address");
        const QUrl fallback = DefaultDownloadPageAddress();
        // clang-format off
        QTest::newRow("not set") << QVariant() << fallback;
        QTest::newRow("a web page") << QVariant("https://mirror.example.cn/lindora/") << QUrl("https://mirror.example.cn/lindora/");
        QTest::newRow("plain http") << QVariant("http://intranet.school/lindora") << QUrl("http://intranet.school/lindora");
        QTest::newRow("a local file is no download page") << QVariant("file:///etc/passwd") << fallback;
        QTest::newRow("another scheme") << QVariant("javascript:alert(1)") << fallback;
        // Blanks alone are a stored value, yet must lead to the default like an absent one.
        QTest::newRow("no address at all") << QVariant("  ") << fallback;
        // clang-format on
    }

    void download_page_address()
    {
        QFETCH(QVariant, setting);
        QFETCH(QUrl, address);
        {
            // The inner scope destroys this object, which writes out pending changes, before the
            // address is asked for. The stored value outlives a row, so the row without a setting
            // has to remove the key.
            QSettings settings(QStringLiteral("Lindora"), QStringLiteral("Lindora"));
            if (setting.isValid())
                settings.setValue(QStringLiteral("DownloadPage"), setting);
            else
                settings.remove(QStringLiteral("DownloadPage"));
        }
        QCOMPARE(DownloadPageAddress(), address);
        QVERIFY(DefaultDownloadPageAddress().isValid());
        QCOMPARE(DefaultDownloadPageAddress().scheme(), QStringLiteral("https"));
    }
};

// Makes a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestSkin)
#include "tst_skin.moc"
