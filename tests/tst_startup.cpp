/*
 * Runs Main against throw-away folders and checks what start-up creates, reports and leaves alone,
 * and what closing the window removes. A case usually prepares files and environment variables,
 * takes a set of services, lets Main build the window, reads its fields and closes it. The cases
 * share one module object, one list of recorded speech calls and the process environment, so they
 * clear the list before they look at it and put changed variables back. Several copy what they
 * need out of the window and check it only after that, because a failed check leaves the function
 * at once.
 */
#include "ModalWatch.h"
#include "FakeSpeech.h"
#include "base/CodePage936.h"
#include "shell/Form1.h"
#include "shell/Lindora1.h"
#include "shell/Main.h"
#include "shell/RecorderBinder.h"
#include "base/ProgramFolders.h"
#include "recorder/Repeater.h"
#include "audio/AudioOutput.h"
#include "words/DictionaryBuilder.h"
#include "WindowServices.h"

#include <QtWidgets>
#include <QMessageBox>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The load sequence and shutdown of the main window, in a folder of the test's own.
class TestStartup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // The program and temporary folders are made by initTestCase. The data folder is only named
    // there, so that start-up has to create it.
    QString m_program, m_temp, m_data;
    // Records calls as text instead of speaking. The list keeps growing from one start-up to the
    // next, so a case clears it before the start-up whose calls it checks.
    FakeSpeech m_speech;
    // Shared by all cases and declared before any window that uses it is made. What one start-up
    // stores in it, such as UserName, is still there at the next.
    Lindora11 m_module;

    // Returns a set by value, so a case can change the folders, the logon or the audio output for
    // itself alone. The speech object behind it stays the shared one.
    Lindora1Services services()
    {
        Lindora1Services s = testServices(&m_speech, m_program);
        return s;
    }

    // Gives an empty array for a file that cannot be opened as well as for an empty one. Comparing
    // the result with expected content that is not empty therefore fails in both cases.
    QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_program = m_root.filePath("program");
        m_temp = m_root.filePath("tmp");
        m_data = m_root.filePath("data");
        QVERIFY(QDir().mkpath(m_program) && QDir().mkpath(m_temp));
        // On Unix, Qt takes the temporary folder from TMPDIR. m_root was made before this line and
        // lies in the system's own folder, while each QTemporaryDir made in a later case lands
        // below m_temp.
        qputenv("TMPDIR", m_temp.toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_data.toLocal8Bit());
        QCoreApplication::setApplicationName(QStringLiteral("Lindora"));
    }

    void first_start_makes_folders_fields_and_template()
    {
        m_speech.calls.clear();
        auto window = Main(m_module, services());
        QVERIFY(QFileInfo(m_program + "/Music").isDir());
        QVERIFY(QFileInfo(m_program + "/Textfile").isDir());
        // The path is cleaned before comparing, so a doubled or trailing slash in the test's own
        // path makes no difference.
        QCOMPARE(window->fields().Text11, QDir::cleanPath(m_temp));
        QVERIFY(window->fields().Text4.startsWith(QDir::cleanPath(m_data)));
        QVERIFY(QFileInfo(window->fields().Text4).isDir());
        QCOMPARE(m_module.UserName, QStringLiteral("learner"));
        QCOMPARE(window->windowTitle(), Lindora11::startupCaption());
        QVERIFY(window->isMaximized());
        // isVisible is true only when the parents are shown too, so this also proves that Main has
        // already shown the window.
        QVERIFY(window->findChild<QLabel *>("Image3")->isVisible());
        QCOMPARE(window->findChild<QPlainTextEdit *>("RichTextBox1")->font().family(), QStringLiteral("Arial"));
        QCOMPARE(window->findChild<QPlainTextEdit *>("RichTextBox1")->font().pointSizeF(), 16.0);

        // The speech settings and the greeting close the sequence, in this order.
        QCOMPARE(m_speech.calls, QStringList({"SetSpeed(150)", "SetParameter56(220)",
                                              "Speak(Thanks for your Choosing Lindora)"}));
        QCOMPARE(window->timer(3)->interval(), 400);
        QVERIFY(window->timer(3)->isActive());
        QVERIFY(window->timer(7)->isActive());
        QCOMPARE(window->timer(7)->interval(), 70);
        for (int n : {4, 5, 6, 8, 9})
            QVERIFY2(!window->timer(n)->isActive(), qPrintable(QString::number(n)));

        // The recording template, in this copy's own private folder.
        const QString own = window->recorder().repeater().templatePath();
        // The slash at the end makes sure the file lies inside that folder, not in a neighbour
        // whose name merely begins the same way.
        QVERIFY2(own.startsWith(ProgramFolders::recordingFolderIn(m_temp) + "/"), qPrintable(own));
        const QByteArray wave = readFile(own);
        // Checked on its own first, so that a wrong length is reported as a number before the
        // bytes are compared.
        QCOMPARE(wave.size(), 59144);
        QCOMPARE(wave, demoWaveBytes());
        window->close();
    }

    void template_format()
    {
        const QByteArray w = demoWaveBytes();
        // Both readers take a plain byte position and may be used at any offset. Some fields, such
        // as those at 42, 46 and 54, do not lie on a multiple of four.
        auto u32 = [&](int at) { return qFromLittleEndian<quint32>(w.constData() + at); };
        auto u16 = [&](int at) { return qFromLittleEndian<quint16>(w.constData() + at); };
        QCOMPARE(w.size(), 59144);
        QCOMPARE(w.left(4), QByteArray("RIFF"));
        // A RIFF size leaves out its own first 8 bytes: 8 + 59134 = 59142, which is also where the
        // samples end (58 + 59084). The file is 59144 bytes long, so its last two lie outside the
        // RIFF chunk.
        QCOMPARE(u32(4), 59134u);
        QCOMPARE(w.mid(8, 8), QByteArray("WAVEfmt "));
        // A format block of 18 bytes instead of 16, because of the extension size at its end. It
        // starts at 20, so the next chunk begins at 38 and not at 36.
        QCOMPARE(u32(16), 18u);
        QCOMPARE(u16(20), 1);      // PCM
        QCOMPARE(u16(22), 1);      // mono
        QCOMPARE(u32(24), 22050u);
        // Bytes per second: 22050 samples of 2 bytes each, in one channel.
        QCOMPARE(u32(28), 44100u);
        QCOMPARE(u16(32), 2);
        QCOMPARE(u16(34), 16);
        QCOMPARE(u16(36), 0);      // extension size
        QCOMPARE(w.mid(38, 4), QByteArray("fact"));
        QCOMPARE(u32(42), 4u);
        // The number of samples, which has to agree with the data size below: 29542 x 2 = 59084
        // bytes, or about 1.34 seconds.
        QCOMPARE(u32(46), 29542u);
        QCOMPARE(w.mid(50, 4), QByteArray("data"));
        QCOMPARE(u32(54), 59084u);
        // Steps through the samples two bytes at a time. The last one is read at 59140, just
        // before the two closing bytes.
        for (int i = 58; i < 58 + 59084; i += 2) {
            const qint16 s = qFromLittleEndian<qint16>(w.constData() + i);
            // A narrow band next to the 16-bit range of -32768 to 32767, so the template is very
            // quiet.
            QVERIFY(s >= -443 && s <= 150);
        }
        // The two bytes beyond the data chunk, which the loop above does not reach.
        QCOMPARE(w.right(2), QByteArray(2, '\0'));
    }

    void later_start_keeps_folders_and_what_is_not_its_own()
    {
        // Something of the learner's in the folders, and a recording file of
        // the shared name in the temporary folder, which is not this copy's.
        QFile mine(m_program + "/Music/mine.wav");
        // Opening a file makes no folders, so Music has to be there already, as the first start-up
        // left it.
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("keep me");
        mine.close();
        QFile wave(m_temp + "/domo.wav");
        QVERIFY(wave.open(QIODevice::WriteOnly));
        // Longer than the 59144 bytes of the template and of different content, so overwriting,
        // shortening or deleting the file would all be noticed below.
        wave.write(QByteArray(80000, 'x'));
        wave.close();

        auto window = Main(m_module, services());
        QCOMPARE(readFile(m_program + "/Music/mine.wav"), QByteArray("keep me"));
        QCOMPARE(readFile(m_temp + "/domo.wav"), QByteArray(80000, 'x'));
        QCOMPARE(readFile(window->recorder().repeater().templatePath()), demoWaveBytes());
        window->close();
    }

    void unwritable_places_are_skipped()
    {
        // A file where the Music folder should be, and a template path that is a folder.
        QTemporaryDir other;
        QFile blocker(other.filePath("Music"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QByteArray oldTmp = qgetenv("TMPDIR");
        // mkpath makes domo.wav itself a folder, so no file of that name can be written in this
        // temporary folder.
        QVERIFY(QDir().mkpath(other.filePath("tmp/domo.wav")));
        qputenv("TMPDIR", other.filePath("tmp").toLocal8Bit());
        // Taken after TMPDIR was changed, so whatever looks the temporary folder up from here on
        // finds the blocked one.
        Lindora1Services s = services();
        s.folders.programDir = other.path();
        m_speech.calls.clear();
        auto window = Main(m_module, s);
        // Put back straight after Main, before the first check that could leave the function.
        qputenv("TMPDIR", oldTmp);
        // The file in the way is neither removed nor replaced, and failing on Music does not keep
        // Textfile, checked next, from being made.
        QVERIFY(QFileInfo(other.filePath("Music")).isFile());
        QVERIFY(QFileInfo(other.filePath("Textfile")).isDir());
        // The sequence went on to its end.
        QVERIFY(m_speech.calls.contains("Speak(Thanks for your Choosing Lindora)"));
        window->close();
    }

    void not_logged_on_is_shown_once_and_start_up_goes_on()
    {
        Lindora1Services s = services();
        // An empty optional stands for a user who is not logged on. UserName is set to a known
        // value next, to show that start-up then leaves it alone.
        s.logonUserName = [] { return std::optional<QString>(); };
        m_module.UserName = QStringLiteral("before");
        QString caption, text;
        int boxes = 0;
        ExpectMessageBoxes expecting;
        QTimer watcher;
        // The message box blocks Main in an event loop of its own, so only a timer started
        // beforehand can reach it. On each tick it looks for an open box, notes its texts and
        // presses OK; without that click Main would not return. The lambda changes locals by
        // reference, which is sound because the timer is declared after them and destroyed first.
        connect(&watcher, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++boxes;
                caption = box->windowTitle();
                text = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        watcher.start(20);
        m_speech.calls.clear();
        auto window = Main(m_module, s);
        watcher.stop();
        QCOMPARE(boxes, 1);
        QCOMPARE(text, QStringLiteral("Not logged on"));
        QCOMPARE(caption, Lindora1::programTitle());
        QCOMPARE(m_module.UserName, QStringLiteral("before"));
        QVERIFY(m_speech.calls.contains("Speak(Thanks for your Choosing Lindora)"));
        window->close();
    }

    void shutdown_removes_only_own_tmp_files()
    {
        // It has the same ending and the same folder as the program's own file, so clearing up by
        // the pattern *.tmp would wrongly take it along.
        QFile foreign(m_temp + "/someone-else.tmp");
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.close();
        QString own, wave;
        {
            auto window = Main(m_module, services());
            // Asks the window for a temporary file in its own temporary folder. The paths are
            // copied out because they are checked after the window is gone.
            own = window->ownTempFiles().create(window->fields().Text11);
            wave = window->recorder().repeater().templatePath();
            QVERIFY(!own.isEmpty());
            QVERIFY(own.endsWith(".tmp"));
            QVERIFY(QFile::exists(own));
            // The block closes the window and then destroys it, so the checks below see the folder
            // after both steps of the shutdown.
            window->close();
        }
        QVERIFY(!QFile::exists(own));
        QVERIFY(QFile::exists(m_temp + "/someone-else.tmp"));
        // Nothing was recorded: this copy's recording folder goes too.
        QVERIFY(!wave.isEmpty());
        QVERIFY(!QFile::exists(wave));
    }

    void controls_at_design_places()
    {
        // Constructed directly, without Main, so the controls are seen as the constructor leaves
        // them and not as the start-up sequence does.
        Lindora1 window(m_module, services());
        struct Place { const char *name; QRect rect; };
        for (const Place &p : {Place{"ProgressBar1", QRect(16, 24, 177, 13)}, Place{"Command5", QRect(16, 48, 49, 24)},
                               Place{"Command1", QRect(144, 168, 49, 25)}, Place{"HScroll1", QRect(32, 240, 153, 13)},
                               Place{"Frame1", QRect(8, 272, 201, 201)}}) {
            auto *w = window.findChild<QWidget *>(p.name);
            QVERIFY2(w, p.name);
            // geometry() is relative to the parent widget, so the place of a control inside a
            // frame counts from that frame's corner.
            QCOMPARE(w->geometry(), p.rect);
        }
        struct Caption { const char *name; const char *text; };
        for (const Caption &c : {Caption{"Command1", "朗读"}, Caption{"Command2", "重复读"}, Caption{"Command4", "停止"},
                                 Caption{"Command6", "清屏"}, Caption{"Command8", "英译中"}, Caption{"Command5", "打开"},
                                 Caption{"Command3", "保存"}})
            QCOMPARE(window.findChild<QPushButton *>(c.name)->text(), QString::fromUtf8(c.text));
        QVERIFY(window.findChild<QRadioButton *>("Option4")->isChecked());
        QVERIFY(window.findChild<QRadioButton *>("Option2")->isChecked());
        // The window is not shown here, so isVisible() would be false for any control. isVisibleTo
        // tells whether the control itself is hidden; Image3 is hidden here, yet visible after a
        // full start-up.
        QVERIFY(!window.findChild<QWidget *>("Label7")->isVisibleTo(&window));
        QVERIFY(!window.findChild<QWidget *>("Image3")->isVisibleTo(&window));
        // Object names are looked up exactly as spelled in the window, and so is ButtonColo below.
        auto *menu = window.findChild<QMenu *>("cotrol");
        QVERIFY(menu);
        QStringList items;
        for (QAction *a : window.findChild<QMenu *>("ButtonColo")->actions())
            items << a->objectName() + "=" + a->text();
        QCOMPARE(items, QStringList({"type1=标准按钮", "type2=按钮 2", "type3=按钮 3", "type4=按钮 4", "type5=按钮 5"}));
    }

    void glossary_is_placed_and_split_once()
    {
        QTemporaryDir root;
        const QString program = root.filePath("program");
        QDir().mkpath(program);
        QFile master(program + "/tarnel.dat");
        QVERIFY(master.open(QIODevice::WriteOnly));
        // Stored in code page 936 with CRLF line ends. The master has one word for B and one for
        // Z, which lets the case look at two different letter files.
        master.write(CodePage936::encode(QStringLiteral("\"boat\",\"船；舟\"\r\n\"zoo\",\"动物园\"\r\n")));
        master.close();
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", root.filePath("data").toLocal8Bit());
        Lindora1Services s = services();
        s.folders.programDir = program;
        {
            auto window = Main(m_module, s);
            const QString text4 = window->fields().Text4;
            QVERIFY(QFile::exists(text4 + "/tarnel.dat"));
            // The split files lie in a folder named after the master, one for each initial: "zoo"
            // belongs to Z.dat and "boat" to B.dat.
            QVERIFY(QFile::exists(text4 + "/tarnel/Z.dat"));
            window->glossary().GlossaryWord = QStringLiteral("boat");
            window->glossary().c2e();
            // The lookup gives the first meaning with its separator, not the whole entry 船；舟.
            QCOMPARE(window->glossary().GlossaryMeaning, QStringLiteral("船；"));
            // The dictionary is expected beside the program, unlike the glossary, which is copied
            // to the learner's data folder.
            QCOMPARE(window->EcBridge1().dataFile(), program + "/ecb.dat");
            // The progress window may have been shown during the split, but it must not stay on
            // the screen after start-up.
            for (QWidget *w : QApplication::topLevelWidgets())
                QVERIFY(w->objectName() != "Form1" || !w->isVisible());
            window->close();
        }
        {
            // A later start leaves the letter files as they are.
            auto window = Main(m_module, s);
            QFile b(window->fields().Text4 + "/tarnel/B.dat");
            QVERIFY(b.open(QIODevice::ReadOnly));
            // The exact bytes are compared: a second split that added to the file would leave the
            // line for "boat" in it twice.
            QCOMPARE(b.readAll(), CodePage936::encode(QStringLiteral("\"boat\",\"船；舟\"\r\n")));
            window->close();
        }
        qputenv("XDG_DATA_HOME", oldData);
    }

    // Without a home of the learner's there is no data folder: start-up runs
    // to its end without one and makes no folder anywhere else.
    void no_usable_home_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<bool>("homeSet");
        // This row and the next carry the same empty text; only homeSet tells a variable that is
        // not set from one set to nothing.
        QTest::newRow("HOME unset") << QString() << false;
        QTest::newRow("HOME empty") << QString() << true;
        QTest::newRow("HOME names a missing folder") << QStringLiteral("missing/home") << true;
        QTest::newRow("HOME is the root folder") << QStringLiteral("/") << true;
    }
    void no_usable_home()
    {
        QFETCH(QString, home);
        QFETCH(bool, homeSet);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // A relative name is put below the case's own folder, so "missing/home" becomes a path
        // known not to exist and can be looked for afterwards. The root folder and the empty text
        // are used as they are.
        const QString homePath = home.startsWith(u'/') || home.isEmpty() ? home : root.filePath(home);
        const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
        // qgetenv gives an empty array both for an unset and for an empty variable, so whether
        // HOME was there has to be remembered separately.
        const bool hadHome = qEnvironmentVariableIsSet("HOME");
        qunsetenv("XDG_DATA_HOME");
        if (homeSet)
            qputenv("HOME", homePath.toLocal8Bit());
        else
            qunsetenv("HOME");
        m_speech.calls.clear();
        auto window = Main(m_module, services());
        const QString text4 = window->fields().Text4;
        const QString notice = window->readArea().text();
        window->glossary().GlossaryWord = QStringLiteral("boat");
        window->glossary().c2e();
        const QString meaning = window->glossary().GlossaryMeaning;
        window->close();
        // The window is destroyed while the changed variables still hold, so its shutdown runs
        // under the same conditions as its start. After that the environment is put back, and only
        // then do the checks begin.
        window.reset();
        if (hadHome)
            qputenv("HOME", oldHome);
        else
            qunsetenv("HOME");
        qputenv("XDG_DATA_HOME", oldData);

        QCOMPARE(text4, QString());
        QVERIFY2(notice.contains(QStringLiteral("no home folder")), qPrintable(notice));
        // With no glossary files to search, the lookup gives the word back unchanged.
        QCOMPARE(meaning, QStringLiteral("boat"));
        QVERIFY(m_speech.calls.contains("Speak(Thanks for your Choosing Lindora)"));
        QVERIFY(!QFileInfo::exists(root.filePath("missing")));
        // Hidden entries are listed too, so not even a dot folder may have been made here.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void data_home_named_without_home()
    {
        QTemporaryDir root;
        const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
        const bool hadHome = qEnvironmentVariableIsSet("HOME");
        qunsetenv("HOME");
        qputenv("XDG_DATA_HOME", root.filePath("data").toLocal8Bit());
        auto window = Main(m_module, services());
        const QString text4 = window->fields().Text4;
        window->close();
        window.reset();
        // No other branch is needed: if HOME was not set before, it is still unset from above.
        if (hadHome)
            qputenv("HOME", oldHome);
        qputenv("XDG_DATA_HOME", oldData);
        // A named data home is enough on its own, and the program's folder is made inside it
        // although HOME is missing.
        QCOMPARE(text4, root.filePath("data/Lindora"));
        QVERIFY(QFileInfo(text4).isDir());
    }

    // Missing or broken data is told once, in the read area, and start-up
    // goes on to its greeting. The real dictionary builder, glossary split and
    // sound system are used; each row breaks one thing.
    void missing_data_is_told_once_data()
    {
        // The first three columns say in what state each part is set up. The last lists the
        // phrases the notice must contain; phrases not listed must be absent.
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<QString>("glossary");
        QTest::addColumn<QString>("audioDriver");
        QTest::addColumn<QStringList>("told");
        // clang-format off
        QTest::newRow("nothing missing") << "good" << "good" << "dummy" << QStringList{};
        QTest::newRow("dictionary missing") << "missing" << "good" << "dummy" << QStringList{"dictionary missing"};
        QTest::newRow("dictionary empty") << "empty" << "good" << "dummy" << QStringList{"dictionary missing"};
        QTest::newRow("dictionary cut short") << "short" << "good" << "dummy" << QStringList{"dictionary missing"};
        QTest::newRow("dictionary is a folder") << "folder" << "good" << "dummy" << QStringList{"dictionary missing"};
        QTest::newRow("glossary master missing") << "good" << "missing" << "dummy"
                                                 << QStringList{"glossary unreadable"};
        // A folder takes the place of one letter file, M.dat. The master has no word in M, so the
        // row also shows that a letter without words still counts when its file cannot be written.
        QTest::newRow("a letter file cannot be written") << "good" << "blocked" << "dummy"
                                                         << QStringList{"glossary unreadable"};
        QTest::newRow("no sound device") << "good" << "good" << "no-such-driver" << QStringList{"no sound device"};
        QTest::newRow("everything missing") << "missing" << "missing" << "no-such-driver"
                                            << QStringList{"dictionary missing", "glossary unreadable", "no sound device"};
        // clang-format on
    }
    void missing_data_is_told_once()
    {
        QFETCH(QString, dictionary);
        QFETCH(QString, glossary);
        QFETCH(QString, audioDriver);
        QFETCH(QStringList, told);
        QTemporaryDir root;
        const QString program = root.filePath("program");
        QDir().mkpath(program);
        const QString ecb = program + "/ecb.dat";
        // The other states start from a dictionary that was really built. The 5 is the count
        // buildDictionary returns for the small sample list.
        if (dictionary != "missing" && dictionary != "folder")
            QCOMPARE(buildDictionary(LINDORA_TEST_DATA "/ecdict-mini.csv", ecb), qint64(5));
        if (dictionary == "empty" || dictionary == "short") {
            QFile f(ecb);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // "short" loses just the last byte, so a file that is nearly whole must still be told
            // apart from a good one.
            QVERIFY(f.resize(dictionary == "empty" ? 0 : f.size() - 1));
        } else if (dictionary == "folder") {
            QVERIFY(QDir().mkpath(ecb));
        }
        if (glossary != "missing") {
            // The block closes the file at its end, so the text is on the disk before start-up
            // reads it.
            QFile master(program + "/tarnel.dat");
            QVERIFY(master.open(QIODevice::WriteOnly));
            master.write(CodePage936::encode(QStringLiteral("\"boat\",\"船；舟\"\r\n\"zoo\",\"动物园\"\r\n")));
        }
        if (glossary == "blocked")
            QVERIFY(QDir().mkpath(root.filePath("data/Lindora/tarnel/M.dat")));

        const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldDriver = qgetenv("SDL_AUDIODRIVER");
        qputenv("XDG_DATA_HOME", root.filePath("data").toLocal8Bit());
        // Set before the AudioOutput is made below, so that the row's driver is the one SDL finds
        // when the sound system starts.
        qputenv("SDL_AUDIODRIVER", audioDriver.toLocal8Bit());
        QString readArea;
        {
            // Declared before the window, so the window goes first and its pointer to the output
            // stays valid to the end. The whole block ends before the driver name is put back.
            AudioOutput audio;
            Lindora1Services s = services();
            s.folders.programDir = program;
            s.audio = &audio;
            m_speech.calls.clear();
            auto window = Main(m_module, s);
            readArea = window->readArea().text();
            QVERIFY(m_speech.calls.contains("Speak(Thanks for your Choosing Lindora)"));
            window->close();
        }
        qputenv("XDG_DATA_HOME", oldData);
        qputenv("SDL_AUDIODRIVER", oldDriver);

        // Works in both directions: a phrase must be there if the row lists it and must not be
        // there otherwise.
        for (const QString gloss : {"dictionary missing", "glossary unreadable", "no sound device"})
            QVERIFY2(readArea.contains(gloss) == told.contains(gloss), qPrintable(gloss + u':' + readArea));
        if (told.isEmpty()) {
            QCOMPARE(readArea, QString());
        } else {
            QVERIFY(readArea.startsWith(QStringLiteral("提示（Notice）：")));
            // The heading appears once however many parts are missing, so several problems share
            // one notice.
            QCOMPARE(readArea.count(QStringLiteral("提示")), 1);
            // How to restore the data files: the set-up, run again.
            const bool data = told.contains("dictionary missing") || told.contains("glossary unreadable");
            // The advice to run the set-up again goes only with missing data files. A missing
            // sound device alone must not bring it up, as the data is then complete.
            QCOMPARE(readArea.contains(QStringLiteral("bash setup.sh run")), data);
        }
    }

    // An installed program: nothing beside it, its data in ../share/lindora.
    // The learner's Music and Textfile are made in the per-user data folder,
    // nothing is written below the prefix; without a home the learner is told
    // once that recordings and documents have no folder, and it keeps running.
    void installed_layout_data()
    {
        QTest::addColumn<bool>("dataHome");
        QTest::newRow("data home") << true;
        QTest::newRow("no usable home") << false;
    }
    void installed_layout()
    {
        QFETCH(bool, dataHome);
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.filePath("usr/bin")));
        QVERIFY(QDir().mkpath(root.filePath("usr/share/lindora")));
        QCOMPARE(buildDictionary(LINDORA_TEST_DATA "/ecdict-mini.csv", root.filePath("usr/share/lindora/ecb.dat")),
                 qint64(5));
        {
            QFile master(root.filePath("usr/share/lindora/tarnel.dat"));
            QVERIFY(master.open(QIODevice::WriteOnly));
            master.write(CodePage936::encode(QStringLiteral("\"boat\",\"船；舟\"\r\n")));
        }
        const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME");
        qunsetenv("HOME");
        // HOME is gone in both rows; the first still names a data home, the second leaves the
        // learner without any folder.
        if (dataHome)
            qputenv("XDG_DATA_HOME", root.filePath("data").toLocal8Bit());
        else
            qunsetenv("XDG_DATA_HOME");
        Lindora1Services s = services();
        // The folders are worked out from the place of the program alone, here usr/bin with
        // nothing beside it, instead of being given by the test.
        s.folders = ProgramFolders::locate(root.filePath("usr/bin"));
        auto window = Main(m_module, s);
        const QString notice = window->readArea().text();
        window->glossary().GlossaryWord = QStringLiteral("boat");
        window->glossary().c2e();
        const QString meaning = window->glossary().GlossaryMeaning;
        window->close();
        window.reset();
        qputenv("HOME", oldHome);
        qputenv("XDG_DATA_HOME", oldData);

        QCOMPARE(s.folders.layout, ProgramFolders::Layout::Installed);
        // Looked at after the window has closed, so files written during start-up or shutdown
        // would both be found.
        QCOMPARE(QDir(root.filePath("usr/bin")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        // Exactly the two files the test put there, in QDir's default order by name: no copy,
        // split file or folder was added.
        QCOMPARE(QDir(root.filePath("usr/share/lindora")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 (QStringList{"ecb.dat", "tarnel.dat"}));
        if (dataHome) {
            QVERIFY(QFileInfo(root.filePath("data/Lindora/Music")).isDir());
            QVERIFY(QFileInfo(root.filePath("data/Lindora/Textfile")).isDir());
            QVERIFY2(meaning.startsWith(QStringLiteral("船")), qPrintable(meaning));
            QCOMPARE(notice, QString());

            // A newer version installed over this one ships a newer glossary:
            // the next start uses it, the learner's folders stay.
            QVERIFY(QFile::remove(root.filePath("usr/share/lindora/tarnel.dat")));
            QFile master(root.filePath("usr/share/lindora/tarnel.dat"));
            QVERIFY(master.open(QIODevice::WriteOnly));
            master.write(CodePage936::encode(QStringLiteral("\"boat\",\"小船\"\r\n")));
            // Closed explicitly because Main runs in this same block; text still held in the
            // buffer would be missing from the file it reads.
            master.close();
            // The variable was put back above, so it is set again for this second start-up to find
            // the same data folder.
            qputenv("XDG_DATA_HOME", root.filePath("data").toLocal8Bit());
            auto upgraded = Main(m_module, s);
            upgraded->glossary().GlossaryWord = QStringLiteral("boat");
            upgraded->glossary().c2e();
            const QString newMeaning = upgraded->glossary().GlossaryMeaning;
            upgraded->close();
            upgraded.reset();
            qputenv("XDG_DATA_HOME", oldData);
            QCOMPARE(newMeaning, QStringLiteral("小船"));
            QVERIFY(QFileInfo(root.filePath("data/Lindora/Music")).isDir());
        } else {
            QVERIFY2(notice.contains(QStringLiteral("录音和文档没有默认文件夹")), qPrintable(notice));
            QCOMPARE(notice.count(QStringLiteral("提示")), 1);
            // With no data home named, a folder here would mean that the program had chosen a
            // place for itself.
            QVERIFY(!QFileInfo::exists(root.filePath("data")));
        }
    }

    void progress_window()
    {
        Form1 form;
        QCOMPARE(form.ProgressBar1()->minimum(), 1);
        QCOMPARE(form.ProgressBar1()->maximum(), 27);
        QCOMPARE(form.ProgressBar1()->value(), 1);
        // The bar starts at 1, not 0, so 26 steps bring it exactly to its maximum of 27.
        for (int i = 0; i < 26; ++i)
            form.advance();
        QCOMPARE(form.ProgressBar1()->value(), 27);
        QCOMPARE(form.size(), QSize(346, 76));
        QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    }
};

// The windows need a QApplication, which this macro makes. The moc file is included below because
// a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
