#include "ModalWatch.h"
#include "RepeaterWindow.h"
#include "recorder/Repeater.h"
#include "shell/TransportBar.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

using namespace RepeaterFixtures;

// The player side of the language repeater in the real main window: the
// transport bar, the play list and the play modes, on the real media device
// playing real files (SDL's dummy output plays at the files' real pace).
class TestWindowPlayer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_program, m_wav, m_second, m_mp3, m_mid, m_long;

    static QString fixture(const char *name) { return QStringLiteral(LINDORA_TEST_DATA "/") + QLatin1String(name); }

    // The index of the first report of the given mode, or -1.
    static qsizetype reported(const QSignalSpy &spy, int mode, qsizetype from = 0)
    {
        for (qsizetype i = from; i < spy.size(); ++i)
            if (spy.at(i).at(0).toInt() == mode)
                return i;
        return -1;
    }
    // The file ended (stopped) and the device played again after it.
    static bool playedAfterEnd(const QSignalSpy &spy)
    {
        const qsizetype end = reported(spy, MediaDevice::ModeStopped);
        return end >= 0 && reported(spy, MediaDevice::ModePlaying, end) > end;
    }

    // A 244-byte wave file whose header says 1 Hz.
    static QByteArray oneHertzWave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("w.wav"));
        QFile f(path);
        if (!writeWave(path, QVector<qint16>(100, 1000), 1) || !f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_program = m_root.filePath("program");
        QVERIFY(QDir().mkpath(m_program));
        qputenv("TMPDIR", m_root.filePath("tmp").toLocal8Bit());
        QVERIFY(QDir().mkpath(m_root.filePath("tmp")));
        qputenv("XDG_DATA_HOME", m_root.filePath("data").toLocal8Bit());
        m_wav = m_root.filePath("lesson1.wav");
        m_second = m_root.filePath("lesson2.wav");
        m_mp3 = m_root.filePath("lesson3.mp3");
        m_mid = m_root.filePath("song.mid");
        QVERIFY(writeWave(m_wav, tone(300)));
        QVERIFY(writeWave(m_second, tone(300, 22050, 660)));
        QVERIFY(QFile::copy(fixture("repeater-tone.mp3"), m_mp3));
        QVERIFY(writeMidi(m_mid));
        m_long = m_root.filePath("long.wav");
        QVERIFY(writeWave(m_long, tone(3000)));
    }

    void transport_bar_has_five_named_buttons()
    {
        RepeaterWindow w(m_program);
        auto *bar = w.child<TransportBar>("MMControl1");
        QVERIFY(bar);
        QCOMPARE(bar->toolTip(), QStringLiteral("回倒、播放、暂停、停止、录音"));
        const QStringList names{"回倒", "播放", "暂停", "停止", "录音"};
        const QStringList objects{"MMControl1Prev", "MMControl1Play", "MMControl1Pause", "MMControl1Stop",
                                  "MMControl1Record"};
        int left = -1;
        for (int i = 0; i < 5; ++i) {
            auto *b = w.child<QToolButton>(qPrintable(objects[i]));
            QVERIFY(b);
            QCOMPARE(b->accessibleName(), names[i]);
            QCOMPARE(b->parentWidget(), bar);
            QVERIFY(b->x() > left);
            left = b->x();
            QCOMPARE(b->height(), bar->height());
            QVERIFY(qAbs(b->width() - bar->width() / 5) <= 4);
            QVERIFY(!b->icon().isNull());
        }
        QCOMPARE(w.child<QToolButton>("MMControl1Record")->geometry().right(), bar->width() - 1);

        // Every control of the recorder frame has a name for screen readers.
        for (const char *name : {"Frame1", "Image4", "List1", "Slider1", "Shape3", "Label7", "Label9", "Option1",
                                 "Option2", "Option3"})
            QVERIFY2(!w.child<QWidget>(name)->accessibleName().isEmpty(), name);
        QCOMPARE(w.child<QWidget>("Image4")->accessibleName(),
                 QStringLiteral("搜索教材语音/音乐文件(Add Music/Record File)"));
        QCOMPARE(w.option(1)->accessibleName(), QStringLiteral("连续播放(Sequence)"));
    }

    void play_and_prev_need_a_selection()
    {
        RepeaterWindow w(m_program);
        w.add(m_wav);
        w.list()->clearSelection();
        w.list()->setCurrentRow(-1);
        const int max = w.slider()->maximum();
        w.press("MMControl1Play");
        QCOMPARE(w.device().mode(), MediaDevice::ModeNotOpen);
        QCOMPARE(w.device().fileName(), QString());
        QCOMPARE(w.slider()->maximum(), max);
        w.press("MMControl1Prev");
        QCOMPARE(w.device().mode(), MediaDevice::ModeNotOpen);
        QCOMPARE(w.device().command(), QStringLiteral("Close"));
    }

    void add_file_orders_and_dialog()
    {
        RepeaterWindow w(m_program);
        w.window->timer(5)->start();
        w.window->fields().Text1 = QStringLiteral("37");
        w.option(2)->setEnabled(false);

        w.add(m_wav);
        QCOMPARE(w.dialogs.kinds, QStringList{"open"});
        const CommonDialog shown = w.dialogs.seen.first();
        QCOMPARE(shown.DialogTitle, QStringLiteral("Open..."));
        QCOMPARE(shown.InitDir, m_program + "/Music");
        QCOMPARE(shown.Filter, QStringLiteral("All(*.wav;*.mp3;*.mid)|*.wav;*.mp3;*.mid|*.wav|*.wav|*.mp3|*.mp3|*.midi|*.mid"));
        QCOMPARE(shown.Flags, 8194);
        QVERIFY(shown.CancelError);
        QCOMPARE(shown.FileName, QString());
        QVERIFY(!w.window->timer(5)->isActive());          // the reading walk stopped
        QVERIFY(w.speech.calls.contains("StopSpeaking"));
        QCOMPARE(w.window->fields().Text1, QStringLiteral("0"));
        QVERIFY(w.option(3)->isChecked());                 // once
        QVERIFY(w.option(1)->isEnabled() && w.option(2)->isEnabled() && w.option(3)->isEnabled());
        QCOMPARE(w.entries(), QStringList{m_wav});
        QCOMPARE(w.selected(), 0);

        // The dialog shows the name chosen last time; the same file twice
        // gives two entries, in the order added, the new one selected.
        w.add(m_mp3);
        QCOMPARE(w.dialogs.seen.last().FileName, m_wav);
        w.add(m_wav);
        QCOMPARE(w.entries(), QStringList({m_wav, m_mp3, m_wav}));
        QCOMPARE(w.selected(), 2);

        // Adding while a file plays stops it at once and closes the device;
        // nothing plays until Play.
        w.list()->setCurrentRow(0);
        w.press("MMControl1Play");
        QCOMPARE(w.device().mode(), MediaDevice::ModePlaying);
        w.add(m_second);
        QCOMPARE(w.device().mode(), MediaDevice::ModeNotOpen);
        QCOMPARE(w.selected(), 3);
        QVERIFY(!QFile::exists(m_program + "/Music/" + QFileInfo(m_wav).fileName()));
    }

    void add_file_cancelled()
    {
        RepeaterWindow w(m_program);
        w.add(m_wav);
        w.add(m_second);
        w.list()->setCurrentRow(0);
        w.press("MMControl1Play");
        QCOMPARE(w.device().mode(), MediaDevice::ModePlaying);
        w.option(1)->setEnabled(false);
        w.option(2)->setEnabled(false);
        w.option(3)->setEnabled(false);

        w.press("Image4"); // no answer: the learner cancels
        QCOMPARE(w.dialogs.kinds.size(), 3);
        QCOMPARE(w.device().mode(), MediaDevice::ModeStopped); // stopped, still open
        QCOMPARE(w.entries(), QStringList({m_wav, m_second}));
        QCOMPARE(w.selected(), 1);
        QVERIFY(!w.option(1)->isEnabled() && !w.option(2)->isEnabled() && !w.option(3)->isEnabled());

        // An empty name ends it the same way.
        w.dialogs.answers << QString();
        w.press("Image4");
        QCOMPARE(w.entries(), QStringList({m_wav, m_second}));
    }

    void play_modes_at_the_end_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("mode");       // 1 sequence, 2 repeat, 3 once
        QTest::addColumn<int>("entry");      // the entry played: 0 first of two, 1 last
        QTest::addColumn<int>("expectMode"); // device mode once the end was handled
        QTest::addColumn<int>("expectSelected");
        QTest::addColumn<QString>("expectFile"); // "self" or "second"

        for (const char *kind : {"wav", "mp3", "mid"}) {
            const bool midi = QByteArray(kind) == "mid";
            const int closedOrStopped = midi ? MediaDevice::ModeNotOpen : MediaDevice::ModeStopped;
            QTest::addRow("%s once", kind) << kind << 3 << 0 << closedOrStopped << 0 << "self";
            QTest::addRow("%s repeat", kind) << kind << 2 << 0 << int(MediaDevice::ModePlaying) << 0 << "self";
            QTest::addRow("%s sequence, next entry", kind)
                << kind << 1 << 0 << int(MediaDevice::ModePlaying) << 1 << "second";
            QTest::addRow("%s sequence, last entry", kind) << kind << 1 << 1 << closedOrStopped << 1 << "self";
        }
    }

    void play_modes_at_the_end()
    {
        QFETCH(QString, kind);
        QFETCH(int, mode);
        QFETCH(int, entry);
        QFETCH(int, expectMode);
        QFETCH(int, expectSelected);
        QFETCH(QString, expectFile);
        const QString file = kind == "wav" ? m_wav : kind == "mp3" ? m_mp3 : m_mid;

        RepeaterWindow w(m_program);
        if (entry == 0) {
            w.add(file);
            w.add(m_second);
        } else {
            w.add(m_second);
            w.add(file);
        }
        w.list()->setCurrentRow(entry);
        w.option(mode)->setChecked(true);
        QSignalSpy modes(&w.device(), &MediaDevice::modeChanged);
        w.press("MMControl1Play");
        QCOMPARE(w.device().mode(), MediaDevice::ModePlaying);
        modes.clear();
        QCOMPARE(w.device().fileName(), file);
        QCOMPARE(w.slider()->maximum(), int(w.device().length()) + 100);
        QCOMPARE(w.slider()->minimum(), 0);
        QVERIFY(w.device().length() > 0);

        QTRY_VERIFY_WITH_TIMEOUT(reported(modes, MediaDevice::ModeStopped) >= 0, 10000);
        const QString expectPath = expectFile == "self" ? file : m_second;
        if (expectMode == MediaDevice::ModePlaying) {
            // Played again (or on): the device went through "Open" to playing.
            QTRY_VERIFY_WITH_TIMEOUT(playedAfterEnd(modes), 5000);
            QCOMPARE(w.device().fileName(), expectPath);
        } else if (expectMode == MediaDevice::ModeStopped) {
            // Back at the start and left there, tick after tick.
            QTRY_COMPARE_WITH_TIMEOUT(w.device().position(), qint64(0), 5000);
            QTRY_COMPARE_WITH_TIMEOUT(w.device().command(), QStringLiteral("Prev"), 5000);
            QCOMPARE(w.device().mode(), MediaDevice::ModeStopped);
            QCOMPARE(w.device().fileName(), expectPath);
        } else {
            // A MIDI file is closed at its end.
            QTRY_COMPARE_WITH_TIMEOUT(w.device().mode(), MediaDevice::ModeNotOpen, 5000);
            QCOMPARE(w.device().fileName(), expectPath);
        }
        QCOMPARE(w.selected(), expectSelected);
        // Playing lights the lamp green; stopped leaves it dark.
        if (expectMode == MediaDevice::ModePlaying) {
            QTRY_VERIFY_WITH_TIMEOUT(w.window->timer(8)->isActive() && w.lampColour() == QColor(0, 255, 0), 5000);
        } else if (expectMode == MediaDevice::ModeStopped) {
            QVERIFY(!w.lampLit());
            QVERIFY(!w.window->timer(8)->isActive());
        }
    }

    void modes_advance_without_a_sound_device()
    {
        // Silent, the files still take their real length and the sequence goes on.
        RepeaterWindow w(m_program, false, false);
        w.add(m_wav);
        w.add(m_second);
        w.list()->setCurrentRow(0);
        w.option(1)->setChecked(true);
        w.press("MMControl1Play");
        QCOMPARE(w.device().mode(), MediaDevice::ModePlaying);
        QTRY_COMPARE_WITH_TIMEOUT(w.device().fileName(), m_second, 5000);
        QCOMPARE(w.selected(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(w.device().command(), QStringLiteral("Prev"), 5000);
        QCOMPARE(w.device().mode(), MediaDevice::ModeStopped);
    }

    void repeat_plays_the_selected_entry()
    {
        // The entry played again is the one selected when the end is found;
        // with none selected the open fails and the player goes idle.
        RepeaterWindow w(m_program);
        w.add(m_wav);
        w.add(m_second);
        w.list()->setCurrentRow(0);
        w.option(2)->setChecked(true);
        w.press("MMControl1Play");
        w.list()->setCurrentRow(1);
        QTRY_COMPARE_WITH_TIMEOUT(w.device().fileName(), m_second, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(w.device().mode(), MediaDevice::ModePlaying, 5000);
        w.list()->clearSelection();
        w.list()->setCurrentRow(-1);
        QTRY_COMPARE_WITH_TIMEOUT(w.device().mode(), MediaDevice::ModeNotOpen, 5000);
        QCOMPARE(w.device().fileName(), QString());
    }

    void slider_range_doubles_at_its_end()
    {
        RepeaterWindow w(m_program);
        w.add(m_wav);
        w.press("MMControl1Play");
        const int max = int(w.device().length()) + 100;
        QCOMPARE(w.slider()->maximum(), max);
        // The position never reaches that maximum while the file plays.
        QTRY_VERIFY_WITH_TIMEOUT(w.device().mode() == MediaDevice::ModeStopped && w.slider()->value() == 0, 5000);
        QCOMPARE(w.slider()->maximum(), max);
        // A slider standing at its maximum on a tick doubles its range.
        w.slider()->setValue(max);
        QTRY_COMPARE_WITH_TIMEOUT(w.slider()->maximum(), 2 * max, 5000);
        QVERIFY(w.slider()->value() < max);
    }

    void pause_pauses_and_resumes()
    {
        RepeaterWindow w(m_program);
        w.add(m_long);
        w.press("MMControl1Play");
        w.press("MMControl1Pause");
        QCOMPARE(w.device().mode(), MediaDevice::ModePaused);
        QVERIFY(w.child<QToolButton>("MMControl1Pause")->isChecked());
        const qint64 at = w.device().position();
        // Paused, the watch leaves the file alone: no "Prev", no restart.
        w.waitTicks(2);
        QCOMPARE(w.device().mode(), MediaDevice::ModePaused);
        QCOMPARE(w.device().position(), at);
        w.press("MMControl1Pause");
        QCOMPARE(w.device().mode(), MediaDevice::ModePlaying);
        QVERIFY(!w.child<QToolButton>("MMControl1Pause")->isChecked());
        // Prev goes back to the start.
        QTRY_VERIFY(w.device().position() > 150);
        w.press("MMControl1Prev");
        QVERIFY(w.device().position() < 150);
        // Play while playing starts the selected entry again from its beginning.
        QTRY_VERIFY(w.device().position() > 150);
        w.press("MMControl1Play");
        QCOMPARE(w.device().mode(), MediaDevice::ModePlaying);
        QVERIFY(w.device().position() < 150);
    }

    void bad_files_stay_listed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("empty") << QByteArray() << "empty.wav";
        QTest::newRow("text named .mid") << QByteArray("not a song\n") << "notes.mid";
        QTest::newRow("truncated wave header") << QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) << "cut.wav";
        QTest::newRow("noise named .mp3") << QByteArray(4096, '\x5a') << "noise.mp3";
        QTest::newRow("wave at 1 Hz") << oneHertzWave() << "slow.wav";
        // One damaged delta: 77 hours of silence after the first note.
        QTest::newRow("MIDI of 77 hours")
            << QByteArray::fromHex("4d546864000000060000000101e0" "4d54726b0000000f" "00903c40" "ffffff7f803c00" "00ff2f00")
            << "damaged.mid";
        // clang-format on
    }

    void bad_files_stay_listed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        const QString path = m_root.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();

        RepeaterWindow w(m_program);
        w.add(path);
        w.option(2)->setChecked(true); // repeat tries to open it again on every tick
        auto *readArea = w.child<QPlainTextEdit>("Text6");
        QSignalSpy told(readArea, &QPlainTextEdit::textChanged);
        w.press("MMControl1Play");
        QCOMPARE(w.device().mode(), MediaDevice::ModeNotOpen);
        // The learner is told once, in the read area, which file does not play.
        QVERIFY(readArea->toPlainText().startsWith(QStringLiteral("无法播放")));
        QVERIFY(readArea->toPlainText().contains(path));
        const qsizetype changes = told.size();
        QVERIFY(changes > 0);
        w.waitTicks(2);
        QCOMPARE(told.size(), changes);
        QCOMPARE(w.device().mode(), MediaDevice::ModeNotOpen);
        QCOMPARE(w.entries(), QStringList{path});
        QCOMPARE(w.selected(), 0);
    }

    // In sequence, entries that do not play are passed over and named once;
    // the sequence stops when none is left that plays.
    void sequence_passes_over_unplayable_entries_data()
    {
        QTest::addColumn<int>("start");          // the entry selected for Play
        QTest::addColumn<QStringList>("names");  // "good", "second", "bad", "slow"
        QTest::addColumn<int>("expectSelected");
        QTest::addColumn<QString>("expectPlaying"); // "" when nothing plays at the end
        QTest::addColumn<QStringList>("expectTold");
        QTest::newRow("two bad in the middle") << 0 << QStringList{"good", "bad", "slow", "second"} << 3
                                               << "second" << QStringList{"bad", "slow"};
        QTest::newRow("bad at the end") << 0 << QStringList{"good", "bad"} << 1 << "" << QStringList{"bad"};
        QTest::newRow("Play on a bad entry") << 0 << QStringList{"bad", "second"} << 1 << "second"
                                             << QStringList{"bad"};
        QTest::newRow("nothing plays") << 0 << QStringList{"bad", "slow"} << 1 << "" << QStringList{"bad", "slow"};
    }

    void sequence_passes_over_unplayable_entries()
    {
        QFETCH(int, start);
        QFETCH(QStringList, names);
        QFETCH(int, expectSelected);
        QFETCH(QString, expectPlaying);
        QFETCH(QStringList, expectTold);
        const QString bad = m_root.filePath(QStringLiteral("notes.mid"));
        const QString slow = m_root.filePath(QStringLiteral("slow.wav"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("not a song\n") > 0);
        f.close();
        QFile s(slow);
        QVERIFY(s.open(QIODevice::WriteOnly) && s.write(oneHertzWave()) > 0);
        s.close();
        const QMap<QString, QString> files{{"good", m_wav}, {"second", m_second}, {"bad", bad}, {"slow", slow}};

        RepeaterWindow w(m_program);
        for (const QString &name : names)
            w.add(files[name]);
        w.list()->setCurrentRow(start);
        w.option(1)->setChecked(true);
        auto *readArea = w.child<QPlainTextEdit>("Text6");
        w.press("MMControl1Play");
        QTRY_COMPARE_WITH_TIMEOUT(w.selected(), expectSelected, 10000);
        if (expectPlaying.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(w.device().mode(), MediaDevice::ModeNotOpen, 5000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(w.device().mode() == MediaDevice::ModePlaying
                                         || w.device().mode() == MediaDevice::ModeStopped, 5000);
            QCOMPARE(w.device().fileName(), files[expectPlaying]);
        }
        const QString notice = readArea->toPlainText();
        QVERIFY2(notice.startsWith(QStringLiteral("无法播放")), qPrintable(notice));
        for (const QString &name : expectTold)
            QVERIFY2(notice.contains(files[name]), qPrintable(name));
        for (const QString &name : {QStringLiteral("good"), QStringLiteral("second")})
            QVERIFY2(!notice.contains(files[name]), qPrintable(name));
        // Nothing more happens, and nothing more is told, tick after tick.
        const QString fileNow = w.device().fileName();
        QSignalSpy told(readArea, &QPlainTextEdit::textChanged);
        w.waitTicks(3);
        QCOMPARE(told.size(), 0);
        QCOMPARE(w.device().fileName(), fileNow);
        if (expectPlaying.isEmpty())
            QCOMPARE(w.device().mode(), MediaDevice::ModeNotOpen);
    }

    void list_menu_only_while_idle()
    {
        RepeaterWindow w(m_program);
        w.add(m_wav);
        w.add(m_mp3);
        auto *menu = w.window->findChild<QMenu *>("delfile");
        QWidget *viewport = w.list()->viewport();
        const QPoint onFirst = w.list()->visualItemRect(w.list()->item(0)).center();
        auto rightClick = [&] {
            QTest::mousePress(viewport, Qt::RightButton, {}, onFirst);
            QTest::mouseRelease(viewport, Qt::RightButton, {}, onFirst);
        };

        w.list()->setCurrentRow(1);
        w.press("MMControl1Play");
        rightClick();
        QVERIFY(!menu->isVisible());
        w.press("MMControl1Pause");
        rightClick();
        QVERIFY(!menu->isVisible());
        // Removing is refused while the file plays or is paused.
        menu->findChild<QAction *>("dellist")->trigger();
        QCOMPARE(w.list()->count(), 2);

        w.press("MMControl1Pause");
        w.window->mediaCommand(QStringLiteral("Stop"));
        rightClick();
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        menu->findChild<QAction *>("exit")->trigger();
        QCOMPARE(w.list()->count(), 2);
        w.list()->setCurrentRow(0);
        menu->findChild<QAction *>("dellist")->trigger();
        QCOMPARE(w.entries(), QStringList{m_mp3});
        QVERIFY(QFile::exists(m_wav)); // nothing on disk is deleted
        // With nothing selected the item changes nothing.
        w.list()->clearSelection();
        w.list()->setCurrentRow(-1);
        menu->findChild<QAction *>("dellist")->trigger();
        QCOMPARE(w.entries(), QStringList{m_mp3});
    }

    void double_click_readies_the_player()
    {
        RepeaterWindow w(m_program);
        w.add(m_wav);
        w.add(m_second);
        w.press("MMControl1Play");
        QCOMPARE(w.device().mode(), MediaDevice::ModePlaying);
        w.option(3)->setEnabled(false);
        auto doubleClick = [&](int row) {
            const QPoint at = w.list()->visualItemRect(w.list()->item(row)).center();
            QTest::mouseClick(w.list()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(w.list()->viewport(), Qt::LeftButton, {}, at);
        };
        doubleClick(1);
        QCOMPARE(w.device().mode(), MediaDevice::ModeNotOpen); // stopped and closed, not playing
        QVERIFY(w.option(3)->isEnabled());
        QCOMPARE(w.selected(), 1);

        // In sequence mode the selection steps back one; from the first entry
        // none stays selected, and Play then does nothing.
        w.option(1)->setChecked(true);
        doubleClick(1);
        QCOMPARE(w.selected(), 0);
        doubleClick(0);
        QCOMPARE(w.selected(), -1);
        w.press("MMControl1Play");
        QCOMPARE(w.device().mode(), MediaDevice::ModeNotOpen);
    }

    void indicators_follow_speech_and_device()
    {
        RepeaterWindow w(m_program);
        // Speech heard: the icon blinker runs and the reading progress shows.
        w.window->fields().Text7 = QStringLiteral("30");
        w.window->fields().Text8 = QStringLiteral("120");
        w.speech.speaking = 1;
        QTRY_VERIFY(w.window->timer(4)->isActive());
        auto *progress = w.child<QProgressBar>("ProgressBar1");
        QCOMPARE(progress->maximum(), 120);
        QCOMPARE(progress->value(), 30);
        // On the tick where the reading reaches its end the range doubles, so
        // the bar shows half rather than full; past the end, the same rule.
        w.window->fields().Text7 = QStringLiteral("120");
        w.waitTicks(1);
        QTRY_COMPARE(progress->maximum(), 240);
        QCOMPARE(progress->value(), 120);
        w.window->fields().Text7 = QStringLiteral("30");
        w.waitTicks(1);
        QTRY_COMPARE(progress->maximum(), 120);
        // The window icon alternates between the two pictures with the counter's parity.
        const qint64 before = w.window->windowIcon().cacheKey();
        QTRY_VERIFY(w.window->windowIcon().cacheKey() != before);
        auto showsParity = [&](int parity) {
            return StateFields::number(w.window->fields().Text1) % 2 == parity
                && w.window->windowIcon().cacheKey() == RecorderBinder::iconPicture(parity).cacheKey();
        };
        QTRY_VERIFY(showsParity(0));
        QTRY_VERIFY(showsParity(1));
        // Silence: the blinker stops, the bar empties, the speech setting is renewed.
        w.speech.calls.clear();
        w.speech.finish();
        QTRY_VERIFY(!w.window->timer(4)->isActive());
        QCOMPARE(progress->value(), 0);
        QTRY_VERIFY(w.speech.calls.contains("SetParameter56(220)"));

        // Playing: a green lamp that blinks with the counter's parity.
        w.add(m_mp3);
        w.option(2)->setChecked(true);
        w.press("MMControl1Play");
        QTRY_VERIFY(w.window->timer(8)->isActive());
        QCOMPARE(w.lampColour(), QColor(0, 255, 0));
        QVERIFY(w.child<QLabel>("Label7")->isHidden());
        w.window->fields().Text1 = QStringLiteral("7");
        w.window->recorder().repeater().LampTick();
        QVERIFY(!w.lampLit());
        w.window->fields().Text1 = QStringLiteral("8");
        w.window->recorder().repeater().LampTick();
        QVERIFY(w.lampLit());

        // Other parts of the program stop the device through its one entry.
        w.option(3)->setChecked(true);
        w.window->mediaCommand(QStringLiteral("Stop"));
        QCOMPARE(w.device().mode(), MediaDevice::ModeStopped);
        QTRY_VERIFY(!w.window->timer(8)->isActive());
        QVERIFY(!w.lampLit());
    }

    // With a speech control that tells when it starts, the player watch
    // sleeps while nothing is heard and no file is open; speech, the device,
    // the progress bar and the slider wake it, and its ticks then do what
    // they always do.
    void player_watch_sleeps_while_idle()
    {
        RepeaterWindow w(m_program, false, true, true);
        QTimer *watch = w.window->timer(3);
        auto *progress = w.child<QProgressBar>("ProgressBar1");
        QTRY_VERIFY(!watch->isActive());

        w.speech.Speak(QStringLiteral("hello"));
        QVERIFY(watch->isActive());
        QTRY_VERIFY(w.window->timer(4)->isActive());
        w.speech.finish();
        QTRY_VERIFY(!w.window->timer(4)->isActive());
        QTRY_VERIFY(!watch->isActive());

        // A value left on the progress bar is cleared by the next tick.
        progress->setValue(5);
        QVERIFY(watch->isActive());
        QTRY_COMPARE(progress->value(), 0);
        QTRY_VERIFY(!watch->isActive());
        w.slider()->setRange(0, 100);
        QVERIFY(watch->isActive());
        QTRY_VERIFY(!watch->isActive());

        // A file played: the watch follows it to its end and keeps watching
        // the open file, which goes back to its start.
        w.add(m_long);
        w.option(3)->setChecked(true);
        w.press("MMControl1Play");
        QVERIFY(watch->isActive());
        QTRY_VERIFY(w.window->timer(8)->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!w.window->timer(8)->isActive(), 10000);
        QCOMPARE(w.device().mode(), MediaDevice::ModeStopped);
        w.waitTicks(2);
        QVERIFY(watch->isActive());
        // Closed, nothing is left to watch.
        w.window->mediaCommand(QStringLiteral("Close"));
        QTRY_VERIFY(!watch->isActive());
    }

    void closing_the_window_closes_the_device()
    {
        RepeaterWindow w(m_program);
        w.add(m_mp3);
        w.option(2)->setChecked(true);
        w.press("MMControl1Play");
        QCOMPARE(w.device().mode(), MediaDevice::ModePlaying);
        w.window->close();
        QCOMPARE(w.device().mode(), MediaDevice::ModeNotOpen);
        QCOMPARE(w.device().command(), QStringLiteral("Close"));
    }
};

QTEST_MAIN(TestWindowPlayer)
#include "tst_window_player.moc"
