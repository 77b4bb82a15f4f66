// The sentences a lesson file carries: the cue points of its wav with the
// words from the lyrics file beside it, or the lyrics' times alone; the
// title in its INFO chunk; where ← and → go.
#include "recorder/LessonCues.h"
#include "speech/LineRenderer.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
using Sentences = std::vector<SentenceFinder::Sentence>;

// Builds sentences that touch one another: each start closes the sentence before it, and the last
// one runs to `end`. at({0, 1000, 5000}, 9000) gives 0–1000, 1000–5000 and 5000–9000, with no
// text. The starts must be given in rising order.
Sentences at(std::initializer_list<std::int64_t> starts, std::int64_t end)
{
    Sentences out;
    for (std::int64_t s : starts) {
        if (!out.empty())
            out.back().end = s;
        // `end` is provisional here: the next start overwrites it, so only the last sentence keeps
        // it.
        out.push_back({s, end, {}});
    }
    return out;
}

// A 16 kHz wav of `seconds` with cue points at `cues` (samples) and the
// given INFO title.
bool writeLesson(const QString &path, double seconds, const QList<qint64> &cues, const QStringList &texts,
                 const QString &title)
{
    SpeechRendering r;
    // A constant level is enough, since only the length matters: 3 seconds make 48000 samples.
    r.samples.assign(std::size_t(seconds * 16000), 100);
    r.sentenceStarts = cues;
    r.sentences = texts;
    return LineRenderer::writeWave(path, r, title, texts.join(u' '), nullptr);
}

bool writeText(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write fails as well as a file that cannot be opened, so a test stops at its setup
    // and not later at a puzzling result.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

// Lets QTest::addColumn and QFETCH carry the list. The macro specialises a template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Sentences)

class TestLessonCues : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void lyrics_data()
    {
        QTest::addColumn<QByteArray>("lrc");
        QTest::addColumn<QString>("lines"); // ms=text;…
        // The digits after the point are a fraction of a second: .25 is 250 ms, so 01.25 becomes
        // 1250. The [ti:] and [re:] tags give no line.
        QTest::newRow("made by the program") << QByteArray("[ti:Hello.]\n[re:Lindora]\n[00:00.00]Hello.\n[00:01.25]Bye now.\n")
                                             << "0=Hello.;1250=Bye now.";
        // A single digit counts tenths, so 02.5 is 2500 ms. The mark must not hide the first
        // bracket, nor a CR end up in the text.
        QTest::newRow("CR LF and a byte order mark") << QByteArray("\xEF\xBB\xBF[00:02.5]Two\r\n[01:00]Minute\r\n")
                                                     << "2500=Two;60000=Minute";
        QTest::newRow("thousandths") << QByteArray("[00:00.125]a") << "125=a";
        // A line with two times yields its text twice, and the result is sorted by time, not by
        // place in the file.
        QTest::newRow("two times, out of order") << QByteArray("[00:03.00][00:01.00]Again\n[00:02.00]Mid\n")
                                                 << "1000=Again;2000=Mid;3000=Again";
        QTest::newRow("no time") << QByteArray("just words\n[ar:Someone]\n[xx]\n") << "";
        QTest::newRow("Chinese") << QByteArray("[00:01.00]\xE4\xBD\xA0\xE5\xA5\xBD") << "1000=你好";
    }
    void lyrics()
    {
        QFETCH(QByteArray, lrc);
        QFETCH(QString, lines);
        QStringList got;
        for (const LessonCues::LyricLine &l : LessonCues::parseLyrics(lrc))
            got << QString::number(l.ms) + u'=' + l.text;
        // Joined into one string, a single comparison covers the number of lines, their order,
        // times and words. No lines at all give an empty string.
        QCOMPARE(got.join(u';'), lines);
    }

    void steps_data()
    {
        QTest::addColumn<Sentences>("sentences");
        QTest::addColumn<qint64>("frame");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("to");
        const Sentences three = at({0, 1000, 5000}, 9000);
        QTest::newRow("→ from the first") << three << qint64(10) << 1 << 1;
        QTest::newRow("→ from the middle of the second") << three << qint64(3000) << 1 << 2;
        // -1 means there is no sentence to go to.
        QTest::newRow("→ from the last: nowhere") << three << qint64(6000) << 1 << -1;
        QTest::newRow("← well into a sentence: its start") << three << qint64(3000) << -1 << 1;
        // Frame 1050 is 50 past the start at 1000, within the 100 that steps() passes, so ← goes
        // back to sentence 0. Frame 3000 in the row above is 2000 past it, so ← returns to the
        // start of sentence 1 itself.
        QTest::newRow("← just after a start: the one before") << three << qint64(1050) << -1 << 0;
        QTest::newRow("← in the first stays there") << three << qint64(50) << -1 << 0;
        // Ahead of the first cue the frame lies in no sentence; both directions then lead to
        // sentence 0.
        QTest::newRow("→ before the first cue") << at({2000, 4000}, 6000) << qint64(100) << 1 << 0;
        QTest::newRow("← before the first cue") << at({2000, 4000}, 6000) << qint64(100) << -1 << 0;
        QTest::newRow("no sentences") << Sentences() << qint64(0) << 1 << -1;
    }
    void steps()
    {
        QFETCH(Sentences, sentences);
        QFETCH(qint64, frame);
        QFETCH(int, direction);
        QFETCH(int, to);
        QCOMPARE(LessonCues::step(sentences, frame, direction, 100), to);
    }

    // A lesson the program made: the cues with the words of the lyrics file,
    // more than the hundred points libsndfile's own structure holds.
    void cues_with_their_words()
    {
        const QString wav = m_dir.filePath(QStringLiteral("lesson.wav"));
        QList<qint64> cues;
        QStringList texts;
        for (int i = 0; i < 150; ++i) {
            // A cue every 1600 samples is one every 100 ms; the last, at 149 × 1600 = 238400,
            // still lies inside the 256000 samples of the file.
            cues << qint64(i) * 1600;
            texts << QStringLiteral("Sentence number %1.").arg(i + 1);
        }
        QVERIFY(writeLesson(wav, 16, cues, texts, texts.first()));
        // Lyrics times have hundredths of a second, so steps of 100 ms are written without
        // rounding and each line can be matched to its cue.
        QVERIFY(writeText(LessonCues::lyricsPathFor(wav), LineRenderer::lrcText(texts.first(), texts, cues, 16000)));
        QCOMPARE(LessonCues::title(wav), QStringLiteral("Sentence number 1."));
        const LessonCues::Cues read = LessonCues::read(wav);
        QCOMPARE(read.sampleRate, 16000);
        QCOMPARE(read.frames, 16 * 16000);
        QCOMPARE(read.sentences.size(), std::size_t(150));
        for (int i = 0; i < 150; ++i) {
            const SentenceFinder::Sentence &s = read.sentences[std::size_t(i)];
            QCOMPARE(s.start, cues[i]);
            // A sentence ends at the next cue, the last one at the end of the file.
            QCOMPARE(s.end, i + 1 < 150 ? cues[i + 1] : 16 * 16000);
            QCOMPARE(s.text, texts[i]);
        }
        // Sample 11203 is three samples into the sentence that starts at 11200, index 7 counted
        // from zero.
        QCOMPARE(LessonCues::indexAt(read.sentences, 1600 * 7 + 3), 7);
    }

    void cues_without_lyrics_and_lyrics_without_cues()
    {
        // Cues alone: the sentences, without words.
        const QString cued = m_dir.filePath(QStringLiteral("cued.wav"));
        QVERIFY(writeLesson(cued, 3, {0, 16000, 32000}, {"A.", "B.", "C."}, QStringLiteral("A.")));
        const LessonCues::Cues alone = LessonCues::read(cued);
        QCOMPARE(alone.sentences.size(), std::size_t(3));
        // The texts handed to writeLesson do not come back from the wav: words are taken from a
        // lyrics file, and there is none beside this one.
        QVERIFY(alone.sentences[1].text.isEmpty());

        // Lyrics alone: their times, in frames of the file.
        const QString plain = m_dir.filePath(QStringLiteral("plain.wav"));
        QVERIFY(writeLesson(plain, 4, {}, {}, QString()));
        // The file is 4 seconds long, so the line at 9 seconds has no sound to belong to and is
        // dropped, leaving two sentences.
        QVERIFY(writeText(LessonCues::lyricsPathFor(plain), "[00:00.50]One.\n[00:02.00]Two.\n[00:09.00]Past the end.\n"));
        QVERIFY(LessonCues::title(plain).isEmpty());
        const LessonCues::Cues lyrics = LessonCues::read(plain);
        QCOMPARE(lyrics.sentences.size(), std::size_t(2));
        // 0.5 s × 16000 = 8000 frames; the sentence ends where the next begins, at 2 s × 16000 =
        // 32000.
        QCOMPARE(lyrics.sentences[0].start, 8000);
        QCOMPARE(lyrics.sentences[0].end, 32000);
        QCOMPARE(lyrics.sentences[1].text, QStringLiteral("Two."));
        QCOMPARE(lyrics.sentences[1].end, 4 * 16000);

        // Files that have neither, or are no sound files.
        QVERIFY(LessonCues::read(m_dir.filePath(QStringLiteral("missing.wav"))).sentences.empty());
        QVERIFY(LessonCues::read(LINDORA_TEST_DATA "/ecdict-mini.csv").sentences.empty());
        QVERIFY(LessonCues::title(LINDORA_TEST_DATA "/ecdict-mini.csv").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLessonCues)
#include "tst_lessoncues.moc"
