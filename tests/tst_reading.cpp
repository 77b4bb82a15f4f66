/*
 * Drives ReadingEngine by hand and compares what it says, selects and shows. Each test builds a
 * Rig, which joins the engine to two text areas, a FakeSpeech that logs its calls, two timers and
 * a Host that records what it is told. The tests call ReadStep() themselves and look at the timers
 * only to see which walk is active. The usual order is StartReading(), then ReadStep() and
 * speech.finish() in turn, because a tick that comes while speech is still running does nothing.
 */
#include "FakeSpeech.h"
#include "base/StateFields.h"
#include "base/TextArea.h"
#include "speech/ReadingEngine.h"
#include "speech/TypingEcho.h"

#include <QTimer>
#include <QtTest>

// The reading walk, tick by tick, over text areas on strings and a speech
// control that finishes when the test says so.
class TestReading : public QObject
{
    Q_OBJECT

    struct Host : ReadingHost
    {
        int speed = 150;
        bool female = true;
        // Starts at -1 so that a 0 after StopAll() proves that setProgressValue was called.
        int progress = -1;
        QStringList failures;
        bool translationStopped = false;
        bool editRestored = false;
        int speedValue() const override { return speed; }
        bool femaleSelected() const override { return female; }
        void repaintEditArea() override { }
        void restoreEditArea() override { editRestored = true; }
        void setProgressValue(int value) override { progress = value; }
        void showReadingFailure(const QString &message) override { failures << message; }
        void stopTranslation() override { translationStopped = true; }
    };

    // The order of the members matters: the engine is handed the fields, areas, speech, timers and
    // host, so these are declared before it, are built first and are destroyed after it.
    struct Rig
    {
        StateFields fields;
        StringTextArea edit;
        StringTextArea read;
        FakeSpeech speech;
        // The engine runs timer5 for Mode::Once and timer6 for Mode::Repeat; at most one of them
        // is active after a start.
        QTimer timer5, timer6, timer9;
        Host host;
        ReadingEngine engine{fields, edit, read, &speech, &timer5, &timer6, host};

        // The edit area holds each line break as "\r\n", so the offsets in the tests count two
        // characters for every "\n" in the text given here.
        explicit Rig(const QString &text) { edit.setText(text); }

        // Runs ticks of the active walk until it ends or maxTicks pass; the
        // speech finishes between ticks. Returns what was spoken.
        QStringList walk(ReadingEngine::Mode mode, int maxTicks = 50)
        {
            QStringList spoken;
            QTimer &t = mode == ReadingEngine::Mode::Once ? timer5 : timer6;
            // A repeating walk does not stop by itself, so maxTicks is what ends the loop for it;
            // a single pass ends when the engine stops its timer.
            for (int i = 0; i < maxTicks && t.isActive(); ++i) {
                // Emptied before each tick, so that a unit is not collected a second time on the
                // next one.
                speech.calls.clear();
                engine.ReadStep(mode);
                // Cuts the text out of the log entry: "Speak(two)" has 10 characters, 6 before the
                // text and 1 after it, which leaves mid(6, 3), "two".
                for (const QString &c : std::as_const(speech.calls))
                    if (c.startsWith("Speak("))
                        spoken << c.mid(6, c.size() - 7);
                // Without this the next tick would find speech still running and wait, and the
                // loop would use up its ticks in silence.
                speech.finish();
            }
            return spoken;
        }
    };

    using Mode = ReadingEngine::Mode;

private slots:
    void walk_once_data()
    {
        // selStart and selLength count "\r\n" as two characters, and a length of 0 stands for no
        // selection. The column spoken has one entry for each Speak call, while readArea is what
        // remains on show after the walk.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("selStart");
        QTest::addColumn<qint64>("selLength");
        QTest::addColumn<QStringList>("spoken");
        QTest::addColumn<QString>("readArea");

        QTest::newRow("whole text when nothing is selected")
            << "One line.\nTwo line.\nThree." << qint64(0) << qint64(0)
            << QStringList{"One line.\r\n", "Two line.\r\n", "Three."} << "Three.";
        // "Hello " takes offsets 0 to 5, so 6 and 9 select "brave new". Here the unit stops where
        // the selection stops and not at the end of the line.
        QTest::newRow("selection inside one line is one unit")
            << "Hello brave new world" << qint64(6) << qint64(9) << QStringList{"brave new"} << "brave new";
        // From inside the first line to its end, then the second line whole:
        // the last unit runs past the selection's end to its line's end.
        QTest::newRow("selection over several lines")
            << "alpha beta\ngamma delta\nepsilon" << qint64(6) << qint64(14)
            << QStringList{"beta\r\n", "gamma delta\r\n"} << "gamma delta\r\n";
        // The second unit is neither spoken nor shown, which is why the read area still has the
        // first line.
        QTest::newRow("a one-space unit is skipped")
            << "first\n " << qint64(0) << qint64(0) << QStringList{"first\r\n"} << "first\r\n";
        // In "abcdef\r\nxyz" the selection 4 to 9 ends after the "x" at offset 8, yet the second
        // unit takes all of "xyz".
        QTest::newRow("the last unit runs to its line's end")
            << "abcdef\nxyz" << qint64(4) << qint64(5) << QStringList{"ef\r\n", "xyz"} << "xyz";
        // Filtering touches only the spoken text; the read area shows the line in full. A line of
        // nothing but Chinese still leads to a Speak call, with just its line break.
        QTest::newRow("Chinese characters are not spoken")
            << "你好，世界。\nHi 朋友" << qint64(0) << qint64(0) << QStringList{"\r\n", "Hi "} << "Hi 朋友";
        QTest::newRow("square brackets are spoken as round ones")
            << "Say [this] now" << qint64(0) << qint64(0) << QStringList{"Say (this) now"} << "Say [this] now";
        // The tick still calls Speak, with empty text, so the expected list has one empty string
        // and is not an empty list.
        QTest::newRow("empty edit area: one tick, nothing said")
            << "" << qint64(0) << qint64(0) << QStringList{""} << "";
        QTest::newRow("blank lines") << "a\n\nb" << qint64(0) << qint64(0) << QStringList{"a\r\n", "\r\n", "b"} << "b";
        // A line feed right after the selection stays out of the unit; one
        // that ends it is the unit's last character. (The read area shows a
        // lone CR as a line break, as any text box does.)
        QTest::newRow("selection ends on the CR")
            << "abc\ndef" << qint64(0) << qint64(4) << QStringList{"abc\r"} << "abc\r\n";
        // "abc\r\n" has five characters: a length of 5 includes the line feed, and the row above
        // with 4 stops just before it.
        QTest::newRow("selection ends with the LF")
            << "abc\ndef" << qint64(0) << qint64(5) << QStringList{"abc\r\n"} << "abc\r\n";
    }
    void walk_once()
    {
        QFETCH(QString, text);
        QFETCH(qint64, selStart);
        QFETCH(qint64, selLength);
        QFETCH(QStringList, spoken);
        QFETCH(QString, readArea);

        Rig rig(text);
        // Old text makes the row with the empty edit area meaningful: it passes only if reading
        // clears the read area.
        rig.read.setText(QStringLiteral("old"));
        rig.edit.setSelection(selStart, selLength);
        QVERIFY(rig.engine.StartReading(Mode::Once));
        // Speech in progress has to be silenced before a new reading starts, so this must be the
        // first call in the log.
        QCOMPARE(rig.speech.calls.first(), QStringLiteral("StopSpeaking"));
        QVERIFY(rig.timer5.isActive());
        QCOMPARE(rig.walk(Mode::Once), spoken);
        QVERIFY(!rig.timer5.isActive());
        QCOMPARE(rig.read.text(), readArea);
        // The region is highlighted again, so "朗读" reads it again.
        const qint64 wantLength = selLength ? selLength : rig.edit.length();
        QCOMPARE(rig.edit.selStart(), selStart);
        QCOMPARE(rig.edit.selLength(), wantLength);
        // Text7 moves on to the next unit during the walk, so at the end it must have been set
        // back to the start of the region. Text8 holds the region's length.
        QCOMPARE(rig.fields.Text7, StateFields::text(selStart));
        QCOMPARE(rig.fields.Text8, StateFields::text(wantLength));
    }

    void each_unit_is_selected_while_spoken()
    {
        Rig rig(QStringLiteral("ab\ncd\nef"));
        rig.engine.StartReading(Mode::Once);
        rig.engine.ReadStep(Mode::Once);
        QCOMPARE(rig.edit.selStart(), qint64(0));
        QCOMPARE(rig.edit.selLength(), qint64(4));
        // Text7 already names the start of the next unit: "ab\r\n" covers offsets 0 to 3, so "cd"
        // begins at 4.
        QCOMPARE(rig.fields.Text7, QStringLiteral("4"));
        // While speech is heard, ticks wait.
        rig.engine.ReadStep(Mode::Once);
        QCOMPARE(rig.fields.Text7, QStringLiteral("4"));
        rig.speech.finish();
        rig.engine.ReadStep(Mode::Once);
        QCOMPARE(rig.edit.selectedText(), QStringLiteral("cd\r\n"));
    }

    void speed_and_speaker_are_read_for_each_unit()
    {
        Rig rig(QStringLiteral("one\ntwo"));
        rig.engine.StartReading(Mode::Once);
        // Changed after StartReading() and before the first tick, so a speed fetched once at the
        // start would give SetSpeed(150) and fail.
        rig.host.speed = 90;
        rig.engine.ReadStep(Mode::Once);
        // mid(1) leaves out the StopSpeaking logged by StartReading(). Speaker 1 goes with
        // femaleSelected() being true, speaker 2 with false.
        QCOMPARE(rig.speech.calls.mid(1), QStringList({"SetSpeed(90)", "SetSpeaker(1)", "Speak(one\r\n)"}));
        rig.speech.finish();
        rig.speech.calls.clear();
        rig.host.speed = 240;
        rig.host.female = false;
        rig.engine.ReadStep(Mode::Once);
        QCOMPARE(rig.speech.calls, QStringList({"SetSpeed(240)", "SetSpeaker(2)", "Speak(two)"}));
    }

    void repeat_loops_until_stopped()
    {
        Rig rig(QStringLiteral("one\ntwo"));
        rig.engine.StartReading(Mode::Repeat);
        QVERIFY(rig.timer6.isActive() && !rig.timer5.isActive());
        // Six ticks over two units give exactly three passes, so going back to the start does not
        // cost a silent tick.
        QCOMPARE(rig.walk(Mode::Repeat, 6), QStringList({"one\r\n", "two", "one\r\n", "two", "one\r\n", "two"}));
        QVERIFY(rig.timer6.isActive());
        rig.engine.StopAll();
        QVERIFY(!rig.timer6.isActive());
    }

    void repeat_on_empty_text_keeps_ticking_silently()
    {
        // Braces are needed: with round brackets, Rig rig(QString()) would declare a function
        // instead of an object.
        Rig rig{QString()};
        rig.engine.StartReading(Mode::Repeat);
        // Each tick makes one Speak call with empty text, and the limit of 5 ends the walk, as the
        // timer stays active.
        QCOMPARE(rig.walk(Mode::Repeat, 5), QStringList({"", "", "", "", ""}));
        QVERIFY(rig.timer6.isActive());
    }

    void restart_takes_the_highlighted_unit()
    {
        Rig rig(QStringLiteral("one\ntwo\nthree"));
        rig.engine.StartReading(Mode::Repeat);
        rig.engine.ReadStep(Mode::Repeat);
        rig.speech.finish();
        rig.engine.ReadStep(Mode::Repeat); // "two\r\n" is highlighted and being said
        rig.speech.calls.clear();
        // StartReading() takes the present selection as its region. The highlight left by the
        // repeating walk counts as one, so changing the mode during a walk reads just that unit,
        // once.
        QVERIFY(rig.engine.StartReading(Mode::Once));
        QVERIFY(rig.timer5.isActive() && !rig.timer6.isActive());
        QCOMPARE(rig.speech.calls.first(), QStringLiteral("StopSpeaking"));
        QCOMPARE(rig.walk(Mode::Once), QStringList({"two\r\n"}));
    }

    void stop_clears_highlight_so_next_reading_is_whole()
    {
        Rig rig(QStringLiteral("one\ntwo"));
        rig.fields.Text1 = QStringLiteral("57");
        rig.timer9.start(1000);
        rig.engine.StartReading(Mode::Once);
        rig.engine.ReadStep(Mode::Once);
        rig.read.setText(QStringLiteral("one"));
        // StartReading() has already set the flag, so it is cleared here to show that StopAll()
        // stops the translation itself.
        rig.host.translationStopped = false;
        rig.engine.StopAll();
        QVERIFY(!rig.timer5.isActive() && !rig.timer6.isActive() && rig.host.translationStopped);
        QCOMPARE(rig.edit.selLength(), qint64(0));
        QCOMPARE(rig.edit.selStart(), qint64(0));
        QCOMPARE(rig.fields.Text1, QStringLiteral("0"));
        QCOMPARE(rig.host.progress, 0);
        QVERIFY(rig.host.editRestored);
        QCOMPARE(rig.speech.IsSpeaking(), 0);
        QCOMPARE(rig.read.text(), QStringLiteral("one")); // the read area keeps its text
        // With the highlight gone there is no selection left to act as the region, so the walk
        // covers the whole text again.
        rig.engine.StartReading(Mode::Once);
        QCOMPARE(rig.walk(Mode::Once), QStringList({"one\r\n", "two"}));
    }

    void clear_empties_both_areas()
    {
        Rig rig(QStringLiteral("one\ntwo"));
        rig.fields.Text1 = QStringLiteral("3");
        rig.timer9.start(1000);
        rig.engine.StartReading(Mode::Repeat);
        rig.engine.ReadStep(Mode::Repeat);
        // Stops reading as StopAll() does, but also removes the text of both areas, where
        // StopAll() leaves the read area as it was.
        rig.engine.ClearAreas();
        QCOMPARE(rig.edit.text(), QString());
        QCOMPARE(rig.read.text(), QString());
        QCOMPARE(rig.fields.Text1, QStringLiteral("0"));
        QVERIFY(!rig.timer6.isActive());
        QCOMPARE(rig.speech.IsSpeaking(), 0);
        QVERIFY(rig.timer9.isActive()); // a running translation goes on
    }

    void refused_speech_reports_and_starts_nothing()
    {
        Rig rig(QStringLiteral("one"));
        rig.speech.refusal = QStringLiteral("语音引擎没有响应。");
        QVERIFY(!rig.engine.StartReading(Mode::Once));
        // The engine appends its own words to the message of the speech control, and reports the
        // failure once.
        QCOMPARE(rig.host.failures, QStringList({"语音引擎没有响应。或段落字符太多不能读"}));
        QVERIFY(!rig.timer5.isActive() && !rig.timer6.isActive());
        // The length of the region stays at 0, so a refused start leaves no half-prepared walk
        // behind.
        QCOMPARE(rig.fields.Text8, QStringLiteral("0"));
    }

    void reading_takes_over_from_translation()
    {
        Rig rig(QStringLiteral("one"));
        rig.engine.StartReading(Mode::Once);
        QVERIFY(rig.host.translationStopped);
    }

    void text_shortened_under_the_walk_ends_the_pass()
    {
        Rig rig(QStringLiteral("one\ntwo\nthree"));
        rig.engine.StartReading(Mode::Once);
        rig.engine.ReadStep(Mode::Once);
        rig.speech.finish();
        // "one\r\n" has five characters, so the next unit should start at offset 5, but the text
        // now has only one. The tick must notice this, end the pass and leave the read area empty.
        rig.edit.setText(QStringLiteral("o"));
        rig.engine.ReadStep(Mode::Once);
        QVERIFY(!rig.timer5.isActive());
        QCOMPARE(rig.read.text(), QString());
    }

    void halt_keeps_selection_and_read_area()
    {
        Rig rig(QStringLiteral("one\ntwo"));
        rig.engine.StartReading(Mode::Once);
        rig.engine.ReadStep(Mode::Once);
        // Unlike StopAll(), this only silences the speech and stops the timer, so the unit stays
        // highlighted and shown.
        rig.engine.HaltReading();
        QVERIFY(!rig.timer5.isActive());
        QCOMPARE(rig.speech.IsSpeaking(), 0);
        QCOMPARE(rig.edit.selectedText(), QStringLiteral("one\r\n"));
        QCOMPARE(rig.read.text(), QStringLiteral("one\r\n"));
    }

    void speakable_text_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // clang-format off
        QTest::newRow("plain") << "Hello, world!" << "Hello, world!";
        // Dropped characters leave no gap: the words on either side are joined to "Hiok".
        QTest::newRow("Chinese and full-width marks dropped") << "Hi，你好！ok" << "Hiok";
        QTest::newRow("line break kept") << "a\r\nb" << "a\r\nb";
        QTest::newRow("brackets") << "[x] [y]" << "(x) (y)";
        // Joined from parts because a NUL inside a literal would end the string there.
        QTest::newRow("NUL dropped") << QString("a") + QChar(0) + "b" << "ab";
        // What counts is the code page and not the script: "é" is a double-byte character in it
        // and is dropped, while the characters of the next row are not in it at all and are kept.
        QTest::newRow("pinyin letter is double-byte") << "café" << "caf";
        QTest::newRow("not in the code page, kept") << "Őmega ☃" << "Őmega ☃";
        // clang-format on
    }
    void speakable_text()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(ReadingEngine::SpeakableText(in), out);
    }

    void typing_echo_data()
    {
        QTest::addColumn<QString>("typed");
        // Each row starts with StopSpeaking, so typing silences earlier speech even when the typed
        // text itself is not spoken. The echo uses a speed of 220 and not the host's 150.
        QTest::addColumn<QStringList>("calls");
        // clang-format off
        QTest::newRow("letter") << "a" << QStringList{"StopSpeaking", "SetSpeed(220)", "Speak(a)"};
        QTest::newRow("space") << " " << QStringList{"StopSpeaking", "SetSpeed(220)", "Speak(Spaces)"};
        QTest::newRow("Enter is handed over") << "\r" << QStringList{"StopSpeaking", "SetSpeed(220)", "Speak(\r)"};
        QTest::newRow("Chinese character") << "你" << QStringList{"StopSpeaking"};
        QTest::newRow("full-width comma") << "，" << QStringList{"StopSpeaking"};
        QTest::newRow("NUL") << QString(QChar(0)) << QStringList{"StopSpeaking"};
        QTest::newRow("input-method commit of nothing") << QString() << QStringList{"StopSpeaking"};
        // clang-format on
    }
    void typing_echo()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, calls);
        Rig rig(QStringLiteral("one\ntwo"));
        // A repeating reading is started first, so the check of timer6 at the end can show that
        // typing halted it.
        rig.engine.StartReading(Mode::Repeat);
        // Drops the StopSpeaking of StartReading(), which would otherwise be compared as part of
        // the echo.
        rig.speech.calls.clear();
        TypingEcho(typed, rig.engine, &rig.speech);
        QCOMPARE(rig.speech.calls, calls);
        QVERIFY(!rig.timer6.isActive()); // typing halts the reading
    }
};

QTEST_GUILESS_MAIN(TestReading)
#include "tst_reading.moc"
