#include "audio/WaveWriter.h"
#include "recorder/SentenceCache.h"
#include "recorder/SentenceFinder.h"
#include "speech/FliteLibrary.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A lesson of five sentences spoken by Flite with known pauses between them,
// and where each sentence's voice really starts and ends.
struct Lesson
{
    int rate = 0;
    std::vector<std::int16_t> samples;
    std::vector<std::pair<std::int64_t, std::int64_t>> voiced; // first and last loud sample of each sentence
};

const Lesson &spokenLesson()
{
    static const Lesson lesson = [] {
        Lesson l;
        const FliteLibrary *flite = fliteLibrary();
        if (!flite)
            return l;
        flite->flite_init();
        cst_voice *voice = flite->register_cmu_us_slt(nullptr);
        // "Stop", "it", "kept": stop consonants whose closures must not split a sentence.
        const char *lines[] = {"Good morning, class.", "Please open your book at page ten.",
                               "Stop and listen to the tape.", "It kept going until the bell rang.",
                               "Now read it again after me."};
        const int pausesMs[] = {700, 500, 900, 600};
        for (int i = 0; i < 5; ++i) {
            cst_wave *w = flite->flite_text_to_wave(lines[i], voice);
            l.rate = w->sample_rate;
            int first = -1, last = -1;
            for (int s = 0; s < w->num_samples; ++s) {
                if (std::abs(int(w->samples[s])) > 500) {
                    if (first < 0)
                        first = s;
                    last = s;
                }
            }
            const auto base = std::int64_t(l.samples.size());
            l.voiced.emplace_back(base + first, base + last);
            l.samples.insert(l.samples.end(), w->samples, w->samples + w->num_samples);
            flite->delete_wave(w);
            if (i < 4)
                l.samples.insert(l.samples.end(), std::size_t(l.rate * pausesMs[i] / 1000), std::int16_t(0));
        }
        return l;
    }();
    return lesson;
}

double rms(const std::vector<std::int16_t> &x)
{
    double sum = 0;
    for (const std::int16_t v : x)
        sum += double(v) * v;
    return std::sqrt(sum / double(x.size()));
}

} // namespace

// The sentences of a lesson found by its pauses, on speech made by Flite,
// clean, over noise and over music.
class TestSentenceFinder : public QObject
{
    Q_OBJECT

private slots:
    void findsEverySentence_data()
    {
        QTest::addColumn<QString>("under");
        QTest::newRow("clean") << QString();
        QTest::newRow("noise at -30 dB") << QStringLiteral("noise");
        QTest::newRow("music at -30 dB") << QStringLiteral("music");
    }

    void findsEverySentence()
    {
        QFETCH(QString, under);
        const Lesson &lesson = spokenLesson();
        std::vector<std::int16_t> x = lesson.samples;
        const double level = rms(x) * std::pow(10.0, -30.0 / 20);
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0, level);
        for (std::size_t i = 0; i < x.size(); ++i) {
            double add = 0;
            if (under == u"noise")
                add = noise(random);
            else if (under == u"music") // a slow A-major chord
                add = level * 0.8
                    * (std::sin(2 * M_PI * 220 * double(i) / lesson.rate)
                       + std::sin(2 * M_PI * 277.2 * double(i) / lesson.rate)
                       + std::sin(2 * M_PI * 329.6 * double(i) / lesson.rate));
            x[i] = std::int16_t(std::clamp(std::lround(x[i] + add), -32768L, 32767L));
        }
        const auto found = SentenceFinder::find(x.data(), std::int64_t(x.size()), 1, lesson.rate);
        QCOMPARE(found.size(), lesson.voiced.size());
        // Each sentence holds all of its voice, its edges within the margin
        // and 50 ms of where the voice starts and ends.
        const std::int64_t slack = lesson.rate * (SentenceFinder::MarginMs + 50) / 1000;
        for (std::size_t i = 0; i < found.size(); ++i) {
            const auto [on, off] = lesson.voiced[i];
            QVERIFY2(found[i].start <= on && found[i].start >= on - slack,
                     qPrintable(QStringLiteral("sentence %1 starts %2 ms before its voice")
                                    .arg(i + 1)
                                    .arg((on - found[i].start) * 1000 / lesson.rate)));
            QVERIFY2(found[i].end > off && found[i].end <= off + slack,
                     qPrintable(QStringLiteral("sentence %1 ends %2 ms after its voice")
                                    .arg(i + 1)
                                    .arg((found[i].end - off) * 1000 / lesson.rate)));
        }
    }

    // The same from a file, read block by block.
    void findsSentencesInAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lesson.wav"));
        const Lesson &lesson = spokenLesson();
        WaveWriter w;
        QVERIFY(w.open(path, lesson.rate, 1));
        QVERIFY(w.append(lesson.samples.data(), lesson.samples.size()));
        QVERIFY(w.close());
        QCOMPARE(SentenceFinder::findInFile(path, {}).size(), std::size_t(5));
        const std::atomic<bool> cancelled{true};
        QVERIFY(SentenceFinder::findInFile(path, {}, &cancelled).empty());
        // Silence only, and no file: nothing found, nothing broken.
        const std::vector<std::int16_t> quiet(16000, 0);
        QVERIFY(SentenceFinder::find(quiet.data(), 16000, 1, 16000).empty());
        QVERIFY(SentenceFinder::findInFile(dir.filePath(QStringLiteral("none.wav")), {}).empty());
    }

    // Reopening a lesson shows the sentences kept from the last time; a
    // lesson changed on disk (its size or its time) is read anew, and a
    // damaged cache is started afresh.
    void cacheKeepsSentencesUntilTheFileChanges()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lesson.wav"));
        const Lesson &lesson = spokenLesson();
        auto write = [&](std::size_t extraSilence) {
            std::vector<std::int16_t> x = lesson.samples;
            x.insert(x.end(), extraSilence, std::int16_t(0));
            WaveWriter w;
            return w.open(path, lesson.rate, 1) && w.append(x.data(), x.size()) && w.close();
        };
        QVERIFY(write(0));
        const QString cacheFile = dir.filePath(QStringLiteral("data/sentences.json"));
        bool read = false;
        const auto first = SentenceCache(cacheFile).sentences(path, {}, nullptr, &read);
        QVERIFY(read);
        QCOMPARE(first.size(), std::size_t(5));
        QVERIFY(QFileInfo::exists(cacheFile));
        // Another run of the program: nothing read, the same sentences.
        const auto again = SentenceCache(cacheFile).sentences(path, {}, nullptr, &read);
        QVERIFY(!read);
        QCOMPARE(again.size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i)
            QVERIFY(again[i].start == first[i].start && again[i].end == first[i].end);
        // Longer on disk: read again.
        QVERIFY(write(std::size_t(lesson.rate)));
        SentenceCache(cacheFile).sentences(path, {}, nullptr, &read);
        QVERIFY(read);
        SentenceCache(cacheFile).sentences(path, {}, nullptr, &read);
        QVERIFY(!read);
        // The same size, another time: read again.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QFileInfo(path).lastModified().addSecs(-60), QFileDevice::FileModificationTime));
        f.close();
        SentenceCache(cacheFile).sentences(path, {}, nullptr, &read);
        QVERIFY(read);
        // A damaged cache is not trusted, and is written afresh.
        QFile damaged(cacheFile);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("{\"finder\": [1, 2");
        damaged.close();
        QCOMPARE(SentenceCache(cacheFile).sentences(path, {}, nullptr, &read).size(), std::size_t(5));
        QVERIFY(read);
        SentenceCache(cacheFile).sentences(path, {}, nullptr, &read);
        QVERIFY(!read);
        // A cancelled reading is not kept as a lesson without sentences.
        QVERIFY(write(2));
        const std::atomic<bool> cancelled{true};
        QVERIFY(SentenceCache(cacheFile).sentences(path, {}, &cancelled, &read).empty());
        QCOMPARE(SentenceCache(cacheFile).sentences(path, {}, nullptr, &read).size(), std::size_t(5));
        QVERIFY(read);
    }
};

QTEST_GUILESS_MAIN(TestSentenceFinder)
#include "tst_sentencefinder.moc"
