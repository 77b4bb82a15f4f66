/*
 * Checks a word-by-word English to Chinese gloss, from the cutting of the source into pieces to
 * the state left when the walk ends. Each test builds a fresh Run, puts text into its edit area,
 * calls Start and then drives Tick by hand, because no event loop runs here to fire Timer9.
 * Results are read back from three places: the text areas, the position fields in StateFields, and
 * what Host recorded. The dictionary and glossary are filled once by initTestCase and lent to each
 * Run, so the tests share them but no run state.
 */
#include "TranslationData.h"
#include "base/StateFields.h"
#include "base/TextArea.h"
#include "translation/TranslationRun.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The translation run over text areas without a window: the real dictionary
// converter and glossary split on fixture data, real timers, and a host that
// records what the window would do. Ticks are run one by one, so each test
// sees every step exactly.
class TestTranslationRun : public QObject
{
    Q_OBJECT

    // The window side: the edit area's state, the progress bar, the media
    // device and the long-text question.
    struct Host : TranslationHost
    {
        bool answer = true;
        QStringList asked;
        bool editEnabled = true;
        bool editVisible = true;
        int minimum = 0;
        int maximum = 100;
        int value = 0;
        QStringList media;
        // Keeps title and text as two entries, so an empty list means the question was never put,
        // and a second question would show up as four entries.
        bool confirmLongText(const QString &title, const QString &text) override
        {
            asked << title << text;
            return answer;
        }
        void setEditAreaEnabled(bool enabled) override { editEnabled = enabled; }
        void restoreEditArea() override { editEnabled = editVisible = true; }
        void focusEditArea() override { }
        void refreshEditArea() override { }
        void setProgressRange(int min, int max) override { minimum = min, maximum = max; }
        // Clamps to the current range, so the range has to be set before a value; a value beyond
        // the maximum is recorded as the maximum.
        void setProgressValue(int v) override { value = qBound(minimum, v, maximum); }
        // Left empty so that no timer fires while the run is working; a tick happens only where a
        // test calls it.
        void letEventsRun() override { }
        void mediaCommand(const QString &command) override { media << command; }
        // The reading walk's timers, which a run starting stops.
        QTimer *reading[2] = {};
        void stopReading() override
        {
            // The pointers start out null and are followed unchecked. Run's constructor fills both
            // before a test can call Start.
            for (QTimer *t : reading)
                t->stop();
        }
    };

    // One run's world.
    struct Run
    {
        // Members are built in the order they are declared. The run is given the fields, areas,
        // timer and host by reference or address, so it stays last: built after them and destroyed
        // before them.
        StateFields fields;
        StringTextArea edit;
        StringTextArea read;
        StringTextArea source;
        QTimer timer5, timer6, timer9;
        Host host;
        TranslationRun run;
        Run(EcBridge &dictionary, Glossary &glossary)
            : run(fields, edit, read, source, nullptr, dictionary, glossary, &timer9, host)
        {
            host.reading[0] = &timer5;
            host.reading[1] = &timer6;
        }
        // Ticks until Timer9 is off; false when the run does not end.
        bool tickToEnd(qint64 limit = 1000000)
        {
            // The active state of Timer9 is the sign that the run goes on. It is tested before the
            // limit, so a run that ends on exactly the last allowed tick still returns true.
            for (qint64 n = 0; timer9.isActive(); ++n) {
                if (n == limit)
                    return false;
                run.Tick();
            }
            return true;
        }
    };

    QTemporaryDir m_root;
    EcBridge m_dictionary;
    Glossary m_glossary;

    // The text written below the source and the header.
    static QString output(const Run &r, const QString &source)
    {
        const QString text = r.edit.text();
        const QString head = toCrLf(source) + TranslationRun::Header;
        // Without the expected start the whole text comes back behind a marker, so the comparison
        // fails and the message shows what was really there.
        return text.startsWith(head) ? text.mid(head.size()) : QStringLiteral("<no header>") + text;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The one glossary line given here is what the "glossary" row of gloss_data relies on: cat
        // comes out as 猫； with its mark.
        buildTranslationData(m_root.path(), QStringLiteral("\"cat\",\"猫；\"\r\n"), m_dictionary, m_glossary);
    }

    void gloss_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("written");
        // clang-format off
        QTest::newRow("It's a boy.") << "It's a boy." << "它是a男孩.";
        // The negation is written first, then the gloss of what remains: 不, followed by 大学教师.
        QTest::newRow("n't says not before the word") << "don't" << "不大学教师";
        QTest::newRow("a contraction drops the rest of the piece") << "it's, boy" << "它是男孩";
        QTest::newRow("I'm is the single letter i") << "I'm" << "i";
        QTest::newRow("digits before the word") << "3day4 " << "34天";
        QTest::newRow("! before the word") << "day!" << "!天";
        QTest::newRow("a hyphen ends the piece; the word after it is glossed") << "day-boy" << "天-男孩";
        QTest::newRow("marks after the word") << "day, boy?" << "天,男孩?";
        QTest::newRow("a mark as the 16th character") << "abcdefghijklmno." << "十五.";
        QTest::newRow("unknown word keeps its mark") << "qqqq," << ",";
        QTest::newRow("a single letter and its mark") << "a," << "a,";
        QTest::newRow("a piece of one blank writes nothing") << "a  b" << "ab";
        QTest::newRow("a mark at the start is a piece of its own") << "(day)" << "(天)";
        QTest::newRow("semicolon and tab join letters") << "day;bo\ty " << "天";
        QTest::newRow("apostrophe at the very end is ignored") << "dogs'" << "狗";
        QTest::newRow("correction glossary") << "boat market" << "(划)船商场";
        QTest::newRow("glossary") << "cat" << "猫；";
        // The blank ends the piece before the Chinese starts, so boy is glossed. In the next row
        // nothing separates day from 你好, and the word is lost.
        QTest::newRow("Chinese copied one by one") << "boy 你好" << "男孩你好";
        QTest::newRow("letters right before Chinese are dropped") << "day你好" << "你好";
        // The break belongs to the same piece as day and goes out ahead of its gloss, so both
        // words land on the new line.
        QTest::newRow("line break ends the piece, written first") << "day\r\nboy" << "\r\n天男孩";
        QTest::newRow("15 letters stay whole") << "abcdefghijklmno boy" << "十五男孩";
        QTest::newRow("16 letters stay whole") << "abcdefghijklmnop." << "十六.";
        // The cut falls after f, the 16th letter. What is left, "g.", is then a piece of its own
        // and is copied like any single letter with its mark.
        QTest::newRow("17 letters are cut after 16") << "qrstuvwxyzabcdefg." << "前十六g.";
        QTest::newRow("16th character rides unscanned") << "abcdefghijklmno你" << "十五";
        // Fifteen digits and the carriage return make 16 characters, so the cut falls inside the
        // line break. The output must still hold the pair whole.
        QTest::newRow("line break split after 16 characters") << "123456789012345\r\nday" << "123456789012345\r\n天";
        // Here the 16 letters fill a piece by themselves and the break comes with the next one, so
        // it follows the gloss instead of preceding it.
        QTest::newRow("word cut before its line break") << "abcdefghijklmnop\r\nday"
                                                        << "十六\r\n天";
        // clang-format on
    }
    void gloss()
    {
        QFETCH(QString, source);
        QFETCH(QString, written);
        Run r(m_dictionary, m_glossary);
        r.edit.setText(source);
        r.run.Start();
        QVERIFY(r.timer9.isActive());
        QVERIFY(r.tickToEnd());
        QCOMPARE(output(r, source), written);
        // The source above is untouched, and the walk fields hold their start values again.
        QCOMPARE(r.fields.Text7, QStringLiteral("0"));
        QCOMPARE(r.fields.Text8, QString::number(toCrLf(source).size()));
    }

    void worked_example_tick_by_tick()
    {
        Run r(m_dictionary, m_glossary);
        r.read.setText(QStringLiteral("from before"));
        r.edit.setText(QStringLiteral("It's a boy."));
        // Both reading timers are running beforehand, so finding them inactive after Start proves
        // that the run stopped them.
        r.timer5.start();
        r.timer6.start();
        r.run.Start();
        QCOMPARE(r.read.text(), QString());
        QVERIFY(!r.host.editEnabled);
        QVERIFY(!r.timer5.isActive() && !r.timer6.isActive());
        QCOMPARE(r.edit.text(), QStringLiteral("It's a boy.") + TranslationRun::Header);
        QCOMPARE(r.source.text(), QStringLiteral("It's a boy."));
        QCOMPARE(r.host.maximum, 11);
        // Joining the fields checks all four at once: Text7 is 0, Text8 is the length 11, and
        // Text9 and Text10 supply the remaining 011.
        QCOMPARE(r.fields.Text7 + r.fields.Text8 + r.fields.Text9 + r.fields.Text10, QStringLiteral("011011"));

        struct Step
        {
            const char *read;
            const char *written;
            int position;
        };
        // Written text is cumulative and positions count source characters including the blank:
        // "It's " ends at 5, "a " at 7 and "boy." at 11.
        const Step steps[] = {{"it", "它是", 5}, {"a", "它是a", 7}, {"boy", "它是a男孩.", 11}};
        for (const Step &s : steps) {
            r.run.Tick();
            QCOMPARE(output(r, "It's a boy."), QString::fromUtf8(s.written));
            QCOMPARE(r.host.value, s.position);
            // The tick that reaches 11 also ends the run, which puts the done text into the
            // reading area and sets Text7 back to 0, so these two checks hold only for earlier
            // ticks.
            if (s.position < 11) {
                // The word of the tick is on screen while it is looked up.
                QCOMPARE(r.read.text(), QString::fromUtf8(s.read));
                QCOMPARE(r.fields.Text7, QString::number(s.position));
            }
        }
        // The third tick found nothing left and finished.
        QVERIFY(!r.timer9.isActive());
        QCOMPARE(r.read.text(), TranslationRun::DoneText);
        QVERIFY(r.host.editEnabled && r.host.editVisible);
        QCOMPARE(r.host.media, QStringList{"Stop"});
        QCOMPARE(r.fields.Text7, QStringLiteral("0"));
        QCOMPARE(r.fields.Text8, QStringLiteral("11"));
    }

    void chinese_does_not_move_the_progress_bar()
    {
        Run r(m_dictionary, m_glossary);
        r.edit.setText(QStringLiteral("boy 你好 day"));
        r.run.Start();
        r.run.Tick();
        // "boy " is four characters. The next tick takes 你 alone, which moves Text7 to 5 while the
        // bar stays at 4.
        QCOMPARE(r.host.value, 4);
        r.run.Tick();
        QCOMPARE(r.fields.Text7, QStringLiteral("5"));
        QCOMPARE(r.host.value, 4);
    }

    void later_edits_do_not_reach_the_run()
    {
        Run r(m_dictionary, m_glossary);
        r.edit.setText(QStringLiteral("boy day"));
        r.run.Start();
        r.run.Tick();
        r.edit.setText(QStringLiteral("something else entirely"));
        QVERIFY(r.tickToEnd());
        // The new text replaced the header and the first gloss too, yet day is still translated
        // from the text taken at Start and its gloss is appended to whatever the area now holds.
        QCOMPARE(r.edit.text(), QStringLiteral("something else entirely天"));
    }

    void long_text_threshold_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<bool>("sourceKept");
        // The limit itself is still allowed: 15000 characters pass silently and one more brings
        // the question.
        QTest::newRow("15000 starts without asking") << 15000 << true << false << true << true;
        QTest::newRow("15001 asks; OK shows the translation alone") << 15001 << true << true << true << false;
        QTest::newRow("15001 asks; Cancel changes nothing") << 15001 << false << true << false << true;
    }
    void long_text_threshold()
    {
        QFETCH(int, length);
        QFETCH(bool, ok);
        QFETCH(bool, asked);
        QFETCH(bool, runs);
        QFETCH(bool, sourceKept);
        Run r(m_dictionary, m_glossary);
        r.host.answer = ok;
        const QString source = QString(length, u'x');
        r.edit.setText(source);
        r.read.setText(QStringLiteral("from before"));
        r.run.Start();
        // The reading area is emptied in all three rows, even when the answer is Cancel and the
        // edit area keeps its text.
        QCOMPARE(r.read.text(), QString());
        QCOMPARE(!r.host.asked.isEmpty(), asked);
        if (asked)
            QCOMPARE(
                r.host.asked,
                QStringList({"提示", "文章字数过多:15001 字节，只能显示译文（15000字节内时可同时显示原文与译文）"}));
        QCOMPARE(r.timer9.isActive(), runs);
        QCOMPARE(r.host.editEnabled, !runs);
        // Three outcomes: source and header, header alone after OK, or the bare source when the
        // run was refused.
        const QString expected = runs ? (sourceKept ? source : QString()) + TranslationRun::Header : source;
        QCOMPARE(r.edit.text(), expected);
    }

    void beyond_32767_characters_to_the_end()
    {
        Run r(m_dictionary, m_glossary);
        r.host.answer = true;
        // Four characters 8250 times make 33000, past the largest signed 16-bit number. That is
        // also over 15000, so the question is asked and only the header precedes the glosses.
        const QString source = QStringLiteral("day ").repeated(8250);
        r.edit.setText(source);
        r.run.Start();
        QCOMPARE(r.host.maximum, 33000);
        QVERIFY(r.tickToEnd());
        QCOMPARE(r.edit.text(), TranslationRun::Header + QStringLiteral("天").repeated(8250));
        QCOMPARE(r.host.value, 33000);
        QCOMPARE(r.fields.Text8, QStringLiteral("33000"));
        QCOMPARE(r.host.media, QStringList{"Stop"});
    }

    void empty_edit_area_starts_nothing_and_stays_usable()
    {
        Run r(m_dictionary, m_glossary);
        r.read.setText(QStringLiteral("from before"));
        r.run.Start();
        QVERIFY(!r.timer9.isActive());
        QVERIFY(r.host.editEnabled);
        QCOMPARE(r.edit.text(), QString());
        QCOMPARE(r.read.text(), QString());
        // No "Stop" is sent either, since that command belongs to the end of a run and none began.
        QVERIFY(r.host.media.isEmpty());
    }

    void a_long_line_of_gloss_is_written_in_batches_and_nothing_is_lost()
    {
        Run r(m_dictionary, m_glossary);
        // 8000 characters stay below the long-text limit, so the source is kept and output() can
        // find the header.
        const QString source = QStringLiteral("day ").repeated(2000);
        r.edit.setText(source);
        r.run.Start();
        for (int n = 0; n < 1000; ++n)
            r.run.Tick();
        // Output waits while it is short against the line it joins...
        const qsizetype shown = output(r, source).size();
        // Each tick yields one 天, so 1000 are due. 1000 / 16 is 62 in whole numbers, so between
        // 939 and 999 must be visible and at least one still held back.
        QVERIFY2(shown < 1000 && shown > 1000 - 1000 / 16, qPrintable(QString::number(shown)));
        QCOMPARE(output(r, source), QStringLiteral("天").repeated(shown));
        // ...and is all there when the run is stopped,
        r.run.writeHeldOutput();
        QCOMPARE(output(r, source), QStringLiteral("天").repeated(1000));
        // and at its end.
        QVERIFY(r.tickToEnd());
        // Going on after the early write must neither repeat nor drop a character: exactly 2000 in
        // all.
        QCOMPARE(output(r, source), QStringLiteral("天").repeated(2000));
    }

    void a_reading_walk_moves_the_run()
    {
        // Both walks share the fields: values written into them mid-run are
        // where the next tick reads.
        Run r(m_dictionary, m_glossary);
        r.edit.setText(QStringLiteral("boy day dog"));
        r.run.Start();
        r.run.Tick();
        // After the first tick the position is 4, the start of day. Setting 8 jumps to dog, so day
        // is never glossed and the next tick is the last.
        r.fields.Text7 = QStringLiteral("8");
        r.run.Tick();
        QCOMPARE(output(r, "boy day dog"), QStringLiteral("男孩狗"));
        QVERIFY(!r.timer9.isActive());
    }
};

// No widgets are used, so a core application is enough. It is still needed, because a QTimer can
// only become active in a thread with an event dispatcher.
QTEST_GUILESS_MAIN(TestTranslationRun)
#include "tst_translationrun.moc"
