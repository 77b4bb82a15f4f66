/*
 * Drives the translation of a lesson through the main window by real mouse clicks, with the event
 * loop delivering the window's timer ticks. Tests open their window through openWindow, fill
 * RichTextBox1, click Command8 to start a run and then wait until timer 9 goes quiet or a given
 * position is reached. Progress is read from the Text7 and Text8 fields, results from the edit
 * area and Text6. initTestCase has to come first, because it sets the environment and builds the
 * dictionary that the fixture windows load. A text over the size limit opens a modal box, so its
 * answer must be armed before the click.
 */
#include "ModalWatch.h"
#include "audio/AudioOutput.h"
#include "shell/Lindora1.h"
#include "shell/TranslationBinder.h"
#include "speech/FliteSpeech.h"
#include "translation/TranslationRun.h"
#include "words/DictionaryBuilder.h"
#include "WindowServices.h"

#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

using namespace std::chrono_literals;

// "英译中" in the real main window, clicked with the mouse, its run driven by
// the window's own Timer9: the fixture dictionary for the walk's rules, and
// once the real dictionary and glossary on a real lesson.
class TestWindowTranslation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // One object for the whole test class, handed to the windows of all the tests, so it has to
    // outlive them.
    Lindora11 m_module;

    Lindora1Services services(SpeechControl *speech, const QString &programDir)
    {
        Lindora1Services s = testServices(speech, programDir);
        return s;
    }

    // Returns null if the window isn't exposed in time. QVERIFY can't be used here, as it returns
    // without a value, so the callers check the pointer themselves.
    std::unique_ptr<Lindora1> openWindow(SpeechControl *speech, const QString &programDir)
    {
        auto window = std::make_unique<Lindora1>(m_module, services(speech, programDir));
        window->load();
        window->resize(1000, 640);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        return window;
    }

    template <typename T>
    static T *child(QWidget &w, const char *name)
    {
        return w.findChild<T *>(QString::fromLatin1(name));
    }
    // The click is delivered before this returns, so a test may check the effect of the button's
    // handler on the next line.
    static void click(QWidget &w, const char *button)
    {
        QTest::mouseClick(child<QAbstractButton>(w, button), Qt::LeftButton);
    }
    static QString readArea(QWidget &w) { return child<QPlainTextEdit>(w, "Text6")->toPlainText(); }

    // Answers the long-text question with the given button once it shows.
    static void answerLongTextQuestion(QMessageBox::StandardButton button, QString *seen)
    {
        // Arm this before the click that opens the box: the click doesn't return while the box is
        // open, and the timer fires inside the box's own event loop. If the box isn't up yet, the
        // function arms itself again, with no limit on the tries. The string behind seen must
        // therefore live until the answer is given.
        QTimer::singleShot(0, [=] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->objectName() != TranslationBinder::LongTextBoxName) {
                answerLongTextQuestion(button, seen);
                return;
            }
            *seen = box->windowTitle() + u'|' + box->text();
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
    }

    QString fixtureProgramDir() { return m_root.filePath("program"); }

private slots:
    // Runs once before the tests. The environment is set before any window exists, and the fixture
    // dictionary must hold at least one entry.
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        qputenv("TMPDIR", m_root.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_root.filePath("data").toLocal8Bit());
        QDir().mkpath(fixtureProgramDir());
        QVERIFY(buildDictionary(LINDORA_TEST_DATA "/translation-dict.csv", fixtureProgramDir() + "/ecb.dat") > 0);
    }

    void run_in_the_window()
    {
        auto window = openWindow(nullptr, fixtureProgramDir());
        QVERIFY(window);
        auto *edit = child<QPlainTextEdit>(*window, "RichTextBox1");
        auto *bar = child<QProgressBar>(*window, "ProgressBar1");
        QVERIFY(window->timer(9)->interval() == 3 && window->timer(9)->timerType() == Qt::PreciseTimer);
        const QString lesson = QStringLiteral("It's a boy.\nThe boy's dog!");
        edit->setPlainText(lesson);
        click(*window, "Command8");
        QVERIFY(window->timer(9)->isActive());
        QVERIFY(!edit->isEnabled());
        // The lesson has 11 + 1 + 14 = 26 characters, counting the line break; the bar's maximum
        // and Text8 are one more, 27.
        QCOMPARE(bar->maximum(), 27);
        // Waiting here runs the event loop, which is what lets the ticks do their work.
        QTRY_VERIFY(!window->timer(9)->isActive());
        QCOMPARE(edit->toPlainText(),
                 lesson
                     + QStringLiteral("\n\n以下是译文：（）是可能的译文（或包含多个译意）\n"
                                      "它是a男孩.\n男孩是!狗"));
        QCOMPARE(readArea(*window), TranslationRun::DoneText);
        QVERIFY(edit->isEnabled() && edit->isVisible());
        // After a finished run the position in Text7 is back at 0, while Text8 keeps the run's
        // end.
        QCOMPARE(window->fields().Text7, QStringLiteral("0"));
        QCOMPARE(window->fields().Text8, QStringLiteral("27"));
    }

    // With nothing to translate the click must start no timer and must not leave the edit area
    // disabled.
    void empty_edit_area_stays_usable()
    {
        auto window = openWindow(nullptr, fixtureProgramDir());
        QVERIFY(window);
        click(*window, "Command8");
        QVERIFY(!window->timer(9)->isActive());
        QVERIFY(child<QPlainTextEdit>(*window, "RichTextBox1")->isEnabled());
    }

    void long_text_question()
    {
        auto window = openWindow(nullptr, fixtureProgramDir());
        QVERIFY(window);
        auto *edit = child<QPlainTextEdit>(*window, "RichTextBox1");
        // 3750 × 4 = 15000 characters, plus the x: one over the limit named in the question.
        const QString lesson = QStringLiteral("boy ").repeated(3750) + QStringLiteral("x");
        edit->setPlainText(lesson);

        QString seen;
        ExpectMessageBoxes expecting;
        answerLongTextQuestion(QMessageBox::Cancel, &seen);
        click(*window, "Command8");
        QCOMPARE(seen,
                 QStringLiteral("提示|文章字数过多:15001 字节，只能显示译文（15000字节内时可同时显示原文与译文）"));
        // Cancel leaves everything as it was: no run, the lesson untouched and the area still open
        // to typing.
        QVERIFY(!window->timer(9)->isActive());
        QCOMPARE(edit->toPlainText(), lesson);
        QVERIFY(edit->isEnabled());

        answerLongTextQuestion(QMessageBox::Ok, &seen);
        click(*window, "Command8");
        QVERIFY(window->timer(9)->isActive());
        // After OK the text begins with the header, so the lesson itself has been taken out.
        QVERIFY(edit->toPlainText().startsWith(QStringLiteral("\n\n以下是译文：")));
        click(*window, "Command4");
    }

    // A long text is emptied for the translation; one Ctrl+Z brings the
    // learner's text back, after the run or after 停止.
    void long_text_comes_back_with_one_undo_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("after the run") << false;
        QTest::newRow("after 停止") << true;
    }

    void long_text_comes_back_with_one_undo()
    {
        ExpectMessageBoxes expecting; // the boxes are this test's to answer
        QFETCH(bool, stopped);
        auto window = openWindow(nullptr, fixtureProgramDir());
        QVERIFY(window);
        auto *edit = child<QPlainTextEdit>(*window, "RichTextBox1");
        // Long words make long pieces: the run is over in under a thousand ticks.
        const QString lesson = QStringLiteral("Internationally\n").repeated(940);
        // Each line is 15 letters and a break, so 940 × 16 = 15040 characters, enough to bring up
        // the question.
        edit->setPlainText(lesson);
        QString seen;
        answerLongTextQuestion(QMessageBox::Ok, &seen);
        click(*window, "Command8");
        QVERIFY(window->timer(9)->isActive());
        if (stopped) {
            // Lets events through until the run has passed position 400. The count of rounds
            // bounds the loop should the position stop advancing.
            for (int n = 0; n < 100000 && StateFields::number(window->fields().Text7) <= 400; ++n)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            click(*window, "Command4");
        }
        // Passes at once when the run was stopped above; otherwise it waits for the run's own end.
        QTRY_VERIFY_WITH_TIMEOUT(!window->timer(9)->isActive(), 60000);
        const QString output = edit->toPlainText();
        QVERIFY(output.startsWith(QStringLiteral("\n\n以下是译文：")));
        edit->setFocus();
        // A single key press must undo both the emptying and all the output. If the ticks left
        // separate undo steps, only the last piece would go.
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->toPlainText(), lesson);
        // Redo brings the translation back.
        edit->redo();
        QCOMPARE(edit->toPlainText(), output);
    }

    void clearing_the_screen_stops_a_run()
    {
        auto window = openWindow(nullptr, fixtureProgramDir());
        QVERIFY(window);
        auto *edit = child<QPlainTextEdit>(*window, "RichTextBox1");
        edit->setPlainText(QStringLiteral("boy day dog ").repeated(300));
        click(*window, "Command8");
        // Gets the run well under way, so that the clearing below hits it in the middle of its
        // 3600 characters.
        for (int n = 0; n < 100000 && StateFields::number(window->fields().Text7) <= 100; ++n)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QVERIFY(window->timer(9)->isActive());
        click(*window, "Command6");
        QVERIFY(!window->timer(9)->isActive());
        QVERIFY(edit->isEnabled());
        // Some thirty tick intervals of 3 ms: a tick still pending would write into the cleared
        // area in this time.
        QTest::qWait(100);
        QCOMPARE(edit->toPlainText(), QString());
        QCOMPARE(readArea(*window), QString());
    }

    void stop_mid_run_then_a_new_run()
    {
        auto window = openWindow(nullptr, fixtureProgramDir());
        QVERIFY(window);
        auto *edit = child<QPlainTextEdit>(*window, "RichTextBox1");
        const QString lesson = QStringLiteral("boy day dog ").repeated(100);
        const QString header = QStringLiteral("\n\n以下是译文：（）是可能的译文（或包含多个译意）\n");
        edit->setPlainText(lesson);
        click(*window, "Command8");
        // Ticks come one event at a time; stop after a hundred words, when the
        // line of gloss is long enough for output to be held back.
        for (int n = 0; n < 100000 && StateFields::number(window->fields().Text7) <= 400; ++n)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        click(*window, "Command4");
        QVERIFY(!window->timer(9)->isActive());
        QVERIFY(edit->isEnabled() && edit->isVisible());
        // What was written stays.
        const QString partial = edit->toPlainText();
        QVERIFY(partial.startsWith(lesson + header + QStringLiteral("男孩天狗")));
        // Every piece taken before the stop has its gloss written: pieces
        // of four characters, glossed 男孩, 天, 狗 in turn.
        const QString partialOutput = partial.mid(lesson.size() + header.size());
        const QStringList glosses{"男孩", "天", "狗"};
        QString expected;
        // Text7 keeps its position after a stop. At 404, for example, 404 / 4 = 101 pieces were
        // taken, and the last, piece 100, has 100 % 3 = 1 and the gloss 天.
        for (qint64 piece = 0; piece < StateFields::number(window->fields().Text7) / 4; ++piece)
            expected += glosses[piece % 3];
        QCOMPARE(partialOutput, expected);
        // A full run would write 狗 a hundred times, so fewer proves that the stop came before the
        // end.
        QVERIFY(partialOutput.count(u'狗') < 100);

        // A new run starts over from the start of the text as it is now:
        // the earlier header and output are copied as they are.
        click(*window, "Command8");
        QTRY_VERIFY_WITH_TIMEOUT(!window->timer(9)->isActive(), 30000);
        QCOMPARE(edit->toPlainText(),
                 partial + header + QStringLiteral("男孩天狗").repeated(100) + header + partialOutput);
        QCOMPARE(readArea(*window), TranslationRun::DoneText);
    }

    void reading_takes_over_from_a_run()
    {
        // Declared in order of use: the window goes first at the end of the test, then the speech,
        // then the audio it plays on.
        AudioOutput audio(60s);
        FliteSpeech speech(&audio);
        auto window = openWindow(&speech, fixtureProgramDir());
        QVERIFY(window);
        auto *edit = child<QPlainTextEdit>(*window, "RichTextBox1");
        edit->setPlainText(QStringLiteral("boy day dog ").repeated(100));
        speech.Speak(QStringLiteral("Something to be silenced"));
        click(*window, "Command8");
        // Starting a translation silences speech that is under way.
        QCOMPARE(speech.IsSpeaking(), 0);
        QVERIFY(window->timer(9)->isActive());
        click(*window, "Command1");
        // Command1 ends the translation and hands over to timer 5, so the two timers don't run
        // together, and the edit area is released.
        QVERIFY(!window->timer(9)->isActive());
        QVERIFY(window->timer(5)->isActive());
        QVERIFY(edit->isEnabled());
        click(*window, "Command4");
    }

    void real_dictionary_and_glossary()
    {
#ifndef LINDORA_BUILD_DIR
        QSKIP("the dictionary data is built by setup.sh");
#else
        const QString programDir = m_root.filePath("real");
        QDir().mkpath(programDir);
        // Linked rather than copied, so the window reads the built data under the file names it
        // expects in its program folder.
        QVERIFY(QFile::link(LINDORA_BUILD_DIR "/ecb.dat", programDir + "/ecb.dat"));
        QVERIFY(QFile::link(LINDORA_BUILD_DIR "/tarnel.dat", programDir + "/tarnel.dat"));
        auto window = openWindow(nullptr, programDir);
        QVERIFY(window);
        auto *edit = child<QPlainTextEdit>(*window, "RichTextBox1");
        const QString lesson = QStringLiteral(
            "Tom and his sister went to the market on Saturday morning. They bought some apples, two loaves of "
            "bread and a bottle of milk. It was a sunny day, so they walked home through the park.");
        edit->setPlainText(lesson);
        click(*window, "Command8");
        QTRY_VERIFY_WITH_TIMEOUT(!window->timer(9)->isActive(), 30000);
        // The lesson stays in front of the output, so what follows its length is the header and
        // the gloss.
        const QString gloss = edit->toPlainText().mid(lesson.size());
        qInfo().noquote() << "gloss:" << gloss;
        QVERIFY(gloss.startsWith(QStringLiteral("\n\n以下是译文：（）是可能的译文（或包含多个译意）\n")));
        // Words of the correction glossary, dictionary words and single letters.
        for (const QString &part : {QStringLiteral("他"), QStringLiteral("商场在星期六"), QStringLiteral("他们"),
                                    QStringLiteral("二"), QStringLiteral("面包"), QStringLiteral("a瓶子"),
                                    QStringLiteral("它是a"), QStringLiteral("天,"), QStringLiteral("公园.")})
            QVERIFY2(gloss.contains(part), qPrintable(part));
        // The lesson has three full stops and two commas, and the header has only full-width
        // marks, so the counts show that punctuation is neither lost nor doubled.
        QCOMPARE(gloss.count(u'.'), 3);
        QCOMPARE(gloss.count(u','), 2);
        QCOMPARE(readArea(*window), TranslationRun::DoneText);
        QVERIFY(edit->isEnabled());
#endif
    }
};

// Supplies main() with a QApplication, which the widgets need before the first window is made.
QTEST_MAIN(TestWindowTranslation)
#include "tst_window_translation.moc"
