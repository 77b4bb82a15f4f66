#include "FakeSpeech.h"
#include "base/FileDialogs.h"
#include "WindowServices.h"
#include "audio/AudioOutput.h"
#include "shell/DictationBinder.h"
#include "shell/LineAudioBinder.h"
#include "shell/LessonCueBinder.h"
#include "shell/ShadowingPanel.h"
#include "shell/TransportBar.h"
#include "recorder/LessonCues.h"
#include "recorder/MediaDevice.h"
#include "shell/RecorderBinder.h"
#include "speech/FliteSpeech.h"
#include "shell/DictationWindow.h"
#include "shell/EditAreaMenu.h"
#include "shell/Lindora1.h"
#include "shell/WordBookBinder.h"
#include "shell/WordBookWindow.h"
#include "words/DictionaryBuilder.h"

#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

// The word book and dictation in the running main window: pointing at a word
// records it with its sentence, Ctrl+D and the edit area's menu mark words,
// "生词本" lists them and exports them, "听写" speaks the line at the caret
// and checks the answer word by word. Speech is a stand-in that records what
// it is asked to say.
class TestWindowPractice : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    Lindora11 m_module;
    // Two sentences share the second line, which lets the tests tell a word's own sentence from
    // its whole line. The CR LF counts as two units, so the second line starts at 15 (13
    // characters, then the break) and "record" at 19.
    const QString m_lesson = QStringLiteral("I came early.\r\nThe record was broken again. We cheered.");

    static TextBoxAdapter &adapter(Lindora1 &window) { return static_cast<TextBoxAdapter &>(window.editArea()); }

    // The pointer's place over the character at position (CR LF units).
    static QPoint pointOf(Lindora1 &window, qint64 position)
    {
        auto *edit = window.findChild<QPlainTextEdit *>("RichTextBox1");
        QTextCursor c(edit->document());
        // A QTextDocument counts a paragraph break as one position, the lesson string as two, so
        // places in the second line must be converted: "record", at 19 in the string, is at 18 in
        // the document. Without this the pointer would land one character too far on.
        c.setPosition(adapter(window).fromCrLf(position));
        const QRect r = edit->cursorRect(c);
        // cursorRect gives viewport coordinates, and its left edge is the boundary between two
        // characters; two pixels further right puts the point inside the wanted one.
        return QPoint(r.left() + 2, r.center().y());
    }
    static void pointAt(Lindora1 &window, qint64 position)
    {
        auto *edit = window.findChild<QPlainTextEdit *>("RichTextBox1");
        const QPoint at = pointOf(window, position);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(edit->viewport()->mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(edit->viewport(), &move);
    }

    // Returns null when the window is not exposed, because QVERIFY leaves with a plain return and
    // does not fit a function with a result; callers check the pointer first. The window is handed
    // a pointer to the speech object, so callers declare speech ahead of the window, which is then
    // destroyed first.
    std::unique_ptr<Lindora1> openWindow(SpeechControl &speech, AudioOutput *audio = nullptr)
    {
        Lindora1Services services = testServices(&speech, m_root.filePath("program"));
        services.audio = audio;
        auto window = std::make_unique<Lindora1>(m_module, services);
        window->load();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QStringLiteral("frmSkin"))
                top->close();
        }
        window->resize(1000, 600);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        window->editArea().setText(m_lesson);
        if (auto *fake = dynamic_cast<FakeSpeech *>(&speech)) {
            fake->finish();
            fake->calls.clear();
        }
        return window;
    }

    static WordBook &book(Lindora1 &window) { return window.findChild<WordBookBinder *>()->book(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Redirected before any window is made, so that what is written under the standard
        // temporary, data and config paths stays inside m_root, which is removed along with the
        // test object.
        qputenv("TMPDIR", m_root.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_root.filePath("data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_root.filePath("config").toLocal8Bit());
        QDir().mkpath(m_root.filePath("program"));
        QFile csv(m_root.filePath("words.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // There are rows for "record" and for "cheer", the base form of the lesson's "cheered",
        // but none for "broken" or "again", which later tests still expect in the book. The
        // doubled backslash leaves a backslash and an n in the field, not a line break.
        csv.write("word,phonetic,definition,translation,pos,collins,oxford,tag,bnc,frq,exchange,detail,audio\n"
                  "record,rI'kO:d,,\"n. \xE8\xAE\xB0\xE5\xBD\x95, \xE5\xB1\xA5\xE5\x8E\x86\\nvt. \xE5\xBD\x95\xE9\x9F\xB3\",,,,,0,0,,,\n"
                  "cheer,tSI@,,\"v. \xE6\xAC\xA2\xE5\x91\xBC\",,,,,0,0,,,\n");
        csv.close();
        QVERIFY(buildDictionary(csv.fileName(), m_root.filePath("program/ecb.dat")) > 0);
    }

    void a_hovered_word_is_listed_with_its_sentence()
    {
        FakeSpeech speech;
        auto window = openWindow(speech);
        QVERIFY(window);
        const qint64 at = m_lesson.indexOf(QStringLiteral("record"));
        pointAt(*window, at + 1);
        QCOMPARE(speech.calls.filter(QStringLiteral("Speak(")), QStringList{QStringLiteral("Speak(record)")});
        speech.finish();

        QAbstractButton *open = window->findChild<QAbstractButton *>("CommandWordBook");
        QVERIFY(open);
        QCOMPARE(open->accessibleName(), QStringLiteral("生词本"));
        open->click();
        auto *list = window->findChild<WordBookWindow *>("WordBookWindow");
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        auto *view = list->findChild<QTableView *>("WordBookList");
        QAbstractItemModel *model = view->model();
        // One row is right only while nothing has been recorded before. Qt Test runs the slots in
        // the order they are declared, and the data folder is shared, so a test that adds words
        // must not be placed ahead of this one.
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("record"));
        QVERIFY(model->index(0, 2).data().toString().contains(QStringLiteral("记录")));
        // The sentence is cut out of its line: "We cheered." follows on the same line and must not
        // appear here.
        QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("The record was broken again."));
        // The phonetic comes from the dictionary's word card.
        QVERIFY(!model->index(0, 1).data().toString().isEmpty());
        list->close();
    }

    void ctrl_d_and_the_menu_mark_words()
    {
        FakeSpeech speech;
        auto window = openWindow(speech);
        QVERIFY(window);
        auto *edit = window->findChild<QPlainTextEdit *>("RichTextBox1");
        // Ctrl+D marks the word under the pointer.
        pointAt(*window, m_lesson.indexOf(QStringLiteral("cheered")) + 2);
        speech.finish();
        edit->setFocus();
        // The caret has not been moved to "cheered"; the pointer alone picks the word, so the
        // hover has to be sent before the key.
        QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
        // The edit area's menu marks the word where it was opened.
        QMenu *menu = window->findChild<EditAreaMenu *>()->menuAt(pointOf(*window, m_lesson.indexOf("broken") + 1));
        QAction *add = menu->findChild<QAction *>("AddToWordBook");
        QVERIFY(add);
        QCOMPARE(add->text(), QStringLiteral("加入生词本：broken"));
        add->trigger();
        menu->close();
        // Marks may still be on their way to storage when the trigger returns; reading the entries
        // without this wait could miss the newest.
        QVERIFY(book(*window).waitForWrites());
        QStringList marked;
        for (const WordEntry &e : book(*window).entries(WordBook::Filter::Marked))
            marked << e.seenAs + u'|' + e.sentence;
        QVERIFY2(marked.contains(QStringLiteral("cheered|We cheered.")), qPrintable(marked.join(u';')));
        QVERIFY2(marked.contains(QStringLiteral("broken|The record was broken again.")), qPrintable(marked.join(u';')));
        // Ctrl+D typed nothing into the lesson.
        QCOMPARE(window->editArea().text(), m_lesson);
    }

    void exports_go_where_the_learner_chose()
    {
        FakeSpeech speech;
        auto window = openWindow(speech);
        QVERIFY(window);
        auto *binder = window->findChild<WordBookBinder *>();
        struct Answer : FileDialogs
        {
            QString startedIn, name;
            bool ShowOpen(CommonDialog &) override { return false; }
            // Plays the learner's part in the save dialog: it notes the folder the dialog would
            // open in and hands back the path set by the test. An empty name counts as cancelling,
            // since the result is then false.
            bool ShowSave(CommonDialog &d) override
            {
                startedIn = d.InitDir;
                d.FileName = name;
                return !name.isEmpty();
            }
        } dialogs;
        QString &answer = dialogs.name;
        QString &startedIn = dialogs.startedIn;
        answer = m_root.filePath("export/words.csv");
        QDir().mkpath(m_root.filePath("export"));
        binder->setExportDialogs(&dialogs);
        binder->showWindow();
        auto *list = window->findChild<WordBookWindow *>("WordBookWindow");
        list->findChild<QPushButton *>("WordBookExportCsv")->click();
        QCOMPARE(startedIn, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QFile csv(answer);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QVERIFY(csv.readAll().startsWith("\xEF\xBB\xBFword,phonetic,meaning,sentence,source,added,marked\r\n"));
        answer = m_root.filePath("export/anki");
        list->findChild<QPushButton *>("WordBookExportAnki")->click();
        // The chosen name "anki" has no extension, so the export has to add .txt. With words.csv
        // that makes two files, the number expected again after the cancelled third export.
        QVERIFY(QFile::exists(answer + QStringLiteral(".txt")));
        // Cancelled: nothing written.
        answer.clear();
        list->findChild<QPushButton *>("WordBookExportAnki")->click();
        QCOMPARE(QDir(m_root.filePath("export")).entryList(QDir::Files).size(), 2);
        list->close();
    }

    void dictation_speaks_the_line_and_checks_the_answer()
    {
        FakeSpeech speech;
        auto window = openWindow(speech);
        QVERIFY(window);
        const qint64 before = book(*window).count();
        // A selection of length 0 only places the caret. It stands at "was", in the middle of the
        // line, and the whole line is what gets dictated, both sentences of it.
        window->editArea().setSelection(m_lesson.indexOf(QStringLiteral("was")), 0);
        window->findChild<QAbstractButton *>("CommandDictation")->click();
        auto *dictation = window->findChild<DictationWindow *>("DictationWindow");
        QVERIFY(dictation);
        QTRY_VERIFY(dictation->isVisible());
        QCOMPARE(speech.calls.filter(QStringLiteral("Speak(")),
                 QStringList{QStringLiteral("Speak(The record was broken again. We cheered.)")});
        // The reference stays hidden until the answer is checked.
        auto *shown = dictation->findChild<QTextBrowser *>("DictationResult");
        QVERIFY(shown->toPlainText().isEmpty());
        speech.finish();
        speech.calls.clear();
        dictation->findChild<QPushButton *>("DictationAgain")->click();
        QCOMPARE(speech.calls.filter(QStringLiteral("Speak(")).size(), 1);
        speech.finish();
        speech.calls.clear();

        auto *answer = dictation->findChild<QLineEdit *>("DictationAnswer");
        // Seven words are expected and three are misspelt. "we" for "We" still counts, and the
        // missing full stops cost nothing, so 4 of 7 are right, and 4 * 100 / 7 = 57.1 shows as
        // 57%. The marks differ: "recrod" and "brocken" get the ~ of a near miss, "agian" the ✗ of
        // a wrong word.
        QTest::keyClicks(answer, QStringLiteral("The recrod was brocken agian we cheered"));
        // Typing in the answer box is never echoed: it would give the answer away.
        QVERIFY2(speech.calls.filter(QStringLiteral("Speak(")).isEmpty(), qPrintable(speech.calls.join(u';')));
        QTest::keyClick(answer, Qt::Key_Return);
        const QString marks = shown->toPlainText();
        QVERIFY2(marks.contains(QStringLiteral("~record")), qPrintable(marks));
        QVERIFY2(marks.contains(QStringLiteral("~broken")), qPrintable(marks));
        QVERIFY2(marks.contains(QStringLiteral("✗again")), qPrintable(marks));
        QCOMPARE(dictation->result().right, 4);
        QCOMPARE(dictation->result().total, 7);
        QVERIFY(dictation->findChild<QLabel *>("DictationScore")->text().contains(QStringLiteral("57%")));

        auto *toBook = dictation->findChild<QPushButton *>("DictationToWordBook");
        QVERIFY(toBook->isEnabled());
        toBook->click();
        QVERIFY(book(*window).waitForWrites());
        QStringList added;
        // Filtering by the full line picks out the words added from this dictation: those marked
        // in the lesson carry only their own sentence, such as "The record was broken again." for
        // "broken".
        for (const WordEntry &e : book(*window).entries(WordBook::Filter::Marked))
            if (e.sentence == QStringLiteral("The record was broken again. We cheered."))
                added << e.headword;
        added.sort();
        QCOMPARE(added, QStringList({"again", "broken", "record"}));
        QCOMPARE(book(*window).count(), before + 3);

        // The lesson has no line after this one.
        dictation->findChild<QPushButton *>("DictationNext")->click();
        QVERIFY(dictation->findChild<QLabel *>("DictationWhere")->text().contains(QStringLiteral("听写完")));
        dictation->close();
    }

    // A lesson of three sentences made into audio with the real voice: the
    // play list shows its title, the chosen pause lies between its
    // sentences, → and ← step through its cues while it plays and make the
    // sentence the shadowing piece, and "听写" dictates the sentence by
    // playing it from the file.
    void a_rendered_lesson_in_the_repeater()
    {
        AudioOutput audio;
        FliteSpeech speech(&audio);
        auto window = openWindow(speech, &audio);
        QVERIFY(window);
        const QString line = QStringLiteral("Good morning, everyone. Today we will learn how to ask for directions. "
                                            "Excuse me, could you tell me the way to the station?");
        window->editArea().setText(line);
        window->editArea().setSelection(0, 0);
        auto *binder = window->findChild<LineAudioBinder *>();
        // Renders the lesson with the given pause and returns the file's path, or an empty string
        // if nothing is added within 30 seconds. The spy is connected before the click so that the
        // signal cannot be missed.
        auto render = [&](int pauseMs) {
            binder->setPauseMs(pauseMs);
            QSignalSpy added(binder, &LineAudioBinder::added);
            window->findChild<QAbstractButton *>("CommandAddLine")->click();
            return added.wait(30000) ? added.first().first().toString() : QString();
        };
        const QString plain = render(0);
        const QString paused = render(1000);
        QVERIFY(!plain.isEmpty() && !paused.isEmpty());
        QCOMPARE(QSettings(QStringLiteral("Lindora"), QStringLiteral("Lindora")).value(LineAudioBinder::PauseKey).toInt(),
                 1000);
        const LessonCues::Cues before = LessonCues::read(plain);
        const LessonCues::Cues cues = LessonCues::read(paused);
        QCOMPARE(cues.sentences.size(), std::size_t(3));
        // Starts are counted in samples. A pause of 1000 ms adds 16000 samples ahead of the second
        // sentence, and the third comes after two pauses, so it moves by 32000. Measuring against
        // the render without a pause makes the length of the spoken words drop out.
        QCOMPARE(cues.sentences[1].start - before.sentences[1].start, 16000);
        QCOMPARE(cues.sentences[2].start - before.sentences[2].start, 32000);
        QCOMPARE(cues.sentences[1].text, QStringLiteral("Today we will learn how to ask for directions."));

        // The list shows the titles and still holds the paths.
        auto *list = window->findChild<QListWidget *>("List1");
        QListWidgetItem *item = list->item(list->count() - 1);
        QCOMPARE(item->text(), paused);
        QCOMPARE(item->data(LessonCueBinder::TitleRole).toString(), QStringLiteral("Good morning, everyone."));
        QStyleOptionViewItem shown;
        shown.initFrom(list);
        QCOMPARE(list->itemDelegate()->sizeHint(shown, list->model()->index(list->count() - 1, 0)).width() > 0, true);
        QCOMPARE(item->data(Qt::AccessibleTextRole).toString(), QStringLiteral("Good morning, everyone."));
        QCOMPARE(list->currentRow(), list->count() - 1);

        MediaDevice &device = window->recorder().device();
        window->findChild<TransportBar *>()->button(TransportBar::Button::Play)->click();
        QTRY_COMPARE(device.mode(), MediaDevice::ModePlaying);
        QCOMPARE(device.fileName(), paused);
        // Turns a cue's start from samples into the device's milliseconds, multiplying first so
        // that whole-number division cannot drop the part below a second. At 16000 samples a
        // second, a start of 24000 becomes 1500.
        const auto ms = [&](int i) { return cues.sentences[std::size_t(i)].start * 1000 / cues.sampleRate; };
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Right);
        QVERIFY2(device.position() >= ms(1) && device.position() < ms(2), qPrintable(QString::number(device.position())));
        auto *shadowing = window->findChild<ShadowingPanel *>();
        QCOMPARE(shadowing->aMs(), ms(1));
        // The shadowing piece runs to the start of the next sentence, so it takes in the pause;
        // the dictation range further down stops at the sentence's own end.
        QCOMPARE(shadowing->bMs(), ms(2));
        QTest::keyClick(list, Qt::Key_Right);
        QVERIFY(device.position() >= ms(2));
        // Just after a sentence's start, ← goes to the one before it.
        QTest::keyClick(list, Qt::Key_Left);
        QVERIFY2(device.position() >= ms(1) && device.position() < ms(2), qPrintable(QString::number(device.position())));
        // The shadowing window practises the lesson's own sentences.
        shadowing->findSentences();
        QCOMPARE(shadowing->sentences().size(), std::size_t(3));
        QCOMPARE(shadowing->sentences()[2].text, QStringLiteral("Excuse me, could you tell me the way to the station?"));

        // Dictation of the sentence the learner is at, played from the file.
        window->findChild<QAbstractButton *>("CommandDictation")->click();
        auto *dictation = window->findChild<DictationWindow *>("DictationWindow");
        QVERIFY(dictation);
        QTRY_VERIFY(dictation->isVisible());
        QVERIFY2(dictation->findChild<QLabel *>("DictationWhere")->text().contains(QStringLiteral("复读句子 2/3")),
                 qPrintable(dictation->findChild<QLabel *>("DictationWhere")->text()));
        ExerciseTimeline &played = window->findChild<LessonCueBinder *>()->timeline();
        // Dictation plays its range through the timeline, from the cue's start to its end in
        // samples, while the recorder's device is left paused.
        QVERIFY(played.running());
        QCOMPARE(played.a(), cues.sentences[1].start);
        QCOMPARE(played.b(), cues.sentences[1].end);
        QCOMPARE(device.mode(), MediaDevice::ModePaused);
        auto *answer = dictation->findChild<QLineEdit *>("DictationAnswer");
        QTest::keyClicks(answer, QStringLiteral("Today we will learn how to ask for direction"));
        QTest::keyClick(answer, Qt::Key_Return);
        QCOMPARE(dictation->result().total, 9);
        QCOMPARE(dictation->result().right, 8);
        QVERIFY(dictation->findChild<QTextBrowser *>("DictationResult")->toPlainText().contains(QStringLiteral("~directions")));
        // "下一句" is the lesson's next sentence, played again from the file.
        played.stop();
        dictation->findChild<QPushButton *>("DictationNext")->click();
        QVERIFY(dictation->findChild<QLabel *>("DictationWhere")->text().contains(QStringLiteral("复读句子 3/3")));
        // Playback was stopped before the button was clicked, so a running timeline here proves
        // that the next sentence was started anew.
        QVERIFY(played.running());
        QCOMPARE(played.a(), cues.sentences[2].start);
        played.stop();
        dictation->close();
    }

    // With the real voice: the line at the caret becomes a wav in Music, the
    // play list gets it and selects it.
    void a_line_is_added_to_the_play_list()
    {
        AudioOutput audio;
        FliteSpeech speech(&audio);
        auto window = openWindow(speech);
        QVERIFY(window);
        auto *list = window->findChild<QListWidget *>("List1");
        const int before = list->count();
        window->editArea().setSelection(m_lesson.indexOf(QStringLiteral("broken")), 0);
        QSignalSpy added(window->findChild<LineAudioBinder *>(), &LineAudioBinder::added);
        window->findChild<QAbstractButton *>("CommandAddLine")->click();
        QVERIFY(added.wait(30000));
        const QString path = added.first().first().toString();
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_root.filePath("program/Music")).absolutePath());
        QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("TTS ")));
        QVERIFY(QFileInfo(path).fileName().contains(QStringLiteral("The record was broken")));
        QCOMPARE(list->count(), before + 1);
        QCOMPARE(list->currentRow(), list->count() - 1);
        // Chopping four characters removes ".wav", so the .lrc file is looked for beside the sound
        // under the same base name.
        QVERIFY(QFile::exists(path.chopped(4) + QStringLiteral(".lrc")));
    }
};

QTEST_MAIN(TestWindowPractice)
#include "tst_window_practice.moc"
