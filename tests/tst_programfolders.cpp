/*
 * Checks which folders and files ProgramFolders gives for a program folder and an environment.
 * initTestCase builds one shared tree of folders and empty files, the rows of places_data name
 * paths in it with "@", and places() expands them, calls locate() and compares the whole set of
 * resulting paths. The last test leaves that tree alone: it makes its own root, changes HOME and
 * XDG_DATA_HOME of the test process itself and looks at what createWorkFolders() really puts on
 * disk.
 */
#include "base/Lindora11.h"
#include "base/ProgramFolders.h"

#include <QtTest>

#include <unistd.h>

// Where each file and folder is, for the two layouts and the environments a
// learner's session can have. "@" in a path stands for the fixture's root:
//   @/build            a build folder: the program with ecb.dat, tarnel.dat and Lindora.html
//   @/portable         a copied folder holding the program and only its help page
//   @/usr/bin          an installed program, no data beside it
//   @/usr/share/lindora its data
//   @/home             the learner's home
class TestProgramFolders : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;

    // Works on a copy because QString::replace changes the string in place. A path without "@"
    // comes back unchanged, so "/", "xdg" and the empty string reach locate() exactly as the row
    // gives them.
    QString at(const QString &path) const
    {
        QString p = path;
        return p.replace(u'@', m_root.path());
    }

private slots:
    // Qt Test runs this once before the first test and runs none of the tests if it fails. The
    // folders "@/nobody" and "@/xdg" are not made here: the rows rely on a missing home being
    // refused and a missing data home being accepted.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        for (const char *dir : {"build", "portable", "usr/bin", "usr/share/lindora", "home"})
            QVERIFY(QDir().mkpath(m_root.filePath(dir)));
        for (const char *file :
             {"build/ecb.dat", "build/tarnel.dat", "build/Lindora.html", "portable/Lindora.html",
              "usr/share/lindora/ecb.dat", "usr/share/lindora/tarnel.dat", "usr/share/lindora/Lindora.html"}) {
            // Opening for writing is enough to create the file, and it stays empty, so the rows
            // depend on which files exist and not on what they hold. QFile closes it at the end of
            // each pass.
            QFile f(m_root.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    void places_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<bool>("testMode");
        // Selects the expected layout in places(): true stands for Installed, false for
        // BesideProgram.
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("data"); // ecb.dat, tarnel.dat and Lindora.html are here
        QTest::addColumn<QString>("userData"); // the per-user data folder
        // Empty means there is no place for work folders, and then both musicDir() and
        // textfileDir() must be empty too.
        QTest::addColumn<QString>("work"); // Music and Textfile are here

        // clang-format off
        QTest::newRow("build folder") << "@/build" << "@/home" << "" << false
                                      << false << "@/build" << "@/home/.local/share/Lindora" << "@/build";
        // The data home wins over the home for the per-user folder, but in this layout Music and
        // Textfile stay beside the program.
        QTest::newRow("build folder, data home named")
            << "@/build" << "@/home" << "@/xdg" << false << false << "@/build" << "@/xdg/Lindora" << "@/build";
        // Without a home only the per-user folder is lost; the work folders do not depend on it
        // here.
        QTest::newRow("build folder, no home")
            << "@/build" << "" << "" << false << false << "@/build" << "" << "@/build";
        QTest::newRow("portable folder with only the help page")
            << "@/portable" << "@/home" << "" << false << false << "@/portable" << "@/home/.local/share/Lindora"
            << "@/portable";
        // In the installed layout the work folders lie in the per-user folder, so the last two
        // columns are equal in each installed row.
        QTest::newRow("installed") << "@/usr/bin" << "@/home" << "" << false << true << "@/usr/share/lindora"
                                   << "@/home/.local/share/Lindora" << "@/home/.local/share/Lindora";
        // The paths are compared as strings, so a slash kept from "@/home/" would show up as
        // "//.local" and fail the row.
        QTest::newRow("installed, trailing slash on the home")
            << "@/usr/bin/" << "@/home/" << "" << false << true << "@/usr/share/lindora"
            << "@/home/.local/share/Lindora" << "@/home/.local/share/Lindora";
        QTest::newRow("installed, data home named") << "@/usr/bin" << "@/home" << "@/xdg" << false << true
                                                    << "@/usr/share/lindora" << "@/xdg/Lindora" << "@/xdg/Lindora";
        // A data home that is not usable is treated as if it were not set, and the folder is again
        // derived from the home.
        QTest::newRow("installed, relative data home is ignored")
            << "@/usr/bin" << "@/home" << "xdg" << false << true << "@/usr/share/lindora"
            << "@/home/.local/share/Lindora" << "@/home/.local/share/Lindora";
        QTest::newRow("installed, data home is the root: ignored")
            << "@/usr/bin" << "@/home" << "/" << false << true << "@/usr/share/lindora"
            << "@/home/.local/share/Lindora" << "@/home/.local/share/Lindora";
        QTest::newRow("installed, no home") << "@/usr/bin" << "" << "" << false << true << "@/usr/share/lindora"
                                            << "" << "";
        // With neither variable usable there is nothing to fall back on, and both the per-user and
        // the work folder come out empty.
        QTest::newRow("installed, no home, relative data home")
            << "@/usr/bin" << "" << "xdg" << false << true << "@/usr/share/lindora" << "" << "";
        QTest::newRow("installed, home missing") << "@/usr/bin" << "@/nobody" << "" << false << true
                                                 << "@/usr/share/lindora" << "" << "";
        QTest::newRow("installed, home is the root") << "@/usr/bin" << "/" << "" << false << true
                                                     << "@/usr/share/lindora" << "" << "";
        QTest::newRow("installed, relative home") << "@/usr/bin" << "home" << "" << false << true
                                                  << "@/usr/share/lindora" << "" << "";
        // A usable data home is enough by itself; the home is not needed.
        QTest::newRow("installed, no home but a data home")
            << "@/usr/bin" << "" << "@/xdg" << false << true << "@/usr/share/lindora" << "@/xdg/Lindora"
            << "@/xdg/Lindora";
        // Test mode passes over the data home "@/xdg" and goes to .qttest under the home, the
        // folder QStandardPaths uses in its own test mode.
        QTest::newRow("installed, test mode") << "@/usr/bin" << "@/home" << "@/xdg" << true << true
                                              << "@/usr/share/lindora" << "@/home/.qttest/share/Lindora"
                                              << "@/home/.qttest/share/Lindora";
        // clang-format on
    }
    void places()
    {
        QFETCH(QString, program);
        QFETCH(QString, home);
        QFETCH(QString, xdgDataHome);
        QFETCH(bool, testMode);
        QFETCH(bool, installed);
        QFETCH(QString, data);
        QFETCH(QString, userData);
        QFETCH(QString, work);

        ProgramFolders::Environment env;
        env.home = at(home);
        env.xdgDataHome = at(xdgDataHome);
        // Given with a trailing slash on purpose of the comparison below, which expects "@/tmp"
        // without it.
        env.tempDir = at("@/tmp/");
        env.testMode = testMode;
        const ProgramFolders folders = ProgramFolders::locate(at(program), env);

        QCOMPARE(folders.layout, installed ? ProgramFolders::Layout::Installed : ProgramFolders::Layout::BesideProgram);
        QCOMPARE(folders.dictionaryFile(), at(data) + "/ecb.dat");
        QCOMPARE(folders.glossarySource(), at(data) + "/tarnel.dat");
        QCOMPARE(folders.helpPage(), at(data) + "/Lindora.html");
        QCOMPARE(folders.userDataDir(), at(userData));
        // Without the test for empty, a row with no work folder would expect "/Music", a folder at
        // the root of the file system.
        QCOMPARE(folders.musicDir(), work.isEmpty() ? QString() : at(work) + "/Music");
        QCOMPARE(folders.textfileDir(), work.isEmpty() ? QString() : at(work) + "/Textfile");
        QCOMPARE(folders.tempDir(), at("@/tmp"));
        // The user's number is part of the name, so two users sharing one temporary folder get
        // different recording folders.
        QCOMPARE(folders.recordingFolder(), at("@/tmp/lindora-") + QString::number(::getuid()));
    }

    // Without a temporary folder there is no private folder: never one at
    // the root of the file system.
    void no_recording_folder_without_a_temporary_folder()
    {
        QCOMPARE(ProgramFolders::recordingFolderIn(QString()), QString());
    }

    // The program's folder, found before there is an application object, is
    // the one the application object gives.
    void running_program_folder()
    {
        QCOMPARE(ProgramFolders::runningProgramDir(), QCoreApplication::applicationDirPath());
    }

    // The installed program makes the learner's folders in the per-user data
    // folder and nothing beside itself or in its data folder.
    void installed_program_writes_only_into_the_learners_folder()
    {
        // A root of its own is needed because the shared tree has files in usr/share/lindora, and
        // this test ends by requiring that folder to be empty.
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.filePath("usr/bin")));
        QVERIFY(QDir().mkpath(root.filePath("usr/share/lindora")));
        QVERIFY(QDir().mkpath(root.filePath("home")));
        const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", root.filePath("home").toLocal8Bit());
        qunsetenv("XDG_DATA_HOME");
        const ProgramFolders folders = ProgramFolders::locate(root.filePath("usr/bin"));
        QCOMPARE(folders.fontsDir(), root.filePath("usr/share/lindora/fonts"));
        // Has to be read while HOME still names the folder under root, since the environment is
        // put back before the result is compared.
        const std::optional<QString> userData = SystemDirectory();
        qputenv("HOME", oldHome);
        qputenv("XDG_DATA_HOME", oldData);
        QVERIFY(userData);
        QCOMPARE(*userData, folders.userDataDir());
        // HOME already has its old value here, so the folders can only appear under root if the
        // paths found by locate() are used.
        folders.createWorkFolders();
        QVERIFY(QFileInfo(root.filePath("home/.local/share/Lindora/Music")).isDir());
        QVERIFY(QFileInfo(root.filePath("home/.local/share/Lindora/Textfile")).isDir());
        QCOMPARE(QDir(root.filePath("usr/bin")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QCOMPARE(QDir(root.filePath("usr/share/lindora")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }
};

// Creates a QCoreApplication without a GUI, which applicationDirPath() in running_program_folder
// needs.
QTEST_GUILESS_MAIN(TestProgramFolders)
#include "tst_programfolders.moc"
