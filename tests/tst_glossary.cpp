#include "base/CodePage936.h"
#include "shell/Form1.h"
#include "words/Glossary.h"

#include <QApplication>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {
// A second program splitting a folder: the test binary started again with
// "--split FOLDER [LETTER]". It waits until FOLDER/go exists, so that two of
// them start splitting together, and with a LETTER it is killed when it comes
// to that letter file, as a program killed in the middle of its first start.
int splitAsAnotherProgram(const QString &folder, int killAtLetter)
{
    struct Dying : QuietSplitProgress
    {
        int letters = 0;
        int killAt = 0;
        void advanceProgress() override
        {
            if (++letters == killAt)
                ::raise(SIGKILL);
        }
    };
    while (!QFile::exists(folder + "/go"))
        QThread::msleep(1);
    Glossary g(folder);
    Dying progress;
    progress.killAt = killAtLetter;
    g.SplitGlossary(progress);
    return 0;
}
// Who splits the master again while a glossary has letter files in memory.
enum class Splitter { SameGlossary, OtherGlossary, OtherProgram };
} // namespace
Q_DECLARE_METATYPE(Splitter)

// The glossary's letter files and its lookup, over master files written by
// the tests in code page 936.
class TestGlossary : public QObject
{
    Q_OBJECT

    struct Recorder : SplitProgress
    {
        QStringList calls;
        void showProgress() override { calls << "show"; }
        void advanceProgress() override { calls << "advance"; }
        void finishProgress() override { calls << "finish"; }
        void letEventsRun() override { }
    };

    static QByteArray gbk(const QString &s) { return CodePage936::encode(s); }

    static void writeMaster(const QString &folder, const QByteArray &bytes)
    {
        QDir().mkpath(folder);
        QFile f(folder + "/tarnel.dat");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The letter files of a folder, by name.
    static QMap<QString, QByteArray> letterFiles(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(folder + "/tarnel").entryList(QDir::Files))
            files.insert(name, readFile(folder + "/tarnel/" + name));
        return files;
    }

    // How two sets of letter files differ, by name and size; empty when
    // they are the same byte for byte.
    static QString difference(const QMap<QString, QByteArray> &actual, const QMap<QString, QByteArray> &expected)
    {
        QStringList out;
        QStringList names = actual.keys() + expected.keys();
        names.removeDuplicates();
        for (const QString &name : std::as_const(names))
            if (actual.value(name) != expected.value(name) || actual.contains(name) != expected.contains(name))
                out << QStringLiteral("%1: %2 bytes, not %3")
                           .arg(name)
                           .arg(actual.value(name).size())
                           .arg(expected.value(name).size());
        return out.join(QStringLiteral("; "));
    }

    // A master with records for every letter, large enough that a split
    // takes a while.
    static QByteArray largeMaster()
    {
        QByteArray master;
        for (int i = 0; i < 20000; ++i)
            master += gbk(QStringLiteral("\"%1word%2\",\"词%2；字\"\r\n").arg(QChar(u'A' + i % 26)).arg(i));
        return master;
    }

    // The letter files that one undisturbed split of master writes.
    static QMap<QString, QByteArray> cleanSplit(const QByteArray &master)
    {
        QTemporaryDir dir;
        writeMaster(dir.path(), master);
        Glossary g(dir.path());
        QuietSplitProgress progress;
        g.SplitGlossary(progress);
        return letterFiles(dir.path());
    }

    static void startSplitter(QProcess &program, const QString &folder, int killAtLetter = 0)
    {
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QCoreApplication::applicationFilePath(), {"--split", folder, QString::number(killAtLetter)});
        QVERIFY(program.waitForStarted(10000));
    }

    static QString lookup(Glossary &g, const QString &word)
    {
        g.GlossaryWord = word;
        g.c2e();
        return g.GlossaryMeaning;
    }

    // The master of the examples: a capitalised key and the same key in lower
    // case with a full stop, a digit-initial key, an abbreviation, an empty
    // meaning, an unquoted record and keys for every first-sense rule.
    static QByteArray exampleMaster()
    {
        return gbk(QStringLiteral("\"Apple\",\"苹果；水果\"\r\n"
                                  "\"apple.\",\"苹果公司\"\r\n"
                                  "\"2nd\",\"第二\"\r\n"
                                  "\"etc.\",\"等等\"\r\n"
                                  "\"blank\",\"\"\r\n"
                                  "good , 好，不错\r\n"
                                  "\"noun\",\"n. 苹果 水果\"\r\n"
                                  "\"zoo\",\"动物园\"\r\n"));
    }

private slots:
    void split_builds_letter_files()
    {
        QTemporaryDir dir;
        writeMaster(dir.path(), exampleMaster());
        Glossary g(dir.path());
        Recorder progress;
        g.SplitGlossary(progress);
        QStringList expected{"show"};
        for (int i = 0; i < 26; ++i)
            expected << "advance";
        expected << "finish";
        QCOMPARE(progress.calls, expected);

        // Keys lower-cased, master order kept, both fields quoted, CR LF.
        QCOMPARE(readFile(dir.filePath("tarnel/A.dat")),
                 gbk(QStringLiteral("\"apple\",\"苹果；水果\"\r\n\"apple.\",\"苹果公司\"\r\n")));
        QCOMPARE(readFile(dir.filePath("tarnel/G.dat")), gbk(QStringLiteral("\"good\",\"好，不错\"\r\n")));
        QCOMPARE(readFile(dir.filePath("tarnel/B.dat")), QByteArray("\"blank\",\"\"\r\n"));
        QVERIFY(QFile::exists(dir.filePath("tarnel/Q.dat"))); // every letter gets its file
        QCOMPARE(readFile(dir.filePath("tarnel/Q.dat")), QByteArray());
        // A digit-initial key reaches no letter file.
        QCOMPARE(QDir(dir.filePath("tarnel")).entryList(QDir::Files).size(), 26);
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("meaning");
        // clang-format off
        QTest::newRow("first of two matches wins") << "apple" << "苹果；";
        QTest::newRow("word with capitals") << "APPLE" << "苹果；";
        QTest::newRow("abbreviation found without its full stop") << "etc" << "等等";
        QTest::newRow("full-width comma ends the sense") << "good" << "好，";
        QTest::newRow("blank after a Chinese character") << "noun" << "n. 苹果 ";
        QTest::newRow("empty meaning counts as found") << "blank" << "";
        QTest::newRow("digit-initial word has no file") << "2nd" << "2nd";
        QTest::newRow("unknown word") << "zebra" << "zebra";
        QTest::newRow("empty word") << "" << "";
        QTest::newRow("punctuation addresses no file") << "../x" << "../x";
        // clang-format on
    }
    void lookups()
    {
        QFETCH(QString, word);
        QFETCH(QString, meaning);
        QTemporaryDir dir;
        writeMaster(dir.path(), exampleMaster());
        Glossary g(dir.path());
        Recorder progress;
        g.SplitGlossary(progress);
        QCOMPARE(lookup(g, word), meaning);
    }

    void first_sense_data()
    {
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("sense");
        // clang-format off
        QTest::newRow("苹果；水果") << "苹果；水果" << "苹果；";
        QTest::newRow("好，不错") << "好，不错" << "好，";
        QTest::newRow("n. 苹果 水果") << "n. 苹果 水果" << "n. 苹果 ";
        QTest::newRow("好") << "好" << "好";
        QTest::newRow("ASCII separators") << "a;b,c" << "a;";
        QTest::newRow("stop character first is not looked at") << "；好" << "；好";
        QTest::newRow("empty") << "" << "";
        // clang-format on
    }
    void first_sense()
    {
        QFETCH(QString, meaning);
        QFETCH(QString, sense);
        QCOMPARE(Glossary::firstSense(meaning), sense);
    }

    void later_starts_do_not_split_again()
    {
        QTemporaryDir dir;
        writeMaster(dir.path(), exampleMaster());
        Glossary g(dir.path());
        Recorder first, second;
        g.SplitGlossary(first);
        g.SplitGlossary(second);
        QCOMPARE(second.calls, QStringList({"finish"}));
        QCOMPARE(readFile(dir.filePath("tarnel/G.dat")), gbk(QStringLiteral("\"good\",\"好，不错\"\r\n")));
    }

    void no_master_no_split()
    {
        QTemporaryDir dir;
        Glossary g(dir.path());
        Recorder progress;
        g.SplitGlossary(progress);
        QCOMPARE(progress.calls, QStringList({"finish"}));
        QVERIFY(QFileInfo(dir.filePath("tarnel")).isDir());
        QCOMPARE(lookup(g, "apple"), QStringLiteral("apple"));
    }

    void deleting_z_splits_again_and_first_match_still_wins()
    {
        QTemporaryDir dir;
        writeMaster(dir.path(), exampleMaster());
        Glossary g(dir.path());
        Recorder once, again;
        g.SplitGlossary(once);
        QVERIFY(QFile::remove(dir.filePath("tarnel/Z.dat")));
        g.SplitGlossary(again);
        QCOMPARE(again.calls.first(), QStringLiteral("show"));
        QCOMPARE(readFile(dir.filePath("tarnel/G.dat")), gbk(QStringLiteral("\"good\",\"好，不错\"\r\n")).repeated(2));
        QCOMPARE(readFile(dir.filePath("tarnel/Z.dat")), gbk(QStringLiteral("\"zoo\",\"动物园\"\r\n")));
        QCOMPARE(lookup(g, "apple"), QStringLiteral("苹果；"));
    }

    // The letter files' keys are kept after the first lookup; letter files
    // written again, by a split here or by another copy of the program, are
    // read again.
    void rebuilt_letter_files_are_read_again_data()
    {
        QTest::addColumn<Splitter>("splitter");
        QTest::newRow("split again by the same glossary") << Splitter::SameGlossary;
        QTest::newRow("split again by another glossary") << Splitter::OtherGlossary;
        QTest::newRow("split again by a second program") << Splitter::OtherProgram;
    }
    void rebuilt_letter_files_are_read_again()
    {
        QFETCH(Splitter, splitter);
        QTemporaryDir dir;
        writeMaster(dir.path(), exampleMaster());
        Glossary g(dir.path());
        QuietSplitProgress progress;
        g.SplitGlossary(progress);
        QCOMPARE(lookup(g, "zoo"), QStringLiteral("动物园"));
        QCOMPARE(lookup(g, "good"), QStringLiteral("好，"));

        // A split cut short is done again from scratch with the new master.
        writeMaster(dir.path(), gbk(QStringLiteral("\"zoo\",\"动物园；园子\"\r\n\"zebra\",\"斑马\"\r\n")));
        QVERIFY(QFile(g.splitMarkerPath()).open(QIODevice::WriteOnly));
        if (splitter == Splitter::SameGlossary) {
            g.SplitGlossary(progress);
        } else if (splitter == Splitter::OtherGlossary) {
            Glossary other(dir.path());
            other.SplitGlossary(progress);
        } else {
            QProcess other;
            startSplitter(other, dir.path());
            QVERIFY(QFile(dir.filePath("go")).open(QIODevice::WriteOnly));
            QVERIFY(other.waitForFinished(60000));
            QCOMPARE(other.exitCode(), 0);
        }
        QCOMPARE(lookup(g, "zoo"), QStringLiteral("动物园；"));
        QCOMPARE(lookup(g, "zebra"), QStringLiteral("斑马"));
        QCOMPARE(lookup(g, "good"), QStringLiteral("good"));

        // A letter file that disappears is no longer answered from memory.
        QVERIFY(QFile::remove(dir.filePath("tarnel/Z.dat")));
        QCOMPARE(lookup(g, "zoo"), QStringLiteral("zoo"));
    }

    // Only the first record of a key counts, whether it is written with a
    // full stop or not, and keys are matched by their length in the file.
    void first_match_in_file_order_data()
    {
        QTest::addColumn<QByteArray>("master");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("meaning");
        // clang-format off
        QTest::newRow("abbreviation before the plain key")
            << gbk(QStringLiteral("\"etc.\",\"等等\"\r\n\"etc\",\"其他\"\r\n")) << "etc" << "等等";
        QTest::newRow("plain key before the abbreviation")
            << gbk(QStringLiteral("\"etc\",\"其他\"\r\n\"etc.\",\"等等\"\r\n")) << "etc" << "其他";
        QTest::newRow("same key twice")
            << gbk(QStringLiteral("\"kite\",\"风筝\"\r\n\"kite\",\"鸢\"\r\n")) << "KITE" << "风筝";
        QTest::newRow("key with a Chinese letter")
            << gbk(QStringLiteral("\"k歌\",\"唱歌\"\r\n")) << "K歌" << "唱歌";
        // clang-format on
    }
    void first_match_in_file_order()
    {
        QFETCH(QByteArray, master);
        QFETCH(QString, word);
        QFETCH(QString, meaning);
        QTemporaryDir dir;
        writeMaster(dir.path(), master);
        Glossary g(dir.path());
        QuietSplitProgress progress;
        g.SplitGlossary(progress);
        // Asked twice: from the file, then from what was kept of it.
        QCOMPARE(lookup(g, word), meaning);
        QCOMPARE(lookup(g, word), meaning);
    }

    void awkward_masters_data()
    {
        QTest::addColumn<QByteArray>("master");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("meaning");
        // clang-format off
        QTest::newRow("blank lines between records")
            << gbk("\r\n\"cat\",\"猫\"\r\n\r\n\r\n\"dog\",\"狗\"\r\n") << "dog" << "狗";
        QTest::newRow("a last key without meaning is dropped")
            << gbk("\"cat\",\"猫\"\r\n\"cow\"\r\n") << "cow" << "cow";
        QTest::newRow("unbalanced quote runs to the end")
            << gbk("\"cat\",\"猫\"\r\n\"dog\",\"狗\r\n\"cow\",\"牛\"\r\n") << "cat" << "猫";
        QTest::newRow("fields split over lines")
            << gbk("\"cat\"\r\n\"猫\"\r\n\"dog\"\r\n\"狗\"\r\n") << "dog" << "狗";
        QTest::newRow("empty field before a line end")
            << gbk("cat,\r\ndog,狗\r\n") << "dog" << "狗";
        QTest::newRow("invalid bytes kept as they are")
            << QByteArray("\"cat\",\"\x81\x20\xff\"\r\n\"dog\",\"") + gbk("狗") + "\"\r\n" << "dog" << "狗";
        QTest::newRow("a 1 MB field")
            << QByteArray("\"cat\",\"") + gbk("猫").repeated(512 * 1024) + "\"\r\n\"dog\",\"" + gbk("狗") + "\"\r\n"
            << "dog" << "狗";
        QTest::newRow("nothing but quotes") << QByteArray("\"\"\"\"\"") << "cat" << "cat";
        // A key with a byte the code page cannot read is not the word without it.
        QTest::newRow("key with an invalid byte")
            << QByteArray("\"cat\xff\",\"") + gbk("猫") + "\"\r\n" << "cat" << "cat";
        QTest::newRow("key ending in a cut-off lead byte")
            << QByteArray("\"cat\xb0\",\"") + gbk("猫") + "\"\r\n" << "cat" << "cat";
        // clang-format on
    }
    void awkward_masters()
    {
        QFETCH(QByteArray, master);
        QFETCH(QString, word);
        QFETCH(QString, meaning);
        QTemporaryDir dir;
        writeMaster(dir.path(), master);
        Glossary g(dir.path());
        Recorder progress;
        g.SplitGlossary(progress);
        QCOMPARE(progress.calls.last(), QStringLiteral("finish"));
        QCOMPARE(lookup(g, word), meaning);
    }

    void code_page_936_decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("Chinese") << gbk("苹果，好") << QStringLiteral("苹果，好");
        QTest::newRow("ASCII") << QByteArray("cat.") << QStringLiteral("cat.");
        QTest::newRow("an invalid byte") << QByteArray("a\xff" "b") << QStringLiteral("a\uFFFDb");
        QTest::newRow("a lead byte cut off at the end") << QByteArray("ab\xb0") << QStringLiteral("ab\uFFFD");
        QTest::newRow("a lead byte before an invalid trail byte") << QByteArray("\x81 z") << QStringLiteral("\uFFFD z");
        // clang-format on
    }
    void code_page_936_decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(CodePage936::decode(bytes), text);
    }

    void written_records_read_back_unchanged()
    {
        const QByteArray line = sequentialLine("say \"hi\"", gbk("说，\"你好\""));
        SequentialReader reader(line);
        GlossaryRecord r;
        QVERIFY(reader.nextRecord(r));
        QCOMPARE(r.key, QByteArray("say 'hi'"));
        QCOMPARE(r.meaning, gbk("说，'你好'"));
        QCOMPARE(sequentialLine(r.key, r.meaning), line);
    }

    void unwritable_letter_folder()
    {
        QTemporaryDir dir;
        writeMaster(dir.path(), exampleMaster());
        QFile blocker(dir.filePath("tarnel"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Glossary g(dir.path());
        Recorder progress;
        g.SplitGlossary(progress);
        QCOMPARE(progress.calls.size(), 28); // the passes still run
        QCOMPARE(lookup(g, "apple"), QStringLiteral("apple"));
    }

    void no_data_folder_no_glossary()
    {
        Glossary g{QString()};
        Recorder progress;
        g.SplitGlossary(progress);
        QCOMPARE(progress.calls, QStringList({"finish"}));
        QCOMPARE(lookup(g, "apple"), QStringLiteral("apple"));
    }

    void interrupted_split_is_redone_cleanly()
    {
        QTemporaryDir dir;
        writeMaster(dir.path(), largeMaster());
        // Killed when it comes to the seventh letter file: six are written.
        QProcess killed;
        startSplitter(killed, dir.path(), 7);
        QFile(dir.filePath("go")).open(QIODevice::WriteOnly);
        QVERIFY(killed.waitForFinished(60000));
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        QVERIFY(!QFile::exists(dir.filePath("tarnel/Z.dat")));

        // The next start splits again, with its progress window, and every
        // letter file holds each of its records once.
        Glossary g(dir.path());
        Recorder progress;
        g.SplitGlossary(progress);
        QCOMPARE(progress.calls.first(), QStringLiteral("show"));
        QCOMPARE(progress.calls.count("advance"), 26);
        QCOMPARE(difference(letterFiles(dir.path()), cleanSplit(largeMaster())), QString());
        QVERIFY(!QFile::exists(dir.filePath("tarnel.splitting")));
        QVERIFY(!QFile::exists(dir.filePath("tarnel.lock")));

        // And the start after that leaves them alone.
        Recorder later;
        g.SplitGlossary(later);
        QCOMPARE(later.calls, QStringList({"finish"}));
    }

    void a_split_that_could_not_write_is_redone_cleanly()
    {
        QTemporaryDir dir;
        writeMaster(dir.path(), exampleMaster());
        // The letter folder is a file: no letter file can be written.
        QFile blocker(dir.filePath("tarnel"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Glossary g(dir.path());
        Recorder failed;
        g.SplitGlossary(failed);
        QVERIFY(QFile::exists(dir.filePath("tarnel.splitting")));
        // Once the folder can be made, the next start writes every file whole.
        QVERIFY(QFile::remove(dir.filePath("tarnel")));
        Recorder again;
        g.SplitGlossary(again);
        QCOMPARE(again.calls.first(), QStringLiteral("show"));
        QCOMPARE(difference(letterFiles(dir.path()), cleanSplit(exampleMaster())), QString());
        QVERIFY(!QFile::exists(dir.filePath("tarnel.splitting")));
    }

    void two_programs_starting_together_split_once()
    {
        QTemporaryDir dir;
        writeMaster(dir.path(), largeMaster());
        QProcess first, second;
        startSplitter(first, dir.path());
        startSplitter(second, dir.path());
        QFile(dir.filePath("go")).open(QIODevice::WriteOnly);
        for (QProcess *p : {&first, &second}) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        QCOMPARE(difference(letterFiles(dir.path()), cleanSplit(largeMaster())), QString());
        QVERIFY(!QFile::exists(dir.filePath("tarnel.splitting")));
        QVERIFY(!QFile::exists(dir.filePath("tarnel.lock")));
    }

    void progress_window_runs_from_1_to_27()
    {
        struct Watched : Form1Progress
        {
            QList<int> values;
            bool shown = false;
            void showProgress() override
            {
                Form1Progress::showProgress();
                shown = form()->isVisible();
                values << form()->ProgressBar1()->value();
                QObject::connect(form()->ProgressBar1(), &QProgressBar::valueChanged, [this](int v) { values << v; });
            }
        };
        QTemporaryDir dir;
        writeMaster(dir.path(), exampleMaster());
        Glossary g(dir.path());
        Watched progress;
        g.SplitGlossary(progress);
        QVERIFY(progress.shown);
        QList<int> expected;
        for (int v = 1; v <= 27; ++v)
            expected << v;
        QCOMPARE(progress.values, expected);
        QVERIFY(!progress.form()); // closed at the end
    }
};

int main(int argc, char *argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--split") == 0)
        return splitAsAnotherProgram(QString::fromLocal8Bit(argv[2]), argc >= 4 ? atoi(argv[3]) : 0);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestGlossary test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_glossary.moc"
