#include "ModalWatch.h"
#include "FakeSpeech.h"
#include "SoundFile.h"
#include "audio/AudioOutput.h"
#include "shell/Lindora1.h"
#include "shell/Lindora1Controls.h"
#include "speech/FliteSpeech.h"
#include "WindowServices.h"

#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

using namespace std::chrono_literals;

// The reading controls of the real main window, driven with real mouse and
// key events. One walk runs on real Flite speech into SDL's disk driver; the
// others use a speech stand-in so their pace is exact.
class TestWindowReading : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    Lindora11 m_module;

    Lindora1Services services(SpeechControl *speech)
    {
        Lindora1Services s = testServices(speech, m_root.path());
        return s;
    }

    template <typename T>
    static T *child(QWidget &w, const char *name)
    {
        return w.findChild<T *>(QString::fromLatin1(name));
    }

    // Sends the event straight to w without looking up what lies under the point, so pos may be
    // far outside the widget, as in a long drag. button is what caused the event and buttons what
    // is held down, which is why moves pass NoButton for the first.
    static void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        qputenv("TMPDIR", m_root.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_root.filePath("data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_root.filePath("config").toLocal8Bit());
    }

    void reading_with_real_speech()
    {
        const QString soundPath = m_root.filePath("reading.raw");
        // SDL reads these variables when audio is opened, so they must be set before AudioOutput
        // exists. The disk driver writes the samples to a file in place of playing them, and a
        // delay of 0 lets it run faster than real time.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", soundPath.toLocal8Bit());
        qputenv("SDL_DISKAUDIODELAY", "0");
        AudioOutput audio(60s);
        FliteSpeech speech(&audio);
        Lindora1 window(m_module, services(&speech));
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *edit = child<QPlainTextEdit>(window, "RichTextBox1");
        auto *read = child<QPlainTextEdit>(window, "Text6");
        edit->setPlainText(QStringLiteral("Good morning.\n你好\nSee [you] later."));

        // Once: each line in turn, then the whole text highlighted again.
        QTest::mouseClick(child<QPushButton>(window, "Command1"), Qt::LeftButton);
        // Timer 5 is active during the pass. It can stop while the voice is still talking, hence
        // the separate wait for IsSpeaking before the sound file is read.
        QTRY_VERIFY_WITH_TIMEOUT(!window.timer(5)->isActive(), 30000);
        QCOMPARE(read->toPlainText(), QStringLiteral("See [you] later."));
        QCOMPARE(window.editArea().selLength(), window.editArea().length());
        QTRY_COMPARE_WITH_TIMEOUT(speech.IsSpeaking(), 0, 30000);
        const int heardOnce = SoundFile::read(soundPath).loud();
        QVERIFY2(heardOnce > 16000, qPrintable(QString::number(heardOnce)));
        const quint64 playedOnce = audio.samplesPlayed();

        // Repeat: the walk comes round to the first line again; stop ends it.
        read->clear();
        QTest::mouseClick(child<QPushButton>(window, "Command2"), Qt::LeftButton);
        QVERIFY(window.timer(6)->isActive());
        // Text6 was emptied first because it still showed the last line of the single pass, which
        // would satisfy this wait at once. Seeing the last line and then the first proves that the
        // walk came round.
        QTRY_COMPARE_WITH_TIMEOUT(read->toPlainText(), QStringLiteral("See [you] later."), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(read->toPlainText(), QStringLiteral("Good morning.\n"), 30000);
        QTest::mouseClick(child<QPushButton>(window, "Command4"), Qt::LeftButton);
        QVERIFY(!window.timer(6)->isActive());
        QCOMPARE(speech.IsSpeaking(), 0);
        QCOMPARE(window.editArea().selLength(), qint64(0));
        // The device file is written through a buffer; the count of samples
        // the device took is exact.
        QVERIFY(audio.samplesPlayed() > playedOnce);

        // Clear.
        QTest::mouseClick(child<QPushButton>(window, "Command6"), Qt::LeftButton);
        QVERIFY(edit->toPlainText().isEmpty());
        QVERIFY(read->toPlainText().isEmpty());
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    // Qt Test runs only private slots without parameters, so this helper can stand among them. It
    // joins the text of the box's extra selections with a bar and skips those that select nothing,
    // so an untinted box gives an empty string.
    static QString tinted(QPlainTextEdit *box)
    {
        QStringList words;
        for (const QTextEdit::ExtraSelection &s : box->extraSelections())
            if (s.cursor.hasSelection())
                words << s.cursor.selectedText();
        return words.join(u'|');
    }

    // The word being heard is tinted in both areas while the walk's selection
    // stays on the line; stop takes the tint away, and the panel menu's
    // switch turns it off.
    void spoken_word_is_tinted()
    {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", m_root.filePath("follow.raw").toLocal8Bit());
        qputenv("SDL_DISKAUDIODELAY", "12"); // about a real device's pace
        AudioOutput audio(60s);
        FliteSpeech speech(&audio);
        Lindora1 window(m_module, services(&speech));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *edit = child<QPlainTextEdit>(window, "RichTextBox1");
        auto *read = child<QPlainTextEdit>(window, "Text6");
        auto *follow = child<QAction>(window, "FollowWords");
        QVERIFY(follow && follow->isChecked());
        edit->setPlainText(QStringLiteral("Hello.\n你好 the quick brown fox jumps over the lazy dog."));
        QTest::mouseClick(child<QPushButton>(window, "Command2"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(tinted(read), QStringLiteral("fox"), 30000);
        // The same word sits at different offsets: 19 in Text6, which shows just the line, and 26
        // in the edit area, after the 7 characters of "Hello." and its break. The two Chinese
        // characters count towards both.
        QCOMPARE(tinted(edit), QStringLiteral("fox"));
        // The walk has come to the end of its pass and selected the whole
        // text again; the tint left that selection as it was.
        QCOMPARE(window.editArea().selLength(), window.editArea().length());
        QTest::mouseClick(child<QPushButton>(window, "Command4"), Qt::LeftButton);
        QCOMPARE(tinted(read), QString());
        QCOMPARE(tinted(edit), QString());

        follow->trigger();
        QVERIFY(!follow->isChecked());
        QTest::mouseClick(child<QPushButton>(window, "Command2"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(read->toPlainText().contains(QStringLiteral("fox")), 30000);
        // The line can appear in Text6 before the voice has reached "fox". The extra 1.5 seconds
        // give a tint time to show up if the switch had no effect; an immediate check could pass
        // either way.
        QTest::qWait(1500);
        QCOMPARE(tinted(read), QString());
        QCOMPARE(tinted(edit), QString());
        QTest::mouseClick(child<QPushButton>(window, "Command4"), Qt::LeftButton);
        follow->trigger(); // the choice is kept between runs: leave it as it was
        qputenv("SDL_DISKAUDIODELAY", "0");
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    void typing_echo_speaks_without_swallowing()
    {
        FakeSpeech speech;
        Lindora1 window(m_module, services(&speech));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *edit = child<QPlainTextEdit>(window, "RichTextBox1");
        edit->setFocus();
        // Starting timer 6 by hand stands for a repeat reading in progress, which typing must
        // stop. Each key stops the voice, sets speed 220 and speaks the character, a space being
        // spoken as "Spaces", so three keys make nine calls.
        window.timer(6)->start();
        speech.calls.clear();
        QTest::keyClicks(edit, QStringLiteral("a b"));
        QCOMPARE(edit->toPlainText(), QStringLiteral("a b"));
        QVERIFY(!window.timer(6)->isActive());
        QCOMPARE(speech.calls,
                 QStringList({"StopSpeaking", "SetSpeed(220)", "Speak(a)", "StopSpeaking", "SetSpeed(220)",
                              "Speak(Spaces)", "StopSpeaking", "SetSpeed(220)", "Speak(b)"}));

        // A Chinese character from an input method stops a reading and says nothing.
        window.timer(5)->start();
        speech.calls.clear();
        QInputMethodEvent ime;
        ime.setCommitString(QStringLiteral("你"));
        QApplication::sendEvent(edit, &ime);
        QCOMPARE(edit->toPlainText(), QStringLiteral("a b你"));
        QVERIFY(!window.timer(5)->isActive());
        QCOMPARE(speech.calls, QStringList({"StopSpeaking"}));
    }

    void speed_bar_sets_speed_and_timer_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("interval");
        const int values[] = {60, 80, 100, 120, 150, 160, 180, 200, 240};
        // Each interval is 50000 / value rounded to a whole number: 50000 / 120 = 416.67 gives
        // 417. At 160 the quotient is exactly 312.5 and the expected 312 shows a half going to the
        // even number, so neither truncating nor rounding halves up would pass every row.
        const int intervals[] = {833, 625, 500, 417, 333, 312, 278, 250, 208};
        for (int i = 0; i < 9; ++i)
            QTest::addRow("%d", values[i]) << values[i] << intervals[i];
    }
    void speed_bar_sets_speed_and_timer()
    {
        QFETCH(int, value);
        QFETCH(int, interval);
        FakeSpeech speech;
        Lindora1 window(m_module, services(&speech));
        auto *bar = child<QScrollBar>(window, "HScroll1");
        // Come to the value from elsewhere so that it is a change.
        bar->setValue(value == 150 ? 140 : 150);
        bar->setValue(value);
        QCOMPARE(speech.speed, value);
        QCOMPARE(window.timer(3)->interval(), interval);
    }

    void speed_bar_steps()
    {
        FakeSpeech speech;
        Lindora1 window(m_module, services(&speech));
        auto *bar = child<QScrollBar>(window, "HScroll1");
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(bar->value(), 160);
        QCOMPARE(window.timer(3)->interval(), 312);
        // A page step is 30, from 160 back to 130. Values outside the range are then pulled to its
        // ends, 60 and 240.
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        QCOMPARE(bar->value(), 130);
        bar->setValue(0);
        QCOMPARE(bar->value(), 60);
        bar->setValue(1000);
        QCOMPARE(bar->value(), 240);
    }

    void speaker_buttons()
    {
        FakeSpeech speech;
        Lindora1 window(m_module, services(&speech));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        speech.speaking = 1;
        speech.calls.clear();
        QTest::mouseClick(child<QRadioButton>(window, "Option5"), Qt::LeftButton);
        QCOMPARE(speech.calls, QStringList({"StopSpeaking", "SetSpeaker(2)"}));
        QVERIFY(!child<QRadioButton>(window, "Option4")->isChecked());
        speech.calls.clear();
        QTest::mouseClick(child<QRadioButton>(window, "Option4"), Qt::LeftButton);
        QCOMPARE(speech.calls, QStringList({"StopSpeaking", "SetSpeaker(1)"}));
    }

    void splitter_drag_and_resize_data()
    {
        QTest::addColumn<int>("dragPixels");
        QTest::addColumn<int>("wantTop");
        // The window's inner area is 600 pixels high: 9000 twips.
        QTest::newRow("far up stops 500 from the top") << -400 << 500;
        // A drag of 2000 pixels would ask for 2000 + 30000 twips and is held at 8350; 400 pixels
        // up would ask for 2000 - 6000 = -4000 and is held at 500.
        QTest::newRow("far down stops 650 above the bottom") << 2000 << 9000 - 650;
        QTest::newRow("a little down") << 20 << 2000 + 300;
    }
    void splitter_drag_and_resize()
    {
        QFETCH(int, dragPixels);
        QFETCH(int, wantTop);
        FakeSpeech speech;
        Lindora1 window(m_module, services(&speech));
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.rightAreaPlaces().Image7->top(), 2000);
        auto *splitter = child<QWidget>(window, "Image7");

        // Moves without the left button change nothing.
        sendMouse(splitter, QEvent::MouseMove, QPoint(10, dragPixels), Qt::NoButton, Qt::NoButton);
        sendMouse(splitter, QEvent::MouseMove, QPoint(10, dragPixels), Qt::NoButton, Qt::RightButton);
        QCOMPARE(window.rightAreaPlaces().Image7->top(), 2000);

        sendMouse(splitter, QEvent::MouseButtonPress, QPoint(10, 0), Qt::LeftButton, Qt::LeftButton);
        sendMouse(splitter, QEvent::MouseMove, QPoint(10, dragPixels), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(window.cursor().shape(), Qt::SizeVerCursor);
        const RightAreaPlaces p = window.rightAreaPlaces();
        QCOMPARE(p.Image7->top(), wantTop);
        QCOMPARE(p.Text6->top(), 0);
        // For the row of 20 pixels the splitter's top is 2300, so Text6 ends at 2280 and the text
        // area runs from 2460 to 8800. QRect's bottom() is top + height - 1, hence the + 1 below.
        QCOMPARE(p.Text6->height(), wantTop - 20);
        QCOMPARE(p.RichTextBox1->top(), wantTop + 160);
        QCOMPARE(p.RichTextBox1->bottom() + 1, 9000 - 200);
        QCOMPARE(*p.Image6, *p.RichTextBox1);
        QCOMPARE(p.Image7->width(), 900 * 15 - 3300);
        QCOMPARE(child<QWidget>(window, "Image7")->geometry(), twipsRect(3200, wantTop, 900 * 15 - 3300, 150));
        sendMouse(splitter, QEvent::MouseButtonRelease, QPoint(10, dragPixels), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);

        // A resize puts everything back at its design place.
        window.resize(1000, 700);
        const RightAreaPlaces r = window.rightAreaPlaces();
        // The design offsets are not those of a drag. Here Text6 reaches right down to the
        // splitter's top and the text area starts 100 below it; after a drag the figures are 20
        // short of it and 160 below. Both layouts end 200 above the bottom: 2100 + 8200 = 10300 of
        // 10500.
        QCOMPARE(*r.Text6, QRect(3200, 0, 15000 - 3300, 2000));
        QCOMPARE(*r.Image7, QRect(3200, 2000, 15000 - 3300, 150));
        QCOMPARE(*r.RichTextBox1, QRect(3200, 2100, 15000 - 3300, 10500 - 2300));
        QCOMPARE(*r.Image6, *r.RichTextBox1);
    }

    void too_small_window_keeps_places()
    {
        FakeSpeech speech;
        Lindora1 window(m_module, services(&speech));
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const RightAreaPlaces before = window.rightAreaPlaces();
        window.resize(150, 100); // 2250 x 1500 twips: every width would be negative
        const RightAreaPlaces after = window.rightAreaPlaces();
        // The width would come to 2250 - 3300 = -1050. The earlier places are then kept as they
        // were, not shrunk to some minimum.
        QCOMPARE(*after.Text6, *before.Text6);
        QCOMPARE(*after.RichTextBox1, *before.RichTextBox1);
    }

    void releasing_over_text_areas_restores_arrow()
    {
        FakeSpeech speech;
        Lindora1 window(m_module, services(&speech));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char *name : {"RichTextBox1", "Text6"}) {
            // Setting the cursor by hand stands for a splitter drag whose button is let go over a
            // text area.
            window.setCursor(Qt::SizeVerCursor);
            QTest::mouseRelease(child<QPlainTextEdit>(window, name)->viewport(), Qt::LeftButton);
            QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
        }
    }

    void panel_menu_only_on_bare_surface()
    {
        FakeSpeech speech;
        Lindora1 window(m_module, services(&speech));
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *menu = child<QMenu>(window, "cotrol");
        QTest::mouseClick(child<QPushButton>(window, "Command1"), Qt::RightButton);
        QTest::mouseClick(child<QWidget>(window, "RichTextBox1"), Qt::RightButton);
        QTest::mouseClick(child<QWidget>(window, "Image1"), Qt::RightButton);
        QVERIFY(!menu->isVisible());
        // Below the recorder frame, left of the text areas, nothing stands.
        const QPoint bare(100, 500);
        // The presses below go to the window itself, so the point has to be free of children for
        // the test to mean anything. It lies at x = 1500 twips, left of the text areas, which
        // begin at 3200.
        QVERIFY(!window.childAt(bare));
        sendMouse(&window, QEvent::MouseButtonPress, bare, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!menu->isVisible());
        sendMouse(&window, QEvent::MouseButtonPress, bare, Qt::RightButton, Qt::RightButton);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included after it, or
// the Q_OBJECT parts would not link.
QTEST_MAIN(TestWindowReading)
#include "tst_window_reading.moc"
