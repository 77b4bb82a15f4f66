#include "audio/SndfileLibrary.h"
#include "MidiFixtures.h"
#include "SoundFile.h"
#include "Spectrum.h"
#include "audio/AudioOutput.h"
#include "audio/WaveWriter.h"
#include "recorder/ExerciseTimeline.h"
#include "recorder/MediaDevice.h"
#include "recorder/ShadowingTake.h"
#include "audio/AudioDecoder.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int Rate = AudioOutput::DeviceRate;

// A pattern that no shift of itself matches: every sample can be found again.
std::int16_t pattern(std::int64_t i, int channel)
{
    return std::int16_t(6000 * std::sin(double(i) * 0.031 + channel) + 3000 * std::sin(double(i * i % 7919) * 0.7));
}

// The piece as the exercise plays it at tempo 1.0: [a, b) with the 5 ms
// raised-cosine fades at both ends.
std::vector<std::int16_t> expectedPiece(const std::vector<std::int16_t> &source, std::int64_t a, std::int64_t b)
{
    const std::int64_t n = b - a;
    const std::int64_t fade = std::min<std::int64_t>(Rate * ExerciseTimeline::FadeMs / 1000, n / 2);
    std::vector<std::int16_t> e(std::size_t(n) * 2);
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t edge = std::min(i, n - 1 - i);
        const double g = edge >= fade ? 1.0 : 0.5 - 0.5 * std::cos(M_PI * double(edge) / double(fade));
        for (int c = 0; c < 2; ++c) {
            const std::int16_t v = source[std::size_t((a + i) * 2 + c)];
            e[std::size_t(i * 2 + c)] = edge >= fade ? v : std::int16_t(std::lround(v * g));
        }
    }
    return e;
}

// The first frame of the output that is not silent.
qsizetype firstSound(const SoundFile &f, qsizetype from = 0)
{
    for (qsizetype i = from * 2; i < f.samples.size(); ++i)
        if (f.samples[i] != 0)
            return i / 2;
    return -1;
}

} // namespace

// The shadowing exercise on SDL's disk driver: the file the device writes
// holds every pass of the piece at its planned place and silence in every
// pause, to the sample.
class TestExercise : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_wav;
    std::vector<std::int16_t> m_source; // 44.1 kHz stereo, 1.5 s
    int m_outputs = 0;

    QString freshOutput()
    {
        const QString path = m_dir.filePath(QStringLiteral("out%1.raw").arg(++m_outputs));
        qputenv("SDL_DISKAUDIOFILE", path.toLocal8Bit());
        return path;
    }

    struct Run
    {
        std::vector<ExerciseTimeline::Span> plan;
        QStringList phases; // "听1", "跟读1", …
        SoundFile heard;
        std::uint64_t gaps = 0; // blocks the producer did not fill in time
    };

    void run(const ExerciseTimeline::Settings &s, Run &r)
    {
        const QString path = freshOutput();
        {
            AudioOutput out;
            ExerciseTimeline t(&out);
            connect(&t, &ExerciseTimeline::phaseChanged, &t, [&](ExerciseTimeline::Phase p, int pass) {
                if (p != ExerciseTimeline::Phase::Idle)
                    r.phases << ExerciseTimeline::phaseLabel(p) + QString::number(pass);
            });
            QSignalSpy finished(&t, &ExerciseTimeline::finished);
            QVERIFY(t.start(s));
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
            QCOMPARE(t.phase(), ExerciseTimeline::Phase::Idle);
            r.plan = t.plan();
            r.gaps = out.underruns();
        }
        r.heard = SoundFile::read(path);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QStandardPaths::setTestModeEnabled(true);
        m_wav = m_dir.filePath(QStringLiteral("lesson.wav"));
        m_source.resize(std::size_t(Rate) * 3); // 1.5 s stereo
        for (std::size_t i = 0; i < m_source.size(); ++i)
            m_source[i] = pattern(std::int64_t(i / 2), int(i % 2));
        WaveWriter w;
        QVERIFY(w.open(m_wav, Rate, 2));
        QVERIFY(w.append(m_source.data(), m_source.size()));
        QVERIFY(w.close());
    }

    void init() { qputenv("SDL_AUDIODRIVER", "disk"); }

    void loopIsSampleExact_data()
    {
        QTest::addColumn<int>("aMs");
        QTest::addColumn<int>("pieceMs");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("tempo");
        QTest::newRow("300 ms ×3, gap 1") << 400 << 300 << 3 << 1.0 << 1.0;
        QTest::newRow("250 ms ×2, gap ½") << 100 << 250 << 2 << 0.5 << 1.0;
        QTest::newRow("200 ms ×2, gap 1½") << 0 << 200 << 2 << 1.5 << 1.0;
        QTest::newRow("150 ms ×2, gap 2") << 900 << 150 << 2 << 2.0 << 1.0;
        QTest::newRow("10 ms ×3, gap 0") << 700 << 10 << 3 << 0.0 << 1.0;
        QTest::newRow("300 ms ×2, gap 1, 0.75x") << 400 << 300 << 2 << 1.0 << 0.75;
        QTest::newRow("300 ms ×2, gap ½, 1.5x") << 400 << 300 << 2 << 0.5 << 1.5;
    }

    void loopIsSampleExact()
    {
        QFETCH(int, aMs);
        QFETCH(int, pieceMs);
        QFETCH(int, repeats);
        QFETCH(double, gap);
        QFETCH(double, tempo);
        ExerciseTimeline::Settings s;
        s.path = m_wav;
        s.a = std::int64_t(aMs) * Rate / 1000;
        s.b = s.a + std::int64_t(pieceMs) * Rate / 1000;
        s.repeats = repeats;
        s.gapFactor = gap;
        s.tempo = tempo;
        Run r;
        run(s, r);
        QVERIFY(!r.plan.empty());

        // The plan: each pass the piece's length at the tempo, each pause
        // that times the factor, back to back.
        const std::int64_t pieceFrames = s.b - s.a;
        const auto played = std::int64_t(std::llround(double(pieceFrames) / tempo));
        const auto pause = std::int64_t(std::llround(double(played) * gap));
        QCOMPARE(int(r.plan.size()), repeats * (pause > 0 ? 2 : 1));
        std::int64_t at = 0;
        for (const ExerciseTimeline::Span &span : r.plan) {
            QCOMPARE(span.start, at);
            const std::int64_t want = span.phase == ExerciseTimeline::Phase::Listen ? played : pause;
            QVERIFY2(std::abs(span.length - want) <= 1,
                     qPrintable(QStringLiteral("%1 for %2").arg(span.length).arg(want)));
            at += span.length;
        }

        // The device file holds what was heard, gaps included: a machine too
        // busy to decode and stretch ahead of the device (a sanitizer build
        // under load) shifts every later sample.
        if (r.gaps > 0)
            QSKIP(qPrintable(QStringLiteral("the machine fell behind the sound device (%1 blocks short)").arg(r.gaps)));

        // The device's file: the first pass starts at the first sound (the
        // fade makes the piece's first frame silent).
        const std::vector<std::int16_t> piece = expectedPiece(m_source, s.a, s.b);
        qsizetype pieceFirst = 0;
        while (piece[std::size_t(pieceFirst) * 2] == 0 && piece[std::size_t(pieceFirst) * 2 + 1] == 0)
            ++pieceFirst;
        const qsizetype origin = firstSound(r.heard) - pieceFirst;
        QVERIFY(origin >= 0);
        for (const ExerciseTimeline::Span &span : r.plan) {
            const qsizetype from = (origin + span.start) * 2, to = from + span.length * 2;
            QVERIFY(to <= r.heard.samples.size());
            if (span.phase == ExerciseTimeline::Phase::YourTurn) {
                // A stretched pass starts with a few frames too quiet to
                // find it by: the origin is known to within those.
                const qsizetype slack = tempo == 1.0 ? 0 : 32;
                for (qsizetype i = from + slack; i < to - slack; ++i)
                    QVERIFY2(r.heard.samples[i] == 0,
                             qPrintable(QStringLiteral("sound in pause %1 at %2").arg(span.pass).arg(i / 2)));
            } else if (tempo == 1.0) {
                for (qsizetype i = from; i < to; ++i)
                    QVERIFY2(
                        r.heard.samples[i] == piece[std::size_t(i - from)],
                        qPrintable(QStringLiteral("pass %1 differs at frame %2").arg(span.pass).arg((i - from) / 2)));
            } else {
                // Stretched: sound from the first to the last 10 ms.
                const qsizetype edge = Rate / 100 * 2;
                int loud = 0;
                for (qsizetype i = from + edge; i < to - edge; ++i)
                    loud += std::abs(r.heard.samples[i]) > 200;
                QVERIFY2(loud > (to - from - 2 * edge) / 2, qPrintable(QString::number(loud)));
            }
        }
        // Nothing after the last span.
        const qsizetype end = origin + r.plan.back().start + r.plan.back().length;
        QCOMPARE(firstSound(r.heard, end), qsizetype(-1));

        // Every phase was seen, in order.
        QStringList want;
        for (int pass = 1; pass <= repeats; ++pass) {
            want << QStringLiteral("听%1").arg(pass);
            if (pause > 0)
                want << QStringLiteral("跟读%1").arg(pass);
        }
        if (pieceMs >= 100) // a 10 ms pass can come and go between two looks
            QCOMPARE(r.phases, want);
    }

    // An MP3 piece starting at A: the decoder is read from well before A, so
    // a click in the piece sounds at the same place on every pass, the place
    // a plain read from the start finds it.
    void mp3LoopFindsTheClickOnEveryPass()
    {
        const QString mp3 = m_dir.filePath(QStringLiteral("clicks.mp3"));
        constexpr int Frames = Rate * 2;
        const std::int64_t clicks[] = {20000, 40000, 52000, 70000};
        {
            std::vector<short> x(Frames, 0);
            for (std::size_t i = 0; i < x.size(); ++i)
                x[i] = short(1500 * std::sin(double(i) * 2 * M_PI * 220 / Rate));
            for (const std::int64_t c : clicks)
                x[std::size_t(c)] = 30000;
            SF_INFO info{};
            info.samplerate = Rate;
            info.channels = 1;
            info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
            SNDFILE *f = sndfile().sf_open(QFile::encodeName(mp3).constData(), SFM_WRITE, &info);
            if (!f)
                QSKIP("libsndfile cannot write MP3 here");
            QCOMPARE(sndfile().sf_write_short(f, x.data(), Frames), sf_count_t(Frames));
            sndfile().sf_close(f);
        }
        // Where a plain read from the start hears the clicks.
        std::vector<std::int64_t> found;
        std::vector<std::int16_t> sequential;
        {
            SF_INFO info{};
            SNDFILE *f = sndfile().sf_open(QFile::encodeName(mp3).constData(), SFM_READ, &info);
            QVERIFY(f);
            std::vector<short> y(std::size_t(info.frames));
            sndfile().sf_readf_short(f, y.data(), info.frames);
            sndfile().sf_close(f);
            for (const short v : y)
                sequential.insert(sequential.end(), {v, v});
            for (const std::int64_t c : clicks) {
                std::int64_t best = c - 200;
                for (std::int64_t i = c - 200; i < c + 200; ++i)
                    if (y[std::size_t(i)] > y[std::size_t(best)])
                        best = i;
                found.push_back(best);
            }
        }
        ExerciseTimeline::Settings s;
        s.path = mp3;
        s.a = 38000; // the clicks at 40000 and 52000 are inside
        s.b = 60000;
        s.repeats = 3;
        s.gapFactor = 0.5;
        Run r;
        run(s, r);
        QCOMPARE(int(r.plan.size()), 6);
        const std::vector<std::int16_t> piece = expectedPiece(sequential, s.a, s.b);
        qsizetype pieceFirst = 0;
        while (piece[std::size_t(pieceFirst) * 2] == 0)
            ++pieceFirst;
        const qsizetype origin = firstSound(r.heard) - pieceFirst;
        QVERIFY(origin >= 0);
        for (const ExerciseTimeline::Span &span : r.plan) {
            if (span.phase != ExerciseTimeline::Phase::Listen)
                continue;
            for (int k : {1, 2}) {
                // The loudest frame near where the click belongs.
                const qsizetype want = origin + span.start + (found[std::size_t(k)] - s.a);
                qsizetype best = want - 300;
                for (qsizetype i = want - 300; i < want + 300; ++i)
                    if (r.heard.samples[i * 2] > r.heard.samples[best * 2])
                        best = i;
                QVERIFY2(
                    best == want,
                    qPrintable(
                        QStringLiteral("pass %1: click %2 at %3, not %4").arg(span.pass).arg(k).arg(best).arg(want)));
            }
        }
    }

    // A stop in either phase: silence within one device buffer, and the
    // phase back to idle.
    void stopSilencesEveryPhase_data()
    {
        QTest::addColumn<int>("phase");
        QTest::newRow("while listening") << int(ExerciseTimeline::Phase::Listen);
        QTest::newRow("in the learner's turn") << int(ExerciseTimeline::Phase::YourTurn);
    }

    void stopSilencesEveryPhase()
    {
        QFETCH(int, phase);
        const QString path = freshOutput();
        std::int64_t stoppedAt = 0;
        {
            AudioOutput out;
            ExerciseTimeline t(&out);
            ExerciseTimeline::Settings s;
            s.path = m_wav;
            s.a = 0;
            s.b = Rate; // a second
            s.repeats = ExerciseTimeline::Endless;
            s.gapFactor = 1;
            QVERIFY(t.start(s));
            // Well into the phase (each lasts a second).
            QTRY_VERIFY_WITH_TIMEOUT(int(t.phase()) == phase, 10000);
            QTest::qWait(200);
            QCOMPARE(int(t.phase()), phase);
            QSignalSpy finished(&t, &ExerciseTimeline::finished);
            stoppedAt = t.framesPlayed();
            t.stop();
            QCOMPARE(t.phase(), ExerciseTimeline::Phase::Idle);
            QCOMPARE(finished.size(), 1);
            QTest::qWait(200);
        }
        const SoundFile heard = SoundFile::read(path);
        const qsizetype origin = firstSound(heard) - 1;
        // After what the device had taken, one buffer at most still sounds.
        const qsizetype quietFrom = origin + stoppedAt + 2 * 512;
        QCOMPARE(firstSound(heard, quietFrom), qsizetype(-1));
    }

    // The chain: the piece, the cue, the learner's turn recorded from the
    // capture device (the disk driver's input file), the take played back
    // as captured (at the piece's speed), the piece again. The take kept for
    // the learner is what the microphone heard, at its own pace.
    void chainPlaysBackTheTake_data()
    {
        QTest::addColumn<double>("tempo");
        QTest::newRow("1.0x") << 1.0;
        QTest::newRow("0.75x") << 0.75;
    }

    void chainPlaysBackTheTake()
    {
        QFETCH(double, tempo);
        const QString in = m_dir.filePath(QStringLiteral("voice.raw"));
        std::vector<std::int16_t> voice(std::size_t(Rate) * 2 * 8);
        for (std::size_t i = 0; i < voice.size(); ++i)
            voice[i] = std::int16_t(5000 * std::sin(2 * M_PI * 660 * double(i >> 1) / Rate) + int(i % 13) * 50);
        {
            QFile f(in);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char *>(voice.data()), qint64(voice.size()) * 2);
        }
        qputenv("SDL_DISKAUDIOFILEIN", in.toLocal8Bit());
        const QString path = freshOutput();
        std::vector<ExerciseTimeline::Span> plan;
        std::vector<std::int16_t> kept;
        std::int64_t offset = 0;
        QStringList phases;
        {
            AudioOutput out;
            ExerciseTimeline t(&out);
            connect(&t, &ExerciseTimeline::phaseChanged, &t, [&](ExerciseTimeline::Phase p, int) {
                if (p != ExerciseTimeline::Phase::Idle)
                    phases << ExerciseTimeline::phaseLabel(p);
            });
            QSignalSpy finished(&t, &ExerciseTimeline::finished);
            ExerciseTimeline::Settings s;
            s.path = m_wav;
            s.a = Rate * 4 / 10;
            s.b = Rate * 7 / 10;
            s.tempo = tempo;
            s.chain = true;
            QVERIFY(t.start(s));
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
            QVERIFY(!t.takeMissing());
            QVERIFY(t.hasTake());
            plan = t.plan();
            offset = t.captureOffset();
            kept = t.take();
            t.dropTake();
            QVERIFY(!t.hasTake());
        }
        QCOMPARE(phases, QStringList({"听", "录音", "回放", "听"}));
        QCOMPARE(int(plan.size()), 4);
        const std::int64_t piece = Rate * 3 / 10;
        const auto played = std::int64_t(std::llround(double(piece) / tempo));
        QVERIFY2(std::abs(plan[0].length - played) <= 1, qPrintable(QString::number(plan[0].length)));
        const std::int64_t cue = Rate * ExerciseTimeline::CueMs / 1000;
        const std::int64_t window = plan[0].length + Rate * ExerciseTimeline::ReactionMs / 1000;
        QCOMPARE(plan[1].length, cue + window + Rate * ExerciseTimeline::QuietMs / 1000);
        // The take sounds at the piece's speed: the window's length / tempo.
        QCOMPARE(plan[2].length, std::llround(double(window) / tempo));
        QCOMPARE(std::int64_t(kept.size()), window * 2);
        const SoundFile heard = SoundFile::read(path);
        const std::vector<std::int16_t> expected = expectedPiece(m_source, Rate * 4 / 10, Rate * 7 / 10);
        qsizetype origin = -1;
        if (tempo == 1.0) {
            qsizetype pieceFirst = 0;
            while (expected[std::size_t(pieceFirst) * 2] == 0 && expected[std::size_t(pieceFirst) * 2 + 1] == 0)
                ++pieceFirst;
            origin = firstSound(heard) - pieceFirst;
        } else {
            // A stretched piece's first frames are too quiet to find it by:
            // the learner's turn, the one long silence, ends where the take begins.
            qsizetype run = 0, at = firstSound(heard);
            for (; at < heard.samples.size() / 2; ++at) {
                const bool zero = heard.samples[at * 2] == 0 && heard.samples[at * 2 + 1] == 0;
                if (!zero && run > Rate / 2)
                    break;
                run = zero ? run + 1 : 0;
            }
            origin = at - plan[2].start;
        }
        QVERIFY(origin >= 0);
        // The learner's turn is silent after the cue.
        for (qsizetype i = (origin + plan[1].start + cue) * 2; i < (origin + plan[2].start) * 2; ++i)
            QVERIFY2(heard.samples[i] == 0, qPrintable(QString::number(i)));
        // The take kept is what the microphone heard over the record window,
        // sample for sample, aligned with the cue to within one capture buffer
        // (the capture's start is measured against the output as it plays).
        const std::int64_t from = plan[1].start + cue - offset;
        QVERIFY(from >= 0);
        std::int64_t found = -1;
        for (std::int64_t k = std::max<std::int64_t>(0, from - 1024); k <= from + 1024 && found < 0; ++k) {
            bool same = true;
            for (std::int64_t f = 0; f < window * 2 && same; ++f)
                same = kept[std::size_t(f)] == voice[std::size_t(k * 2 + f)];
            if (same)
                found = k;
        }
        QVERIFY2(found >= 0 && std::abs(found - from) <= 512,
                 qPrintable(QStringLiteral("take at capture frame %1, cue at %2").arg(found).arg(from)));
        const qsizetype take = (origin + plan[2].start) * 2;
        if (tempo == 1.0) {
            // Played back exactly as captured, and the piece again, sample for sample.
            for (std::int64_t f = 0; f < window * 2; ++f)
                QCOMPARE(heard.samples[take + f], kept[std::size_t(f)]);
            for (std::int64_t f = 0; f < piece * 2; ++f)
                QCOMPARE(heard.samples[(origin + plan[3].start) * 2 + f], expected[std::size_t(f)]);
        } else {
            // Slowed, at the voice's own pitch, and loud all through.
            const std::vector<qint16> slowed(heard.samples.begin() + take,
                                             heard.samples.begin() + take + plan[2].length * 2);
            const Spectrum sp = Spectrum::of(slowed, std::size_t(Rate / 10), 8192, 2, 0, Rate);
            const double hz = sp.peakHz(600, 720);
            QVERIFY2(std::abs(Spectrum::cents(hz, 660)) < 10, qPrintable(QString::number(hz)));
            int quiet = 0;
            for (std::size_t i = std::size_t(Rate / 50) * 2; i + std::size_t(Rate / 50) * 2 < slowed.size(); i += 2)
                quiet += std::abs(slowed[i]) < 30 && std::abs(slowed[i + 1]) < 30;
            QVERIFY2(quiet < Rate / 100, qPrintable(QString::number(quiet)));
        }
        qDebug("chain at %.2fx: capture offset %lld frames (%.1f ms); spans at %lld, %lld, %lld, %lld", tempo,
               static_cast<long long>(offset), double(offset) * 1000.0 / Rate, static_cast<long long>(plan[0].start),
               static_cast<long long>(plan[1].start), static_cast<long long>(plan[2].start),
               static_cast<long long>(plan[3].start));
    }

    // A MIDI piece starting at A: the player goes to A's tick, so the notes
    // after A come at their times from A on every pass, at either speed
    // (MIDI is slowed by the player's own tempo).
    void midiLoopStartsAtA_data()
    {
        QTest::addColumn<double>("tempo");
        QTest::newRow("1.0x") << 1.0;
        QTest::newRow("0.5x") << 0.5;
    }

    void midiLoopStartsAtA()
    {
        QFETCH(double, tempo);
        const QString mid = m_dir.filePath(QStringLiteral("eight.mid"));
        {
            QFile f(mid);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(MidiFixtures::eightNotes());
        }
        ExerciseTimeline::Settings s;
        s.path = mid;
        s.soundFont = MediaDevice::defaultSoundFont();
        // Notes every half second: the piece holds those at 1.5 s and 2.0 s.
        s.a = Rate * 14 / 10;
        s.b = Rate * 24 / 10;
        s.repeats = 2;
        s.gapFactor = 0.5;
        s.tempo = tempo;
        Run r;
        run(s, r);
        QCOMPARE(int(r.plan.size()), 4);
        const auto played = std::int64_t(std::llround(double(s.b - s.a) / tempo));
        QVERIFY2(std::abs(r.plan[0].length - played) <= 1, qPrintable(QString::number(r.plan[0].length)));
        const std::vector<std::int16_t> x(r.heard.samples.begin(), r.heard.samples.end());
        const std::vector<std::size_t> on = MidiFixtures::onsets(x, Rate);
        QCOMPARE(on.size(), std::size_t(4));
        const double period = double(r.plan[2].start - r.plan[0].start) / Rate;
        const double toNote = 0.1 / tempo, between = 0.5 / tempo;
        auto seconds = [](std::size_t frame) { return double(frame) / Rate; };
        // The stream starts as the device opens: the first note is heard
        // 0.1 s (at the tempo) after it, give or take the first buffers.
        QVERIFY2(seconds(on[0]) >= toNote - 0.011 && seconds(on[0]) < toNote + 0.06,
                 qPrintable(QString::number(seconds(on[0]))));
        QVERIFY2(std::abs(seconds(on[1] - on[0]) - between) < 0.012,
                 qPrintable(QString::number(seconds(on[1] - on[0]))));
        QVERIFY2(std::abs(seconds(on[2] - on[0]) - period) < 0.012,
                 qPrintable(QString::number(seconds(on[2] - on[0]))));
        QVERIFY2(std::abs(seconds(on[3] - on[1]) - period) < 0.012,
                 qPrintable(QString::number(seconds(on[3] - on[1]))));
    }

    // No capture device: the chain says so and leaves the take out.
    void chainWithoutACaptureDevice()
    {
        qputenv("SDL_DISKAUDIOFILEIN", m_dir.filePath(QStringLiteral("no-such-input.raw")).toLocal8Bit());
        freshOutput();
        AudioOutput out;
        ExerciseTimeline t(&out);
        QSignalSpy finished(&t, &ExerciseTimeline::finished);
        ExerciseTimeline::Settings s;
        s.path = m_wav;
        s.a = 0;
        s.b = Rate / 5;
        s.chain = true;
        QVERIFY(t.start(s));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QVERIFY(t.takeMissing());
        const auto plan = t.plan();
        QCOMPARE(int(plan.size()), 2);
        QCOMPARE(plan[0].phase, ExerciseTimeline::Phase::Listen);
        QCOMPARE(plan[1].phase, ExerciseTimeline::Phase::Listen);
    }

    // A take kept goes into the folder as a wave file named as a recording
    // is; a name already there is never written over: the next free one is used.
    void keptTakeIsNeverOverwritten()
    {
        const QString music = m_dir.filePath(QStringLiteral("Music"));
        const QTime time(14, 30, 5);
        std::vector<std::int16_t> take(4410 * 2);
        for (std::size_t i = 0; i < take.size(); ++i)
            take[i] = pattern(std::int64_t(i / 2), int(i % 2));
        auto samplesOf = [](const QString &path) {
            std::vector<std::int16_t> x;
            const std::unique_ptr<AudioDecoder> d = AudioDecoder::open(path, {});
            if (!d || d->sampleRate() != Rate || d->channels() != 2)
                return x;
            x.resize(std::size_t(d->lengthFrames()) * 2);
            x.resize(d->read(x.data(), std::size_t(d->lengthFrames())) * 2);
            return x;
        };
        const QString first = ShadowingTake::keep(take, Rate, 2, music, time);
        QCOMPARE(first, QDir(music).filePath(QStringLiteral("Rec143005.wav")));
        QVERIFY(samplesOf(first) == take);
        // The same second again, and a link in the way of the next name.
        QVERIFY(QFile::link(m_wav, QDir(music).filePath(QStringLiteral("Rec143005-2.wav"))));
        std::vector<std::int16_t> other(take.rbegin(), take.rend());
        const QString second = ShadowingTake::keep(other, Rate, 2, music, time);
        QCOMPARE(second, QDir(music).filePath(QStringLiteral("Rec143005-3.wav")));
        QVERIFY(samplesOf(second) == other);
        QVERIFY(samplesOf(first) == take);
        QCOMPARE(QFileInfo(QDir(music).filePath(QStringLiteral("Rec143005-2.wav"))).symLinkTarget(), m_wav);
        // Nowhere to keep it, or nothing to keep: told, nothing made.
        QString why;
        QVERIFY(ShadowingTake::keep(take, Rate, 2, m_wav + QStringLiteral("/Music"), time, &why).isEmpty());
        QVERIFY(!why.isEmpty());
        QVERIFY(ShadowingTake::keep({}, Rate, 2, music, time).isEmpty());
        QCOMPARE(QDir(music).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 3);
    }

    // The device counts the times an open stream had too little ready: a
    // producer that fell behind is seen, an ended stream is not.
    void deviceCountsWhenItRunsDry()
    {
        freshOutput();
        AudioOutput out;
        const std::uint64_t stream = out.begin(Rate, 2);
        QVERIFY(stream);
        QCOMPARE(out.underruns(), std::uint64_t(0));
        const std::vector<std::int16_t> tenth(std::size_t(Rate) / 10 * 2, 1000);
        out.write(stream, tenth.data(), tenth.size());
        QTRY_VERIFY(out.underruns() > 0);
        out.write(stream, tenth.data(), tenth.size());
        out.end(stream);
        QTRY_VERIFY(!out.isSounding());
        const std::uint64_t dry = out.underruns();
        QTest::qWait(100);
        QCOMPARE(out.underruns(), dry);

        // A first sound shorter than one device buffer, and nothing after it
        // yet: the gap in that same buffer is counted as it is handed over,
        // even if more comes before the next buffer.
        const std::uint64_t before = out.underruns();
        const std::uint64_t next = out.begin(Rate, 2);
        QVERIFY(next);
        const std::vector<std::int16_t> blip(200, 1000); // 100 frames
        out.write(next, blip.data(), blip.size());
        const std::uint64_t start = out.samplesPlayed();
        QElapsedTimer waited;
        waited.start();
        while (out.samplesPlayed() - start < blip.size() && waited.elapsed() < 5000)
            QThread::usleep(100);
        QCOMPARE(out.samplesPlayed() - start, std::uint64_t(blip.size()));
        QCOMPARE_GT(out.underruns(), before);
        out.end(next);
    }

    void badPiecesAreRefused()
    {
        AudioOutput out;
        ExerciseTimeline t(&out);
        ExerciseTimeline::Settings s;
        s.path = m_wav;
        s.a = s.b = 1000; // A = B
        QVERIFY(!t.start(s));
        s.path = m_dir.filePath(QStringLiteral("missing.wav"));
        s.b = 2000;
        QVERIFY(!t.start(s));
        QVERIFY(!t.running());
        ExerciseTimeline silent(nullptr);
        s.path = m_wav;
        QVERIFY(!silent.start(s));
    }
};

QTEST_GUILESS_MAIN(TestExercise)
#include "tst_exercise.moc"
