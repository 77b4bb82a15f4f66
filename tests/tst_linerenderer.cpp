// A lesson line made into a wav for the repeater, through the real Flite:
// read back with libsndfile, its INFO strings, one cue per sentence at the
// sentence's first sample, the lyrics beside it; nothing is heard while it
// renders; failing folders leave nothing behind.
#include "audio/SndfileLibrary.h"
#include "audio/AudioOutput.h"
#include "speech/FliteSpeech.h"
#include "speech/LineRenderer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The rendering tests build AudioOutput, then FliteSpeech, then LineRenderer, as each is given the
// one before; as locals they are destroyed in reverse, so none outlives what it uses. The tests
// share m_dir and the file of played sound in it.
class TestLineRenderer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Three sentences, with commas inside them that must not start a new one.
    const QString m_line = QStringLiteral("Good morning, everyone. Today we will learn how to ask for directions. "
                                          "Excuse me, could you tell me the way to the station?");

    // SDL's disk driver writes here what would have been played, so growth of this file stands for
    // sound being heard.
    QString soundFile() const { return m_dir.filePath(QStringLiteral("heard.raw")); }

    // Runs one rendering to its end. A default LineRendering comes back both when start() refuses
    // and when nothing finishes within 30 seconds, so callers check `ok`.
    LineRendering renderOnce(LineRenderer &renderer, const QString &text, const QString &folder, int speaker = 1,
                             int wpm = 150)
    {
        QSignalSpy done(&renderer, &LineRenderer::finished);
        if (!renderer.start(text, folder, speaker, wpm))
            return {};
        // wait() runs the event loop and counts only signals that arrive during it, so `finished`
        // has to be emitted after start() has returned.
        if (!done.wait(30000))
            return {};
        return done.first().first().value<LineRendering>();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // SDL reads these variables when it opens its audio, so they are set before any test
        // creates an AudioOutput. With the disk driver no sound card is needed.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", soundFile().toLocal8Bit());
        QDir().mkpath(m_dir.filePath(QStringLiteral("Music")));
    }

    void a_line_becomes_a_wav_with_its_sentences()
    {
        AudioOutput audio;
        FliteSpeech speech(&audio);
        LineRenderer renderer(speech);
        const QString music = m_dir.filePath(QStringLiteral("Music"));
        const LineRendering r = renderOnce(renderer, m_line, music);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(QFileInfo(r.wavePath).fileName().startsWith(QStringLiteral("TTS ")));
        QCOMPARE(r.sentences.size(), 3);
        QCOMPARE(r.cueSamples.first(), 0);

        // libsndfile fills this in from the file's header when reading; it wants the format field
        // zero beforehand.
        SF_INFO info{};
        SNDFILE *f = sndfile().sf_open(QFile::encodeName(r.wavePath).constData(), SFM_READ, &info);
        QVERIFY(f);
        QCOMPARE(info.samplerate, 16000);
        QCOMPARE(info.channels, 1);
        QCOMPARE(qint64(info.frames), r.frames);
        // About eight seconds at the voice's own speed.
        QVERIFY2(info.frames > 16000 * 6 && info.frames < 16000 * 10, qPrintable(QString::number(info.frames)));
        QCOMPARE(QString::fromUtf8(sndfile().sf_get_string(f, SF_STR_TITLE)),
                 QStringLiteral("Good morning, everyone."));
        QCOMPARE(QString::fromUtf8(sndfile().sf_get_string(f, SF_STR_COMMENT)), m_line);
        QVERIFY(QString::fromUtf8(sndfile().sf_get_string(f, SF_STR_SOFTWARE)).startsWith(QStringLiteral("Lindora")));
        // The count is asked for separately, because SF_CUES has room for a hundred points only;
        // three fit.
        uint32_t cueCount = 0;
        QVERIFY(sndfile().sf_command(f, SFC_GET_CUE_COUNT, &cueCount, sizeof cueCount));
        QCOMPARE(cueCount, 3u);
        SF_CUES cues{};
        QVERIFY(sndfile().sf_command(f, SFC_GET_CUE, &cues, sizeof cues));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(qint64(cues.cue_points[i].sample_offset), r.cueSamples[i]);
        // Each sentence starts where the one before it ended: the offsets
        // rise and the last sentence has sound after it.
        QVERIFY(r.cueSamples[1] > 16000 && r.cueSamples[2] > r.cueSamples[1] && r.frames > r.cueSamples[2]);
        // The strings from sf_get_string belong to the handle, so they are compared before it is
        // closed.
        sndfile().sf_close(f);

        QFile lrc(r.lrcPath);
        QVERIFY(lrc.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(lrc.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("[ti:Good morning, everyone.]"));
        // Counts only lines with a [mm:ss.hh] time, one for each sentence; tags such as [ti:] do
        // not match.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d\\.\\d\\d\\]"))).size(), 3);
        QVERIFY(lines.contains(QStringLiteral("[00:00.00]Good morning, everyone.")));
        // Nothing half-written is left, and nothing was heard.
        QCOMPARE(QDir(music).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // An empty file passes as silence too, since opening the device may create it. The check
        // needs a run in which nothing has been spoken yet, so this test comes before the others
        // that speak.
        QVERIFY(!QFile::exists(soundFile()) || QFileInfo(soundFile()).size() == 0);

        // Speech after a rendering is heard as before.
        speech.Speak(QStringLiteral("Hello."));
        // Speech plays while the event loop runs, so the size is polled for up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(soundFile()).size() > 0, 10000);
    }

    // The voice's streaming record is taken off for each rendering and made
    // anew for the next speech: renderings and speech may take turns.
    void renderings_and_speech_take_turns()
    {
        AudioOutput audio;
        FliteSpeech speech(&audio);
        LineRenderer renderer(speech);
        const QString music = m_dir.filePath(QStringLiteral("Turns"));
        QDir().mkpath(music);
        for (int turn = 0; turn < 3; ++turn) {
            QVERIFY(renderOnce(renderer, QStringLiteral("One more time."), music).ok);
            // Earlier turns have already left sound in the file, so this turn's speech is proved
            // by growth beyond this size, not by the file having any content.
            const qint64 before = QFileInfo(soundFile()).size();
            speech.Speak(QStringLiteral("Again."));
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(soundFile()).size() > before, 10000);
            // Waiting for silence keeps the tail of this speech from counting as the sound of the
            // next turn.
            QTRY_VERIFY_WITH_TIMEOUT(!speech.IsSpeaking(), 10000);
        }
    }

    void slower_speech_is_longer_and_names_stay_unique()
    {
        AudioOutput audio;
        FliteSpeech speech(&audio);
        LineRenderer renderer(speech);
        const QString music = m_dir.filePath(QStringLiteral("Music2"));
        QDir().mkpath(music);
        const LineRendering normal = renderOnce(renderer, QStringLiteral("Excuse me."), music, 2, 150);
        const LineRendering slow = renderOnce(renderer, QStringLiteral("Excuse me."), music, 2, 100);
        QVERIFY(normal.ok && slow.ok);
        // Both renderings may fall within the same second, and their names hold the time only to
        // the second; the second must still not overwrite the first.
        QVERIFY(normal.wavePath != slow.wavePath);
        // 100 words a minute against 150 should take about 1.5 times as long; 1.3 leaves room for
        // parts that do not stretch evenly.
        QVERIFY2(slow.frames > normal.frames * 1.3,
                 qPrintable(QStringLiteral("%1 %2").arg(slow.frames).arg(normal.frames)));
    }

    void nothing_to_say_starts_nothing()
    {
        AudioOutput audio;
        FliteSpeech speech(&audio);
        LineRenderer renderer(speech);
        // Neither text has a Latin letter to speak, so start() returns false and the renderer
        // stays idle.
        QVERIFY(!renderer.start(QStringLiteral("你好。。。"), m_dir.path(), 1, 150));
        QVERIFY(!renderer.start(QStringLiteral("  ...  "), m_dir.path(), 1, 150));
        QVERIFY(!renderer.busy());
    }

    void failing_folders_leave_nothing_behind()
    {
        AudioOutput audio;
        FliteSpeech speech(&audio);
        LineRenderer renderer(speech);
        const LineRendering missing = renderOnce(renderer, QStringLiteral("Hello there."), m_dir.filePath("none"));
        QVERIFY(!missing.ok);
        // The error text shows that the renderer reported the failure itself; the missing folder
        // is not created for it.
        QVERIFY(!missing.error.isEmpty());
        QVERIFY(!QDir(m_dir.filePath("none")).exists());
        const QString locked = m_dir.filePath(QStringLiteral("locked"));
        QDir().mkpath(locked);
        // The folder can still be listed, but no file can be made in it. This holds for an
        // ordinary account; root is not bound by these bits.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const LineRendering refused = renderOnce(renderer, QStringLiteral("Hello there."), locked);
        // Given back before the checks, because a failing check leaves the test at once and m_dir
        // could then not delete files left inside.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!refused.ok);
        QVERIFY(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // Words are added whole while the name keeps to 44 characters: "TTS 081502 " takes 11 and
    // ".wav" 4, leaving 29. "Good morning everyone Today" is 27; with " we" it would be 30.
    void file_names_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("first words") << "Good morning, everyone. Today we learn." << "TTS 081502 Good morning everyone Today.wav";
        QTest::newRow("no letters") << "你好！" << "TTS 081502.wav";
        // A first word that is too long is cut at the limit instead of being dropped.
        QTest::newRow("one long word") << QString(60, u'a') << "TTS 081502 aaaaaaaaaaaaaaaaaaaaaaaaaaaaa.wav";
        // clang-format on
    }
    void file_names()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        // The folder "empty" is not created, so no name in it is taken and the plain one comes
        // back.
        QCOMPARE(LineRenderer::fileNameFor(text, QTime(8, 15, 2), m_dir.filePath("empty")), name);
    }

    // Text and time stay the same, so every round asks for the same name. "Good morning everyone
    // how are" already fills the 29 characters for words, so a number fits only if the words give
    // way.
    void taken_names_get_a_number()
    {
        const QString folder = m_dir.filePath(QStringLiteral("taken"));
        QDir().mkpath(folder);
        QSet<QString> names;
        for (int i = 0; i < 30; ++i) {
            const QString name = LineRenderer::fileNameFor(
                QStringLiteral("Good morning, everyone, how are you all today"), QTime(8, 15, 2), folder);
            QVERIFY(name.size() <= 44);
            QVERIFY(!names.contains(name));
            names.insert(name);
            QFile f(folder + u'/' + name);
            // Opening for writing creates the file, and that alone takes the name for the next
            // round.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
};

// No window is used, so a core application without a display is enough; it still provides the
// event loop the waits depend on.
QTEST_GUILESS_MAIN(TestLineRenderer)
#include "tst_linerenderer.moc"
