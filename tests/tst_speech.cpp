/*
 * Synthesizes real speech with FliteSpeech, lets AudioOutput pass it to SDL, and measures either
 * the raw file that SDL's disk driver wrote or the count of samples handed over. SDL takes its
 * settings from environment variables, so the cases that measure a recording name their file
 * before the sound device is opened. FliteSpeech works on a pointer to an AudioOutput, which is
 * why the output is declared first and destroyed last. The environment is shared by the whole
 * process, and a case that changes the driver or the delay has to put it back for the next one.
 */
#include "SoundFile.h"
#include "audio/AudioOutput.h"
#include "audio/SdlLibrary.h"
#include "speech/FliteSpeech.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

// Real Flite speech through SDL's disk driver: every case speaks into a file
// of its own and looks at the samples that reached the device.
class TestSpeech : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the files of speakToFile. It is raised before use, so the first is sound1.raw, and
    // two recordings within one case never overwrite each other.
    int m_files = 0;

    // Speaks text with the given settings into a fresh file and returns what was heard.
    SoundFile speakToFile(const QString &text, int speed, int speaker)
    {
        const QString path = m_dir.filePath(QStringLiteral("sound%1.raw").arg(++m_files));
        qputenv("SDL_DISKAUDIOFILE", path.toLocal8Bit());
        {
            // The inner block ends the lifetime of both objects before the file is read: speech
            // goes first, then the output it points to, which closes the device. On a timeout the
            // early return gives a default SoundFile instead of a partly written recording.
            AudioOutput out(0ms);
            FliteSpeech speech(&out);
            speech.SetSpeed(speed);
            speech.SetSpeaker(speaker);
            speech.Speak(text);
            if (!QTest::qWaitFor([&] { return speech.IsSpeaking() == 0; }, 30000))
                return {};
        }
        // The device is closed: everything it wrote is in the file.
        return SoundFile::read(path);
    }

private slots:
    void initTestCase()
    {
        // SDL looks at the driver name when its audio part starts, so it has to be set before any
        // case makes use of a device. A delay of 0 lets the disk driver write without waiting
        // between buffers.
        QVERIFY(m_dir.isValid());
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIODELAY", "0");
    }

    // The sound system starts with the first question or sound, not with
    // the program; a sound device that is never used is never started.
    void sound_system_starts_at_first_use()
    {
        {
            AudioOutput out(0ms);
            QVERIFY(!sdl().SDL_WasInit(SDL_INIT_AUDIO));
            QVERIFY(out.hasOutputDevice());
            QVERIFY(sdl().SDL_WasInit(SDL_INIT_AUDIO));
        }
        // Destroying the output also shuts SDL's audio part down again. The block after this one
        // depends on it, as it checks that making a FliteSpeech and setting its speed start
        // nothing.
        QVERIFY(!sdl().SDL_WasInit(SDL_INIT_AUDIO));
        {
            AudioOutput out(0ms);
            FliteSpeech speech(&out);
            speech.SetSpeed(150);
            QVERIFY(!sdl().SDL_WasInit(SDL_INIT_AUDIO));
        }
    }

    void speaking_then_silent()
    {
        const QString path = m_dir.filePath("speaking.raw");
        qputenv("SDL_DISKAUDIOFILE", path.toLocal8Bit());
        AudioOutput out(0ms);
        FliteSpeech speech(&out);
        QCOMPARE(speech.IsSpeaking(), 0);
        speech.Speak(QStringLiteral("Thanks for your Choosing Lindora"));
        // IsSpeaking has to be non-zero as soon as Speak returns, with no event loop run in
        // between. Otherwise a caller that polls it could take speech that has not begun for
        // speech that is over.
        QVERIFY(speech.IsSpeaking() != 0);
        QTRY_COMPARE_WITH_TIMEOUT(speech.IsSpeaking(), 0, 30000);
        // The output is still open here, so the file is only held to a lower bound, not to an
        // exact length.
        const SoundFile heard = SoundFile::read(path);
        // About two seconds of speech at 16 kHz.
        QVERIFY2(heard.loud() > 16000, qPrintable(QString::number(heard.loud())));
        QVERIFY(out.samplesPlayed() > 16000); // over a second of the voice's own 16 kHz samples
    }

    void queued_speech_follows()
    {
        const QString path = m_dir.filePath("queued.raw");
        qputenv("SDL_DISKAUDIOFILE", path.toLocal8Bit());
        {
            AudioOutput out(0ms);
            FliteSpeech speech(&out);
            speech.Speak(QStringLiteral("One"));
            speech.Speak(QStringLiteral("Two three four five six"));
            QTRY_COMPARE_WITH_TIMEOUT(speech.IsSpeaking(), 0, 30000);
        }
        // If the second Speak replaced the first, the file would hold only the longer text and be
        // no louder than that text spoken alone. Being greater shows that "One" was heard as well.
        const int both = SoundFile::read(path).loud();
        QVERIFY(both > speakToFile(QStringLiteral("Two three four five six"), 150, 1).loud());
    }

    void stop_cuts_speech_off()
    {
        const QString text =
            QStringLiteral("Reading aloud line by line helps a learner hear how English sounds. ").repeated(20);
        const QString path = m_dir.filePath("stopped.raw");
        qputenv("SDL_DISKAUDIOFILE", path.toLocal8Bit());
        qputenv("SDL_DISKAUDIODELAY", "16"); // real time, so the stop lands in the middle
        AudioOutput out(0ms);
        FliteSpeech speech(&out);
        speech.Speak(text);
        // 8000 samples are half a second at 16 kHz: speech is surely under way, and most of the
        // twenty repeated sentences are still to come.
        QTRY_VERIFY_WITH_TIMEOUT(out.samplesPlayed() > 8000, 30000);
        speech.StopSpeaking();
        QCOMPARE(speech.IsSpeaking(), 0);
        // The count is taken after StopSpeaking has returned and compared again 300 ms later, so a
        // buffer handed over late would show up as a difference.
        const quint64 playedAtStop = out.samplesPlayed();
        QTest::qWait(300);
        // Put back before the checks below, since a failed check leaves the function at once and
        // the cases that follow would then run in real time.
        qputenv("SDL_DISKAUDIODELAY", "0");
        // Nothing more was handed to the device after the stop, and the whole
        // text would have taken well over a minute.
        QCOMPARE(out.samplesPlayed(), playedAtStop);
        // 160000 samples, ten seconds at 16 kHz.
        QVERIFY(playedAtStop < 16000 * 10);
        // Speech after a stop starts afresh.
        speech.Speak(QStringLiteral("Again"));
        QVERIFY(speech.IsSpeaking() != 0);
        QTRY_COMPARE_WITH_TIMEOUT(speech.IsSpeaking(), 0, 30000);
        QVERIFY(out.samplesPlayed() > playedAtStop);
    }

    void speakers_sound_different()
    {
        const QString text = QStringLiteral("Good morning, how are you today?");
        const SoundFile female = speakToFile(text, 150, 1);
        const SoundFile male = speakToFile(text, 150, 2);
        QVERIFY(female.loud() > 0 && male.loud() > 0);
        QVERIFY(female.samples != male.samples);
        // The female voice is the higher one, whatever the level of each.
        const double femalePitch = female.medianPitchHz(AudioOutput::DeviceRate, AudioOutput::DeviceChannels);
        const double malePitch = male.medianPitchHz(AudioOutput::DeviceRate, AudioOutput::DeviceChannels);
        qInfo("pitch: female %.0f Hz, male %.0f Hz", femalePitch, malePitch);
        // A male pitch of 0 would let any female pitch pass the comparison, so it is ruled out
        // first. With a male voice at 100 Hz the female one must lie above 120 Hz.
        QVERIFY2(malePitch > 0 && femalePitch > malePitch * 1.2,
                 qPrintable(QStringLiteral("%1 Hz vs %2 Hz").arg(femalePitch).arg(malePitch)));
    }

    // Both voices are heard equally loud: a learner who switches speaker does
    // not reach for the volume.
    void voices_equally_loud_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("greeting") << QStringLiteral("Thanks for your Choosing Lindora");
        QTest::newRow("sentence") << QStringLiteral("The learner listens to every word of this sentence.");
        QTest::newRow("question") << QStringLiteral("Good morning, how are you today?");
    }
    void voices_equally_loud()
    {
        QFETCH(QString, text);
        const SoundFile female = speakToFile(text, 150, 1);
        const SoundFile male = speakToFile(text, 150, 2);
        const double femaleRms = female.speechRms();
        const double maleRms = male.speechRms();
        const QString figures = QStringLiteral("female %1, male %2").arg(femaleRms).arg(maleRms);
        qInfo("%s", qPrintable(figures));
        QVERIFY2(femaleRms > 2000 && maleRms > 2000, qPrintable(figures));
        // The two limits are nearly reciprocal (1 / 0.85 is about 1.18), so neither voice is
        // favoured. For a female level of 4000 the male level must lie between 3400 and 4720,
        // roughly 1.4 dB either way.
        QVERIFY2(maleRms > femaleRms * 0.85 && maleRms < femaleRms * 1.18, qPrintable(figures));
        QVERIFY2(female.clipped() == 0 && male.clipped() == 0,
                 qPrintable(QStringLiteral("clipped: female %1, male %2").arg(female.clipped()).arg(male.clipped())));
    }

    void speed_scales_length_data()
    {
        QTest::addColumn<int>("speaker");
        QTest::newRow("female") << 1;
        QTest::newRow("male") << 2;
    }
    void speed_scales_length()
    {
        QFETCH(int, speaker);
        const QString text = QStringLiteral("The learner listens to every word of this sentence.");
        // Loud samples, not the span: the disk driver runs faster than real
        // time and may wait for the synthesizer in between.
        const double slow = speakToFile(text, 60, speaker).loud();
        const double normal = speakToFile(text, 150, speaker).loud();
        const double fast = speakToFile(text, 240, speaker).loud();
        QVERIFY(slow > 0 && normal > 0 && fast > 0);
        // If length went exactly with the inverse of speed, fast would be 150 / 240 = 0.625 of
        // normal and slow 150 / 60 = 2.5 times normal. The limits of 0.8 and 1.8 leave room for
        // speech that does not scale evenly.
        QVERIFY2(fast < normal * 0.8, qPrintable(QStringLiteral("%1 %2").arg(fast).arg(normal)));
        QVERIFY2(slow > normal * 1.8, qPrintable(QStringLiteral("%1 %2").arg(slow).arg(normal)));
    }

    void nothing_to_say_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("punctuation") << QStringLiteral(".,;:!?\"'()");
        QTest::newRow("control characters") << QStringLiteral("\r\n\t\x01\x08\x1b");
        QTest::newRow("Chinese") << QStringLiteral("你好，世界。");
        // A string of one character, not an empty one, so it gets past a plain test for emptiness.
        QTest::newRow("NUL") << QString(QChar(0));
    }
    void nothing_to_say()
    {
        QFETCH(QString, text);
        const SoundFile heard = speakToFile(text, 150, 1);
        QCOMPARE(heard.loud(), 0);
    }

    void mixed_text_speaks_the_english()
    {
        QVERIFY(speakToFile(QStringLiteral("苹果 apple 香蕉"), 150, 1).loud() > 1000);
    }

    void very_long_line_starts_soon_and_stops()
    {
        // The text has no punctuation, so no sentence end offers a place to cut. The phrase is 33
        // characters long, and the loop ends after 3104 of them, at 102432 characters.
        QString line;
        while (line.size() < 100 * 1024)
            line += QStringLiteral("word after word without any stop ");
        const QString path = m_dir.filePath("long.raw");
        qputenv("SDL_DISKAUDIOFILE", path.toLocal8Bit());
        AudioOutput out(0ms);
        FliteSpeech speech(&out);
        speech.Speak(line);
        QTRY_VERIFY_WITH_TIMEOUT(out.samplesPlayed() > 0, 30000);
        // Stops with nearly all of the text still unspoken. The objects are then destroyed right
        // away, so shutting down has to cope with an unfinished text too.
        speech.StopSpeaking();
        QCOMPARE(speech.IsSpeaking(), 0);
    }

    void sentences_are_bounded()
    {
        const QByteArray text = QByteArray("Short one. ") + QByteArray("long ").repeated(300) + "end";
        const QList<QByteArray> pieces = FliteSpeech::sentences(text, 400);
        QCOMPARE(pieces.first(), QByteArray("Short one."));
        for (const QByteArray &p : pieces)
            QVERIFY(p.size() <= 400);
        // The blank at a cut belongs to neither piece. Joining with one blank and evening out the
        // white space on both sides shows that no word was lost, doubled or split.
        QCOMPARE(pieces.join(' ').simplified(), text.simplified());
    }

    void sentence_pieces_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<QByteArray>>("pieces");
        const QByteArray x = QByteArray("x");
        // 1000 bytes give 400 + 400 + 200. The next row guards the edge: a text of exactly 400
        // bytes is one piece, with no empty one after it.
        QTest::newRow("a run without blanks is cut at the limit")
            << x.repeated(1000) << 400 << QList<QByteArray>{x.repeated(400), x.repeated(400), x.repeated(200)};
        QTest::newRow("a run exactly as long as the limit")
            << x.repeated(400) << 400 << QList<QByteArray>{x.repeated(400)};
        // The blank at index 300 is the last one within 400 bytes, so the cut falls there and the
        // blank is dropped, giving two pieces of 300.
        QTest::newRow("cut at the last blank within the limit")
            << x.repeated(300) + ' ' + x.repeated(300) << 400 << QList<QByteArray>{x.repeated(300), x.repeated(300)};
    }
    void sentence_pieces()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, limit);
        QFETCH(QList<QByteArray>, pieces);
        QCOMPARE(FliteSpeech::sentences(text, limit), pieces);
    }

    void no_sound_device_runs_silent()
    {
        qputenv("SDL_AUDIODRIVER", "no-such-driver");
        {
            AudioOutput out;
            FliteSpeech speech(&out);
            speech.Speak(QStringLiteral("Nobody hears this"));
            // Without a device nothing ever plays, yet speaking must still come to an end, or a
            // caller waiting for silence would wait for ever.
            QTRY_COMPARE_WITH_TIMEOUT(speech.IsSpeaking(), 0, 30000);
            speech.StopSpeaking();
            QCOMPARE(out.samplesPlayed(), quint64(0));
        }
        qputenv("SDL_AUDIODRIVER", "disk");
    }
};

// Makes a QCoreApplication only: the event loop that the waits need is there, but no case may
// create a widget.
QTEST_GUILESS_MAIN(TestSpeech)
#include "tst_speech.moc"
