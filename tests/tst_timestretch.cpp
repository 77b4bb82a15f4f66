#include "MidiFixtures.h"
#include "Spectrum.h"
#include "audio/MidiDecoder.h"
#include "audio/TimeStretch.h"
#include "recorder/MediaDevice.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <vector>

namespace {

// A steady tone in every channel.
std::vector<std::int16_t> tone(double hz, int rate, int channels, double seconds, double amplitude = 12000)
{
    const auto frames = std::size_t(seconds * rate);
    std::vector<std::int16_t> x(frames * std::size_t(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            x[i * std::size_t(channels) + std::size_t(c)] =
                std::int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * double(i) / rate)));
    return x;
}

// Feeds the input through in blocks of 256 frames, as a player does, taking
// out what is ready after each; then flushes. `tempoAt` may change the tempo
// before each block.
template <typename TempoAt>
std::vector<std::int16_t> stretch(TimeStretch &s, const std::vector<std::int16_t> &in, TempoAt tempoAt)
{
    const std::size_t ch = std::size_t(s.channels());
    const std::size_t frames = in.size() / ch;
    std::vector<std::int16_t> out;
    std::vector<std::int16_t> block(4096 * ch);
    auto drain = [&] {
        while (const std::size_t n = s.take(block.data(), 4096))
            out.insert(out.end(), block.begin(), block.begin() + std::ptrdiff_t(n * ch));
    };
    for (std::size_t at = 0, i = 0; at < frames; at += 256, ++i) {
        tempoAt(i);
        s.put(in.data() + at * ch, std::min<std::size_t>(256, frames - at));
        drain();
    }
    s.flush();
    drain();
    return out;
}

} // namespace

// Slower and faster at the same pitch: lengths, pitch and purity across the
// tempi, rates and channel counts the repeater meets.
class TestTimeStretch : public QObject
{
    Q_OBJECT

private slots:
    void toneKeepsPitchAtEveryTempo_data()
    {
        QTest::addColumn<double>("tempo");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        for (const double tempo : {0.5, 0.75, 1.0, 1.5})
            for (const int rate : {16000, 22050, 44100})
                for (const int channels : {1, 2})
                    QTest::addRow("%.2fx %d Hz %s", tempo, rate, channels == 1 ? "mono" : "stereo")
                        << tempo << rate << channels;
    }

    void toneKeepsPitchAtEveryTempo()
    {
        QFETCH(double, tempo);
        QFETCH(int, rate);
        QFETCH(int, channels);
        const std::vector<std::int16_t> in = tone(440, rate, channels, 1.0);
        TimeStretch s(rate, channels);
        s.setTempo(tempo);
        const std::vector<std::int16_t> out = stretch(s, in, [](std::size_t) {});
        const double inFrames = double(in.size()) / channels, outFrames = double(out.size()) / channels;
        const double expected = inFrames / tempo;
        QVERIFY2(std::abs(outFrames - expected) <= expected * 0.01,
                 qPrintable(QStringLiteral("%1 frames for %2").arg(outFrames).arg(expected)));
        if (tempo == 1.0) {
            QVERIFY(out == in); // passed through, sample for sample
            return;
        }
        // The middle of the output, clear of the ends.
        const std::size_t n = std::min<std::size_t>(16384, Spectrum::floorPow2(std::size_t(outFrames * 0.6)));
        const std::size_t start = (std::size_t(outFrames) - n) / 2;
        for (int c = 0; c < channels; ++c) {
            const Spectrum sp = Spectrum::of(out, start, n, channels, c, rate);
            const double cents = Spectrum::cents(sp.peakHz(300, 600), 440);
            const double spurious = sp.spuriousDb(440, 15);
            QVERIFY2(std::abs(cents) <= 5, qPrintable(QStringLiteral("channel %1: %2 cents").arg(c).arg(cents)));
            QVERIFY2(spurious < -35, qPrintable(QStringLiteral("channel %1: %2 dB").arg(c).arg(spurious)));
            if (c == 0)
                qDebug("length %.4f of the ideal, %+.2f cents, spurious %.1f dB", outFrames / expected, cents,
                       spurious);
        }
    }

    // The speed changed a hundred times a second, through 1.0 and back: no
    // sound lost or doubled (the length follows the tempo of each piece),
    // no click louder than the signal, the held frames always accounted for.
    void tempoChangedHundredTimesASecond()
    {
        const int rate = 25600; // 256 frames = 10 ms
        const std::vector<std::int16_t> in = tone(440, rate, 2, 2.0);
        const double tempi[] = {0.5, 1.0, 1.5, 0.75, 1.0, 1.25};
        double expected = 0;
        TimeStretch s(rate, 2);
        const std::vector<std::int16_t> out = stretch(s, in, [&](std::size_t block) {
            const double t = tempi[block % 6];
            s.setTempo(t);
            expected += 256 / t;
            QVERIFY(s.framesInside() >= 0 && s.framesInside() < rate * 0.5);
        });
        const double outFrames = double(out.size()) / 2;
        QVERIFY2(std::abs(outFrames - expected) <= expected * 0.02,
                 qPrintable(QStringLiteral("%1 frames for %2").arg(outFrames).arg(expected)));
        const auto loudest =
            *std::max_element(out.begin(), out.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); });
        QVERIFY2(std::abs(loudest) <= 12000 * 1.05, qPrintable(QString::number(loudest)));
        QCOMPARE(s.framesInside(), 0.0);
    }

    void tempoIsKeptInRange()
    {
        TimeStretch s(22050, 1);
        s.setTempo(0.1);
        QCOMPARE(s.tempo(), TimeStretch::MinTempo);
        s.setTempo(9);
        QCOMPARE(s.tempo(), TimeStretch::MaxTempo);
        s.setTempo(std::nan(""));
        QCOMPARE(s.tempo(), 1.0);
        QCOMPARE(s.latencyFrames(), std::size_t(0));
        s.setTempo(0.75);
        QVERIFY(s.latencyFrames() > 0 && s.latencyFrames() < 22050 / 5);
        // A clear (a seek) leaves nothing inside.
        const std::vector<std::int16_t> in = tone(440, 22050, 1, 0.2);
        s.put(in.data(), in.size());
        QVERIFY(s.framesInside() > 0);
        s.clear();
        QCOMPARE(s.framesInside(), 0.0);
        QCOMPARE(s.available(), std::size_t(0));
    }

    // MIDI is slowed by the player's own tempo: the notes come twice as far
    // apart, each at its own pitch, and the file ends by the tick count.
    void midiTempoMovesTheNotesNotThePitch()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("eight.mid"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(MidiFixtures::eightNotes());
        f.close();
        struct Rendering
        {
            std::vector<std::int16_t> samples;
            std::vector<std::size_t> onsets;
        };
        auto render = [&](double tempo) {
            Rendering r;
            auto d = MidiDecoder::open(path, MediaDevice::defaultSoundFont());
            if (!d || !d->setTempo(tempo))
                return r;
            std::vector<std::int16_t> block(1024 * 2);
            while (const std::size_t n = d->read(block.data(), 1024)) {
                r.samples.insert(r.samples.end(), block.begin(), block.begin() + std::ptrdiff_t(n * 2));
                if (r.samples.size() > std::size_t(MidiDecoder::Rate) * 2 * 30)
                    break; // never ends: failed below
            }
            r.onsets = MidiFixtures::onsets(r.samples, MidiDecoder::Rate);
            return r;
        };
        const Rendering normal = render(1.0), slow = render(0.5);
        QCOMPARE(normal.onsets.size(), std::size_t(8));
        QCOMPARE(slow.onsets.size(), std::size_t(8));
        // From the first note to the last: 3.5 s, and twice that.
        const double spanNormal = double(normal.onsets.back() - normal.onsets.front()) / MidiDecoder::Rate;
        const double spanSlow = double(slow.onsets.back() - slow.onsets.front()) / MidiDecoder::Rate;
        QVERIFY2(std::abs(spanNormal - 3.5) < 0.03, qPrintable(QString::number(spanNormal)));
        QVERIFY2(std::abs(spanSlow - 7.0) < 0.05, qPrintable(QString::number(spanSlow)));
        // The whole rendering ends where the file does, at each tempo.
        const double lengthNormal = double(normal.samples.size()) / 2, lengthSlow = double(slow.samples.size()) / 2;
        QVERIFY2(std::abs(lengthSlow - 2 * lengthNormal) < MidiDecoder::Rate * 0.02,
                 qPrintable(QStringLiteral("%1 and %2 frames").arg(lengthNormal).arg(lengthSlow)));
        // The last note is the A at 440 Hz at both tempi.
        auto lastPitch = [](const Rendering &r) {
            const Spectrum sp = Spectrum::of(r.samples, r.onsets.back() + 441, 8192, 2, 0, MidiDecoder::Rate);
            return sp.peakHz(400, 480);
        };
        const double a = lastPitch(normal), b = lastPitch(slow);
        QVERIFY2(std::abs(Spectrum::cents(b, a)) < 5, qPrintable(QStringLiteral("%1 Hz and %2 Hz").arg(a).arg(b)));
        QVERIFY2(std::abs(Spectrum::cents(a, 440)) < 25, qPrintable(QString::number(a)));
        qDebug("last note: %.3f s and %.3f s after the first; %.2f Hz and %.2f Hz; %.3f s and %.3f s long", spanNormal,
               spanSlow, a, b, lengthNormal / MidiDecoder::Rate, lengthSlow / MidiDecoder::Rate);
    }

    // Formats SoundTouch refuses (more channels than it knows) play at their
    // own speed, every sample as it came, whatever tempo is asked for.
    void refusedFormatPlaysUnchanged()
    {
        TimeStretch s(44100, 40);
        s.setTempo(1.5);
        QVERIFY(s.bypassed());
        const std::vector<std::int16_t> in = tone(440, 44100, 40, 0.1);
        QCOMPARE(stretch(s, in, [](std::size_t) {}), in);
    }
};

QTEST_GUILESS_MAIN(TestTimeStretch)
#include "tst_timestretch.moc"
