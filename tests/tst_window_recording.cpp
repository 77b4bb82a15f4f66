/*
 * Drives recording end to end in the main window: taking a signal in, stopping, saving,
 * cancelling, closing, and finding a take that a killed copy left behind. initTestCase prepares
 * the folders, the environment variables and the fed signal once, and the tests then build their
 * own RepeaterWindow on the same program folder. A typical test starts a take with record, queues
 * the file name the save dialog will get, presses Stop, and compares the samples on disk with the
 * signal through offsetInSignal. The Music folder is shared by the tests, so files saved by one
 * are still there for the next. Dialogs and message boxes open while a press or close call is
 * still running, so answers are queued or a timer started beforehand.
 */
#include "ModalWatch.h"
#include "RepeaterWindow.h"
#include "SoundFile.h"
#include "base/Lindora11.h"
#include "base/ProgramFolders.h"
#include "recorder/Repeater.h"

#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace RepeaterFixtures;

// Recording in the real main window: SDL's disk driver feeds a known signal
// to the recorder from a file and writes what is played to another file.
class TestWindowRecording : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Set once in initTestCase and only read afterwards. m_music lies inside m_program and
    // collects the takes of all tests, which is why some tests remove their target file before
    // using it.
    QString m_program, m_temp, m_music, m_output;
    QVector<qint16> m_signal;

    // The window's own recording file.
    static QString templatePath(const RepeaterWindow &w) { return w.window->recorder().repeater().templatePath(); }

    // Where recorded starts within the signal fed to the recorder, or -1 when
    // it is not an unbroken stretch of it.
    qsizetype offsetInSignal(const QVector<qint16> &recorded) const
    {
        // An empty range compares equal to anything, so without this check a take with no samples
        // would be reported as a match at offset 0.
        if (recorded.isEmpty())
            return -1;
        // The start is searched for within the first 44100 samples, two seconds at 22050 Hz, so a
        // recording that begins later in the signal counts as no match. The first condition keeps
        // std::equal from reading past the end of m_signal.
        for (qsizetype at = 0; at + recorded.size() <= m_signal.size() && at < 44100; ++at)
            if (std::equal(recorded.begin(), recorded.end(), m_signal.begin() + at))
                return at;
        return -1;
    }

    // Starts a recording and lets it run for at least ms milliseconds.
    static void record(RepeaterWindow &w, int ms)
    {
        // A failed check in here returns from this helper only. QtTest marks the test as failed,
        // but the calling test carries on with its next line.
        w.press("MMControl1Record");
        QCOMPARE(w.device().mode(), MediaDevice::ModeRecording);
        // Waits on the device's own position and not on a fixed sleep, so a slow machine still
        // yields a take of at least ms milliseconds. The 10 seconds are just the limit for giving
        // up.
        QTRY_VERIFY_WITH_TIMEOUT(w.device().position() >= ms, 10000);
    }

    // How closely what the device played (44.1 kHz stereo, the recording
    // converted on its way out) follows the recording: the correlation of
    // every other frame of the left channel with the recorded samples, from
    // where the sound starts, over the whole recording. 1 is identical.
    static double heardAs(const QVector<qint16> &heard, const QVector<qint16> &recorded)
    {
        const int channels = AudioOutput::DeviceChannels;
        // 44100 / 22050 gives 2: one recorded sample corresponds to two frames of device output.
        const int step = AudioOutput::DeviceRate / 22050;
        qsizetype first = 0;
        // Skips the silence played before the sound. Samples below 1000 in magnitude count as
        // silence, and if nothing louder follows, first ends at heard.size() and the result is 0.
        while (first < heard.size() && std::abs(int(heard[first])) < 1000)
            ++first;
        // Moves back to the left sample of the frame: with two channels, an index of 7 becomes 6.
        // Otherwise the comparison could run on the right channel.
        first -= first % channels;
        double best = 0;
        // The silence threshold finds the start only roughly, so 17 alignments from 8 frames early
        // to 8 frames late are tried and the best one counts.
        for (qsizetype shift = -8; shift <= 8; ++shift) {
            double xy = 0, xx = 0, yy = 0;
            for (qsizetype i = 0; i < recorded.size(); ++i) {
                // With first = 100, shift = -8 and i = 10 this is 100 + (20 - 8) * 2 = 124.
                // Positions outside heard are taken as 0, so output that was cut short lowers the
                // result instead of being ignored.
                const qsizetype at = first + (i * step + shift) * channels;
                const double x = at >= 0 && at < heard.size() ? heard[at] : 0;
                const double y = recorded[i];
                xy += x * y;
                xx += x * x;
                yy += y * y;
            }
            // Dividing by the root of both energies makes the result independent of volume. The
            // check avoids a division by zero when one side is all silence.
            if (xx > 0 && yy > 0)
                best = std::max(best, xy / std::sqrt(xx * yy));
        }
        return best;
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty. startProgram relies on this: it can poll
        // for a file that does not exist yet.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // True when a running copy holds the lock of a recording folder.
    static bool locked(const QString &folder)
    {
        const int fd = ::open(QFile::encodeName(folder + "/lock").constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        // A flock lock belongs to the open file description, so this fresh one conflicts with a
        // lock held by another process. LOCK_NB makes the call return at once instead of waiting.
        // If the lock was free, the probe takes it for a moment and the close below gives it back.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return held;
    }

    // Starts the real program with its own temporary folder and waits until
    // it has written the recording template into wave.
    static bool startProgram(QProcess &program, const QString &temp, const QString &wave)
    {
        // The copy inherits what initTestCase put into the environment, such as XDG_DATA_HOME. The
        // values below then replace the display, the audio driver and the temporary folder, so the
        // copy needs no screen and stays away from the disk driver's files.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SDL_AUDIODRIVER", "dummy");
        env.insert("TMPDIR", temp);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(LINDORA_BINARY), {});
        // A started process is not yet a ready one. The template file is written during start-up,
        // so its complete content is the sign that the copy has claimed its recording folder.
        return program.waitForStarted(10000)
            && QTest::qWaitFor([&] { return readFile(wave) == demoWaveBytes(); }, 20000);
    }

    // The state expected after every ended take: device closed, play modes enabled with the third
    // one chosen, lamp off and timer 8 stopped. As in record, a failed check leaves this helper
    // but not the calling test.
    static void checkReset(RepeaterWindow &w)
    {
        QCOMPARE(w.device().mode(), MediaDevice::ModeNotOpen);
        QCOMPARE(w.device().fileName(), QString());
        QCOMPARE(w.device().deviceType(), QString());
        QVERIFY(w.option(1)->isEnabled() && w.option(2)->isEnabled() && w.option(3)->isEnabled());
        QVERIFY(w.option(3)->isChecked());
        QVERIFY(!w.lampLit());
        QVERIFY(!w.window->timer(8)->isActive());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_program = m_root.filePath("program");
        m_temp = m_root.filePath("tmp");
        m_music = m_program + "/Music";
        QVERIFY(QDir().mkpath(m_program) && QDir().mkpath(m_temp));
        // Set before any window is built or program started, so their temporary files land under
        // m_root and vanish with it.
        qputenv("TMPDIR", m_temp.toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_root.filePath("data").toLocal8Bit());

        // Eight seconds of a sawtooth no stretch of which repeats within a
        // second, as raw samples of the recording format.
        m_signal.resize(22050 * 8);
        // The values run from -15000 to 15010, which fits qint16, and start -15000, -14963,
        // -14926. As 37 and 30011 share no factor, the pattern repeats only after 30011 samples,
        // about 1.36 seconds, so a match in offsetInSignal pins down a definite place.
        for (qsizetype i = 0; i < m_signal.size(); ++i)
            m_signal[i] = qint16((i * 37) % 30011 - 15000);
        QFile in(m_root.filePath("voice.raw"));
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write(reinterpret_cast<const char *>(m_signal.constData()), m_signal.size() * 2);
        // Closing flushes the samples to disk before the audio driver opens the same file for
        // reading.
        in.close();
        m_output = m_root.filePath("heard.raw");
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILEIN", in.fileName().toLocal8Bit());
        qputenv("SDL_DISKAUDIOFILE", m_output.toLocal8Bit());
    }

    void recording_saved_under_a_typed_name_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("plays"); // the device chooses by the name's ending, as for any file
        // clang-format off
        QTest::newRow("take1") << "take1" << "take1.wav" << true;
        // The expected names show the rule for the ending: it is matched with case, so "take1.WAV"
        // still gets ".wav" added, while "take1.wav.bak" already contains ".wav" and is left
        // alone.
        QTest::newRow("take1.WAV") << "take1.WAV" << "take1.WAV.wav" << true;
        QTest::newRow("take1.wav.bak") << "take1.wav.bak" << "take1.wav.bak" << false;
        // clang-format on
    }

    void recording_saved_under_a_typed_name()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(bool, plays);
        RepeaterWindow w(m_program);
        // Starts from the second play mode on purpose, so that finding the third one chosen after
        // the start proves that recording switched it.
        w.option(2)->setChecked(true);
        record(w, 800);
        QVERIFY(w.option(3)->isChecked());
        QVERIFY(!w.option(1)->isEnabled() && !w.option(2)->isEnabled() && !w.option(3)->isEnabled());
        QCOMPARE(w.device().deviceType(), QStringLiteral("WaveAudio"));
        QCOMPARE(w.device().recordMode(), 1);
        QCOMPARE(w.slider()->minimum(), 0);
        QVERIFY(w.slider()->maximum() == 60000);
        QTRY_VERIFY(w.child<QLabel>("Label7")->isVisible());
        QTRY_COMPARE(w.lampColour(), QColor(255, 0, 0));
        QVERIFY(w.window->timer(8)->isActive());
        QTRY_VERIFY(w.slider()->value() > 0);

        // The answer has to be queued before Stop is pressed, because the save dialog opens and is
        // answered inside that press.
        w.dialogs.answers << m_music + "/" + typed;
        // Drops earlier speech calls, so the first entry checked below belongs to Stop.
        w.speech.calls.clear();
        const QTime before = QTime::currentTime();
        w.press("MMControl1Stop");
        const QTime after = QTime::currentTime();

        // The save dialog as the learner saw it.
        QCOMPARE(w.dialogs.kinds, QStringList{"save"});
        const CommonDialog shown = w.dialogs.seen.first();
        QCOMPARE(shown.DialogTitle, QStringLiteral("Record Save as ...)"));
        QCOMPARE(shown.InitDir, m_music);
        QCOMPARE(shown.Flags, 2);
        QCOMPARE(shown.Filter, QStringLiteral("*.wav"));
        QVERIFY(shown.CancelError);
        QStringList proposed;
        // The proposed name depends on the second in which the dialog opened, so every second
        // between the two readings is accepted. QTime::secsTo ignores milliseconds: from
        // 10:00:01.9 to 10:00:02.1 the loop collects the names for :01 and :02 and ends at :03.
        for (QTime t = before; t.secsTo(after) >= 0; t = t.addSecs(1))
            proposed << Repeater::recordingName(t);
        QVERIFY2(proposed.contains(shown.FileName), qPrintable(shown.FileName));

        // The file holds exactly what the recorder heard, as the template does.
        const QString path = m_music + "/" + saved;
        const QVector<qint16> recorded = waveSamples(path);
        // 22050 * 8 / 10 is 17640 samples, the 800 milliseconds that record waited for.
        QVERIFY2(recorded.size() >= 22050 * 8 / 10, qPrintable(QString::number(recorded.size())));
        QVERIFY(offsetInSignal(recorded) >= 0);
        QCOMPARE(waveSamples(templatePath(w)), recorded);
        QCOMPARE(w.speech.calls.first(), QStringLiteral("StopSpeaking"));
        QVERIFY(w.speech.calls.contains("Speak(Record Saveed)"));
        QCOMPARE(w.entries(), QStringList{path});
        QCOMPARE(w.selected(), 0);
        checkReset(w);
        QTRY_VERIFY(w.child<QLabel>("Label7")->isHidden());

        // Play plays it at once, sample for sample.
        w.press("MMControl1Play");
        QCOMPARE(w.device().fileName(), path);
        if (!plays) {
            // No device for that ending: it stays listed and the player idle.
            QCOMPARE(w.device().mode(), MediaDevice::ModeNotOpen);
            QCOMPARE(w.entries(), QStringList{path});
            return;
        }
        QCOMPARE(w.device().mode(), MediaDevice::ModePlaying);
        // The range set for playing differs from the recording one: it is the file's length plus
        // 100, where a recording began with a fixed 60000.
        QCOMPARE(w.slider()->maximum(), int(w.device().length()) + 100);
        QTRY_COMPARE_WITH_TIMEOUT(w.device().mode(), MediaDevice::ModeStopped, 10000);
        // The played output is read back only after the players have been closed.
        w.closeAll();
        const QVector<qint16> heard = SoundFile::read(m_output).samples;
        QVERIFY2(heardAs(heard, recorded) > 0.99, qPrintable(QString::number(heardAs(heard, recorded))));
    }

    void cancelled_save_keeps_the_template()
    {
        RepeaterWindow w(m_program);
        // Earlier tests may have left takes in Music, so the folder is compared with its own
        // earlier listing and not with an empty one.
        const QStringList before = QDir(m_music).entryList(QDir::Files);
        record(w, 400);
        w.press("MMControl1Stop"); // no answer: the learner cancels
        QCOMPARE(w.dialogs.kinds, QStringList{"save"});
        QCOMPARE(QDir(m_music).entryList(QDir::Files), before);
        QVERIFY(w.entries().isEmpty());
        QVERIFY(!w.speech.calls.contains("Speak(Record Saveed)"));
        // Cancelling loses only the copy: the take itself stays in the template until the next
        // recording starts.
        const QVector<qint16> first = waveSamples(templatePath(w));
        QVERIFY(offsetInSignal(first) >= 0);
        checkReset(w);

        // The next recording starts from a fresh template: a shorter one
        // leaves nothing of the longer one before it.
        w.press("MMControl1Record");
        // Stops as soon as anything has been recorded instead of calling record with a length, so
        // the second take comes out shorter than the first one of at least 400 milliseconds. If
        // the template were reused without being emptied, the size check below would show it.
        QTRY_VERIFY(w.device().position() > 0);
        w.press("MMControl1Stop");
        const QVector<qint16> second = waveSamples(templatePath(w));
        QVERIFY(offsetInSignal(second) >= 0);
        QVERIFY2(second.size() < first.size(), qPrintable(QStringLiteral("%1 %2").arg(second.size()).arg(first.size())));
    }

    void failed_copy_is_reported_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a folder of that name") << m_music + "/folder.wav";
        QTest::newRow("no permission") << "/proc/take1.wav";
        QTest::newRow("missing folder") << m_music + "/gone/take1.wav";
    }

    void failed_copy_is_reported()
    {
        QFETCH(QString, target);
        // Gives the first row its obstacle: a folder already bears the name the take should get.
        // Calling it again for the other rows does no harm.
        QDir().mkpath(m_music + "/folder.wav");
        RepeaterWindow w(m_program);
        record(w, 400);
        QString told;
        ExpectMessageBoxes expecting;
        QTimer answer;
        // The box runs its own event loop inside the press on Stop, so the test cannot continue
        // until somebody answers. The timer keeps firing in that loop, notes which box is up and
        // accepts it.
        connect(&answer, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                told = box->objectName() + ": " + box->text();
                box->accept();
            }
        });
        answer.start(20);
        w.dialogs.answers << target;
        w.press("MMControl1Stop");
        answer.stop();

        QVERIFY2(told.startsWith("RecordSaveFailure: "), qPrintable(told));
        QVERIFY(told.contains(target));
        // The message names the template as well as the target, so the learner can still find the
        // take that could not be copied.
        QVERIFY(told.contains(templatePath(w)));
        QVERIFY(!w.speech.calls.contains("Speak(Record Saveed)"));
        QVERIFY(w.entries().isEmpty());
        // Asks for a plain file and not for mere existence, since in the first row the target does
        // exist, as a folder.
        QVERIFY(!QFileInfo(target).isFile());
        QVERIFY(offsetInSignal(waveSamples(templatePath(w))) >= 0);
        checkReset(w);
    }

    void stop_without_a_recording()
    {
        RepeaterWindow w(m_program);
        // Puts the window into a state that Stop has to clear: a running timer, speech in
        // progress, another play mode chosen and one disabled. Without this, checkReset would also
        // pass if Stop did nothing.
        w.window->timer(5)->start();
        w.speech.speaking = 1;
        w.option(1)->setChecked(true);
        w.option(2)->setEnabled(false);
        w.press("MMControl1Stop");
        QVERIFY(w.dialogs.kinds.isEmpty());
        QCOMPARE(w.speech.calls.first(), QStringLiteral("StopSpeaking"));
        QCOMPARE(w.speech.IsSpeaking(), 0);
        QVERIFY(!w.window->timer(5)->isActive());
        checkReset(w);
    }

    void no_capture_device()
    {
        // The disk driver's capture device has no input to read.
        const QByteArray input = qgetenv("SDL_DISKAUDIOFILEIN");
        // Points the capture device at a file that does not exist, so opening it fails. The old
        // value is kept and put back at the end, because later tests record from the real signal.
        qputenv("SDL_DISKAUDIOFILEIN", m_root.filePath("nothing-here.raw").toLocal8Bit());
        RepeaterWindow w(m_program);
        // The learner is told that nothing records, and the play modes stay
        // usable instead of looking as if a recording ran.
        QString told;
        ExpectMessageBoxes expecting;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                told = box->objectName();
                box->accept();
            }
        });
        answer.start(20);
        w.press("MMControl1Record");
        answer.stop();
        QCOMPARE(told, QStringLiteral("RecordStartFailure"));
        QVERIFY(w.device().mode() != MediaDevice::ModeRecording);
        for (int n : {1, 2, 3})
            QVERIFY2(w.option(n)->isEnabled(), qPrintable(QString::number(n)));
        // In a running recording Label7 appears with a delay, so two ticks have to pass before its
        // absence means anything.
        w.waitTicks(2);
        QVERIFY(w.child<QLabel>("Label7")->isHidden());
        // Stop still resets everything, and there is nothing to save.
        w.press("MMControl1Stop");
        QVERIFY(w.dialogs.kinds.isEmpty());
        checkReset(w);
        qputenv("SDL_DISKAUDIOFILEIN", input);
    }

    void long_recording_doubles_the_slider()
    {
        RepeaterWindow w(m_program);
        record(w, 100);
        QCOMPARE(w.slider()->maximum(), 60000);
        // A minute on: the slider reaches its end and the next tick doubles the range.
        w.slider()->setValue(60000);
        QTRY_COMPARE(w.slider()->maximum(), 120000);
        // Repeating the step shows that the range doubles from its current value, 60000 to 120000
        // to 240000, and does not just switch once to a larger constant.
        w.slider()->setValue(120000);
        QTRY_COMPARE(w.slider()->maximum(), 240000);
        // Ends the take before the window goes away. No name is queued, so the save dialog counts
        // as cancelled and no file is added.
        w.press("MMControl1Stop");
    }

    // Every other control that ends a recording ends it as Stop does: the
    // save dialog first, and the take is saved under the name given.
    void other_controls_end_a_take_as_stop_does_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("播放") << "play";
        QTest::newRow("打开") << "open";
        QTest::newRow("adding a file") << "add";
        QTest::newRow("double click on an entry") << "double click";
        QTest::newRow("英译中 finishing") << "translation";
    }

    void other_controls_end_a_take_as_stop_does()
    {
        QFETCH(QString, control);
        RepeaterWindow w(m_program);
        const QString lesson = m_root.filePath("lesson.wav");
        QVERIFY(writeWave(lesson, tone(2000)));
        w.add(lesson);
        // Forgets the dialogs that adding the lesson may have used, so the first one seen below
        // comes from the control under test.
        w.dialogs.kinds.clear();
        w.dialogs.seen.clear();
        record(w, 300);
        const QString take = m_music + "/ended by " + control + ".wav";
        // A file left by an earlier run of the same row would let the checks pass without anything
        // being saved.
        QFile::remove(take);
        w.dialogs.answers << take;
        // The document dialog of 打开 is the real one: the learner cancels it.
        QTimer cancelFileDialogs;
        connect(&cancelFileDialogs, &QTimer::timeout, this, [] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        cancelFileDialogs.start(20);
        if (control == u"play") {
            w.list()->setCurrentRow(0);
            w.press("MMControl1Play");
        } else if (control == u"open") {
            QTest::mouseClick(w.child<QAbstractButton>("Command5"), Qt::LeftButton);
        } else if (control == u"add") {
            w.add(lesson);
        } else if (control == u"double click") {
            auto *list = w.list();
            // visualItemRect gives viewport coordinates, so the clicks have to go to the viewport
            // and not to the list widget itself.
            const QRect item = list->visualItemRect(list->item(0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
        } else {
            w.child<QPlainTextEdit>("RichTextBox1")->setPlainText(QStringLiteral("boy"));
            QTest::mouseClick(w.child<QAbstractButton>("Command8"), Qt::LeftButton);
            // The take is ended when the translation finishes and not by the click, so the test
            // waits for timer 9 to stop before looking at the result.
            QTRY_VERIFY(!w.window->timer(9)->isActive());
        }
        cancelFileDialogs.stop();
        QVERIFY(w.device().mode() != MediaDevice::ModeRecording);
        // Only the first dialog is compared, because a control such as adding a file may open its
        // own dialog once the take has been dealt with.
        QCOMPARE(w.dialogs.kinds.first(), QStringLiteral("save"));
        QCOMPARE(w.dialogs.seen.first().DialogTitle, QStringLiteral("Record Save as ...)"));
        const QVector<qint16> saved = waveSamples(take);
        QVERIFY2(saved.size() >= 22050 * 3 / 10, qPrintable(QString::number(saved.size())));
        QVERIFY(offsetInSignal(saved) >= 0);
        QVERIFY(w.entries().contains(take));
        QVERIFY(w.speech.calls.contains("Speak(Record Saveed)"));
        // The lesson was not recorded over.
        QCOMPARE(waveSamples(lesson), tone(2000));
        // Nothing is left to offer: a later Stop asks nothing more.
        w.dialogs.kinds.clear();
        w.press("MMControl1Stop");
        QVERIFY(!w.dialogs.kinds.contains("save"));
    }

    void record_while_paused_resumes_the_same_take()
    {
        RepeaterWindow w(m_program);
        record(w, 400);
        w.press("MMControl1Pause");
        QCOMPARE(w.device().mode(), MediaDevice::ModePaused);
        const qint64 paused = w.device().position();
        w.press("MMControl1Record");
        QCOMPARE(w.device().mode(), MediaDevice::ModeRecording);
        // A position below the paused one would mean that a new take had started over the old one.
        QVERIFY2(w.device().position() >= paused, qPrintable(QStringLiteral("%1 %2").arg(w.device().position()).arg(paused)));
        QTRY_VERIFY_WITH_TIMEOUT(w.device().position() >= paused + 300, 10000);
        QVERIFY(w.dialogs.kinds.isEmpty());
        w.dialogs.answers << m_music + "/resumed.wav";
        w.press("MMControl1Stop");
        QCOMPARE(w.dialogs.kinds, QStringList{"save"});
        // One take holding both parts.
        const QVector<qint16> saved = waveSamples(m_music + "/resumed.wav");
        // 22050 * 7 / 10 is 15435 samples, or 700 milliseconds: 400 from before the pause and 300
        // from after it. Either part alone could be too short to reach this.
        QVERIFY2(saved.size() >= 22050 * 7 / 10, qPrintable(QString::number(saved.size())));
    }

    void closing_with_an_unsaved_take_asks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stopped"); // the take was stopped, its save dialog cancelled
        QTest::addColumn<bool>("closes");
        QTest::newRow("save, recording") << int(QMessageBox::Save) << false << true;
        // After a cancelled save dialog the take lies in the template only, so closing has to ask
        // about it although nothing is recording any more.
        QTest::newRow("save, stopped") << int(QMessageBox::Save) << true << true;
        QTest::newRow("discard") << int(QMessageBox::Discard) << false << true;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false;
    }

    void closing_with_an_unsaved_take_asks()
    {
        ExpectMessageBoxes expecting; // the boxes are this test's to answer
        QFETCH(int, answer);
        QFETCH(bool, stopped);
        QFETCH(bool, closes);
        RepeaterWindow w(m_program);
        record(w, 300);
        if (stopped) {
            w.press("MMControl1Stop"); // no answer: cancelled
            QCOMPARE(w.dialogs.kinds, QStringList{"save"});
            w.dialogs.kinds.clear();
        }
        const QString take = m_music + "/at close.wav";
        QFile::remove(take);
        // Queued for every row, even where nothing should be saved. If Discard or Cancel led to a
        // save after all, the file would appear and the existence check below would fail.
        w.dialogs.answers << take;
        QString asked;
        QTimer learner;
        connect(&learner, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Checks the name of the box first, so an unrelated box is not answered as if it were
            // this question.
            if (box && box->objectName() == RecorderBinder::UnsavedTakeBoxName) {
                asked = box->text();
                box->button(QMessageBox::StandardButton(answer))->click();
            }
        });
        learner.start(20);
        w.window->close();
        learner.stop();
        QVERIFY2(asked.contains(QStringLiteral("录音还没有保存")), qPrintable(asked));
        QCOMPARE(w.window->isVisible(), !closes);
        QCOMPARE(QFileInfo::exists(take), answer == QMessageBox::Save);
        if (answer == QMessageBox::Save)
            QVERIFY(offsetInSignal(waveSamples(take)) >= 0);
        // Cancelling leaves both the window and the recording running. The unused name is removed
        // first, so the final Stop ends the take without saving it.
        if (answer == QMessageBox::Cancel) {
            QCOMPARE(w.device().mode(), MediaDevice::ModeRecording);
            w.dialogs.answers.clear();
            w.press("MMControl1Stop");
        }
    }

    void no_question_without_a_take()
    {
        RepeaterWindow w(m_program);
        record(w, 300);
        w.dialogs.answers << m_music + "/before close.wav";
        w.press("MMControl1Stop");
        QTimer learner;
        bool asked = false;
        connect(&learner, &QTimer::timeout, this, [&] {
            // No box is expected, but one that did appear would block the close call for good. It
            // is therefore noted and rejected, and the test fails instead of hanging.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked = true;
                box->reject();
            }
        });
        learner.start(20);
        w.window->close();
        learner.stop();
        QVERIFY(!asked);
        QVERIFY(!w.window->isVisible());
    }

    void unusable_temporary_folder_is_told_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("missing") << "missing";
        QTest::newRow("private folder is a file") << "file";
    }

    void unusable_temporary_folder_is_told()
    {
        ExpectMessageBoxes expecting; // the boxes are this test's to answer
        QFETCH(QString, fixture);
        QTemporaryDir other;
        const QString temp = other.filePath("tmp");
        // In the other row the temporary folder is simply never created. Here it exists, but a
        // plain file sits where the recording folder would go, so that folder cannot be made.
        if (fixture == u"file") {
            QVERIFY(QDir().mkpath(temp));
            QFile blocker(ProgramFolders::recordingFolderIn(temp));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const QByteArray oldTmp = qgetenv("TMPDIR");
        // Changed only while the window is being built. The message checked below still names this
        // folder after the variable has been put back, so the window keeps the folder it found at
        // construction.
        qputenv("TMPDIR", temp.toLocal8Bit());
        RepeaterWindow w(m_program);
        qputenv("TMPDIR", oldTmp);
        QString told;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                told = box->objectName() + ": " + box->text();
                box->accept();
            }
        });
        answer.start(20);
        w.press("MMControl1Record");
        answer.stop();
        QVERIFY2(told.startsWith("RecordFolderFailure: "), qPrintable(told));
        QVERIFY(told.contains(QStringLiteral("临时文件夹")));
        QVERIFY2(told.contains(temp), qPrintable(told)); // the folder is named
        // The microphone is not to blame here, so the message must differ from the one for a
        // recording that could not start.
        QVERIFY(!told.contains(QStringLiteral("麦克风")));
        QVERIFY(w.device().mode() != MediaDevice::ModeRecording);
    }

    // Two real copies of the program at once: each has its own file in a
    // private folder, and a take of one is never touched by the other.
    void two_copies_record_into_their_own_files()
    {
        QTemporaryDir other;
        const QString temp = other.filePath("tmp");
        QVERIFY(QDir().mkpath(temp));
        const QString root = ProgramFolders::recordingFolderIn(temp);
        QProcess first, second;
        QVERIFY(startProgram(first, temp, root + "/1/domo.wav"));
        // A take in the first copy's file, as its recording leaves it.
        QVERIFY(writeWave(root + "/1/domo.wav", tone(1500)));
        const QByteArray take = readFile(root + "/1/domo.wav");
        // Started while the first copy is still running and holding folder 1, so it has to move on
        // to folder 2.
        QVERIFY(startProgram(second, temp, root + "/2/domo.wav"));
        QCOMPARE(readFile(root + "/2/domo.wav"), demoWaveBytes());
        QCOMPARE(readFile(root + "/1/domo.wav"), take);
        // Qt keeps one hexadecimal digit each for owner, current user, group and others. The
        // expected value is 0x7700: full rights for the owner, who is also the current user, and
        // none for group or others.
        QCOMPARE(int(QFileInfo(root).permissions() & 0x7777), int(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                   | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                                   | QFileDevice::WriteUser | QFileDevice::ExeUser));
        // Both are held by running copies.
        QVERIFY(locked(root + "/1"));
        QVERIFY(locked(root + "/2"));
        // SIGKILL cannot be caught, so the copies get no chance to tidy up. The system drops their
        // locks when they end, and waiting for that is what makes the lock check below reliable.
        for (QProcess *p : {&first, &second}) {
            ::kill(pid_t(p->processId()), SIGKILL);
            QVERIFY(p->waitForFinished(10000));
        }
        QVERIFY(!locked(root + "/1"));
        QCOMPARE(readFile(root + "/1/domo.wav"), take);
    }

    // A copy killed during a recording leaves its take; the next start
    // offers it and never overwrites it.
    void take_left_by_a_killed_copy_is_offered_data()
    {
        QTest::addColumn<bool>("saved"); // the learner saves it, or cancels
        QTest::newRow("saved") << true;
        QTest::newRow("kept under a dated name") << false;
    }

    void take_left_by_a_killed_copy_is_offered()
    {
        ExpectMessageBoxes expecting; // the boxes are this test's to answer
        QFETCH(bool, saved);
        QTemporaryDir other;
        const QString temp = other.filePath("tmp");
        QVERIFY(QDir().mkpath(temp));
        const QString root = ProgramFolders::recordingFolderIn(temp);
        QProcess killed;
        QVERIFY(startProgram(killed, temp, root + "/1/domo.wav"));
        QVERIFY(writeWave(root + "/1/domo.wav", tone(1500)));
        const QByteArray take = readFile(root + "/1/domo.wav");
        ::kill(pid_t(killed.processId()), SIGKILL);
        QVERIFY(killed.waitForFinished(10000));
        // The time of the last write dates the take, and the name proposed later is built from it,
        // so it is read before another window can touch the file.
        const QDateTime recorded = QFileInfo(root + "/1/domo.wav").lastModified();

        const QByteArray oldTmp = qgetenv("TMPDIR");
        // The window in this process has to look into the killed copy's temporary folder when it
        // is built. The variable is put back straight afterwards for the tests that follow.
        qputenv("TMPDIR", temp.toLocal8Bit());
        RepeaterWindow w(m_program);
        qputenv("TMPDIR", oldTmp);
        // This copy records elsewhere.
        QVERIFY(templatePath(w) != root + "/1/domo.wav");
        const QString name = Repeater::datedName(recorded);
        // Both names may be left from the other row, and an old file could hide a take that was
        // not saved this time.
        QFile::remove(m_music + "/" + name);
        QFile::remove(m_music + "/chosen.wav");
        if (saved)
            w.dialogs.answers << m_music + "/chosen.wav";
        QString told;
        QTimer answer;
        // Deals with the notice shown after a cancelled offer. Its text is stored before the box
        // is accepted, since the box is gone by the time the checks run.
        connect(&answer, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                told = box->objectName() + ": " + box->text();
                box->accept();
            }
        });
        answer.start(20);
        // The offer is made once events are processed, not during construction. That is why the
        // answer could still be queued after the window was built.
        QTRY_COMPARE(w.dialogs.kinds, QStringList{"save"});
        QCOMPARE(w.dialogs.seen.first().FileName, name);
        QCOMPARE(w.dialogs.seen.first().InitDir, m_music);
        if (saved) {
            QCOMPARE(readFile(m_music + "/chosen.wav"), take);
            QCOMPARE(w.entries(), QStringList{m_music + "/chosen.wav"});
        } else {
            // Cancelling the offer does not discard the take: it is kept in Music under its dated
            // name, and a box tells the learner that name.
            QTRY_VERIFY(!told.isEmpty());
            QVERIFY2(told.startsWith("RecordKept: "), qPrintable(told));
            QVERIFY(told.contains(name));
            QCOMPARE(readFile(m_music + "/" + name), take);
        }
        answer.stop();
        // Offered once: the folder it was left in is gone.
        QVERIFY(!QFileInfo::exists(root + "/1/domo.wav"));
    }

    void real_dialogs_end_to_end()
    {
        QVERIFY(writeWave(m_music + "/lesson.wav", tone(200)));
        RepeaterWindow w(m_program, true);
        QString title, folder, typedName;
        QStringList filters;
        QString reply;
        QTimer learner;
        // Plays the learner for each file dialog in turn. It first notes what the dialog shows,
        // then either cancels it, when reply is empty, or types reply and presses Return. The
        // proposed name has to be read before setText replaces it.
        connect(&learner, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            folder = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
            typedName = edit->text();
            if (reply.isEmpty()) {
                dialog->reject();
                return;
            }
            edit->setText(reply);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        learner.start(50);

        // Set before the press, because the dialog is answered while the press is still running. A
        // bare name is enough, as it is resolved in the folder the dialog shows.
        reply = "lesson.wav";
        w.press("Image4");
        QCOMPARE(title, QStringLiteral("Open..."));
        QCOMPARE(folder, m_music);
        QCOMPARE(filters.first(), QStringLiteral("All(*.wav;*.mp3;*.mid) (*.wav *.mp3 *.mid)"));
        QCOMPARE(w.entries(), QStringList{m_music + "/lesson.wav"});

        // The next time the dialog shows the name chosen last; cancelled, nothing changes.
        reply.clear();
        w.press("Image4");
        QCOMPARE(typedName, QStringLiteral("lesson.wav"));
        QCOMPARE(w.entries(), QStringList{m_music + "/lesson.wav"});

        // The save dialog proposes the time-stamped name; a typed name gets ".wav".
        record(w, 300);
        reply = "take2";
        w.press("MMControl1Stop");
        learner.stop();
        QCOMPARE(title, QStringLiteral("Record Save as ...)"));
        // The exact time is not known here, so only the form is checked: "Rec", six digits and
        // ".wav", for example Rec101502.wav.
        QVERIFY2(QRegularExpression("^Rec\\d{6}\\.wav$").match(typedName).hasMatch(), qPrintable(typedName));
        QCOMPARE(w.entries().last(), m_music + "/take2.wav");
        QVERIFY(offsetInSignal(waveSamples(m_music + "/take2.wav")) >= 0);
    }
};

// Supplies main with a QApplication and runs the private slots, initTestCase first. The class is
// declared in this source file, so its moc output has to be included below.
QTEST_MAIN(TestWindowRecording)
#include "tst_window_recording.moc"
