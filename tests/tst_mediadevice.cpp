#include "RepeaterFixtures.h"
#include "SoundFile.h"
#include "audio/AudioDecoder.h"
#include "audio/AudioOutput.h"
#include "audio/MidiDecoder.h"
#include "audio/MidiFile.h"
#include "audio/RateConverter.h"
#include "audio/WaveWriter.h"
#include "base/Lindora11.h"
#include "recorder/MediaDevice.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// A Standard MIDI File of one track: header fields, then the track's events
// (each with its delta time) given as hex.
QByteArray midiFile(int division, const char *trackHex)
{
    const QByteArray track = QByteArray::fromHex(trackHex);
    QByteArray b("MThd");
    b += QByteArray::fromHex("00000006"
                             "0000"
                             "0001");
    b += char(division >> 8);
    b += char(division & 0xFF);
    b += "MTrk";
    for (int shift : {24, 16, 8, 0})
        b += char(track.size() >> shift);
    return b + track;
}

// The known signal the recorder hears: a pattern no silence or noise makes.
qint16 knownSample(qsizetype i)
{
    return qint16(8000 * std::sin(double(i) * 0.05) + (i % 97) * 10);
}

} // namespace

// The media device on real files and SDL's real disk driver: what it plays
// is read back from the driver's output file, what it records comes from the
// driver's input file.
class TestMediaDevice : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_long; // three seconds of tone, for stopping and pausing
    int m_files = 0;

    QString data(const char *name) const { return QStringLiteral(LINDORA_TEST_DATA "/") + QLatin1String(name); }

    QString freshOutput()
    {
        const QString path = m_dir.filePath(QStringLiteral("out%1.raw").arg(++m_files));
        qputenv("SDL_DISKAUDIOFILE", path.toLocal8Bit());
        return path;
    }

    static bool openFile(MediaDevice &device, const QString &path)
    {
        device.setFileName(path);
        return device.setCommand(QStringLiteral("Open"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QStandardPaths::setTestModeEnabled(true);
        m_long = m_dir.filePath(QStringLiteral("long.wav"));
        WaveWriter w;
        QVERIFY(w.open(m_long, 22050, 1));
        std::vector<qint16> tone(22050 * 3);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = qint16(12000 * std::sin(double(i) * 2 * M_PI * 440 / 22050));
        QVERIFY(w.append(tone.data(), tone.size()));
        QVERIFY(w.close());

        // A wave file with the extensible format header (as many recorders
        // write): 0.3 s of tone, 22050 Hz mono, 16-bit PCM.
        QByteArray x;
        auto u32 = [&x](quint32 v) { x.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 4); };
        auto u16 = [&x](quint16 v) { x.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 2); };
        const quint32 dataBytes = 6615 * 2;
        x.append("RIFF");
        u32(4 + 8 + 40 + 8 + dataBytes);
        x.append("WAVEfmt ");
        u32(40);
        u16(0xFFFE); // WAVE_FORMAT_EXTENSIBLE
        u16(1);
        u32(22050);
        u32(22050 * 2);
        u16(2);
        u16(16);
        u16(22); // the extension's size
        u16(16); // valid bits
        u32(4); // front centre
        x.append(QByteArray::fromHex("0100000000001000800000aa00389b71")); // PCM
        x.append("data");
        u32(dataBytes);
        for (int i = 0; i < 6615; ++i)
            u16(quint16(qint16(12000 * std::sin(double(i) * 2 * M_PI * 440 / 22050))));
        QFile ext(m_dir.filePath(QStringLiteral("extensible.wav")));
        QVERIFY(ext.open(QIODevice::WriteOnly) && ext.write(x) == x.size());
    }

    void init()
    {
        qputenv("SDL_AUDIODRIVER", "disk");
        qunsetenv("SDL_DISKAUDIODELAY");
    }

    void playsToTheEnd_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("lengthMs");
        QTest::newRow("wav") << data("tone-0.2s.wav") << qint64(200);
        QTest::newRow("mp3") << data("tone-0.5s.mp3") << qint64(500);
        QTest::newRow("mid") << data("one-note.mid") << qint64(500);
        // The samples that are there play; the length is what played.
        QTest::newRow("wav cut in its samples") << data("cut-data.wav") << qint64(90);
        QTest::newRow("wav with the extensible format header")
            << m_dir.filePath(QStringLiteral("extensible.wav")) << qint64(300);
    }

    void playsToTheEnd()
    {
        QFETCH(QString, file);
        QFETCH(qint64, lengthMs);
        const QString out = freshOutput();
        {
            AudioOutput output;
            MediaDevice device(&output);
            QSignalSpy modes(&device, &MediaDevice::modeChanged);
            QVERIFY(openFile(device, file));
            QCOMPARE(device.mode(), MediaDevice::ModeStopped);
            QCOMPARE(device.position(), 0);
            QVERIFY(device.setCommand(QStringLiteral("Play")));
            QCOMPARE(device.mode(), MediaDevice::ModePlaying);
            QTRY_COMPARE_WITH_TIMEOUT(device.mode(), MediaDevice::ModeStopped, 10000);
            QCOMPARE(device.position(), device.length());
            QCOMPARE(device.length(), lengthMs);
            QTRY_COMPARE(modes.size(), 3);
            QCOMPARE(modes.at(0).at(0).toInt(), MediaDevice::ModeStopped);
            QCOMPARE(modes.at(1).at(0).toInt(), MediaDevice::ModePlaying);
            QCOMPARE(modes.at(2).at(0).toInt(), MediaDevice::ModeStopped);
        }
        // Everything the device took is in the file: the sound spans the
        // file's length, and no more.
        const SoundFile heard = SoundFile::read(out);
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0; i < heard.samples.size(); ++i) {
            if (std::abs(int(heard.samples[i])) > 300) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        QVERIFY(first >= 0);
        const qint64 spanFrames = (last - first) / AudioOutput::DeviceChannels;
        const qint64 expectedFrames = lengthMs * AudioOutput::DeviceRate / 1000;
        QVERIFY2(spanFrames <= expectedFrames + 64 && spanFrames >= expectedFrames * 8 / 10,
                 qPrintable(QStringLiteral("%1 of %2 frames").arg(spanFrames).arg(expectedFrames)));
    }

    // Slower and faster at the same pitch, for every kind of file: the sound
    // lasts the file's length over the speed, and the position ends at the
    // file's own length.
    void playsAtAnotherSpeed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("lengthMs");
        QTest::addColumn<double>("speed");
        for (const double speed : {0.75, 1.5}) {
            QTest::addRow("wav %.2fx", speed) << m_long << qint64(3000) << speed;
            QTest::addRow("mp3 %.2fx", speed) << data("tone-0.5s.mp3") << qint64(500) << speed;
            QTest::addRow("mid %.2fx", speed) << data("one-note.mid") << qint64(500) << speed;
        }
    }

    void playsAtAnotherSpeed()
    {
        QFETCH(QString, file);
        QFETCH(qint64, lengthMs);
        QFETCH(double, speed);
        const QString out = freshOutput();
        {
            AudioOutput audio;
            MediaDevice device(&audio);
            device.setSpeed(speed);
            QVERIFY(openFile(device, file));
            QVERIFY(device.setCommand(QStringLiteral("Play")));
            QTRY_COMPARE_WITH_TIMEOUT(device.mode(), MediaDevice::ModeStopped, 10000);
            QVERIFY2(std::abs(device.position() - lengthMs) <= 2, qPrintable(QString::number(device.position())));
        }
        const SoundFile heard = SoundFile::read(out);
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0; i < heard.samples.size(); ++i) {
            if (std::abs(int(heard.samples[i])) > 300) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        QVERIFY(first >= 0);
        const double spanMs = double(last - first) / AudioOutput::DeviceChannels * 1000 / AudioOutput::DeviceRate;
        const double expected = double(lengthMs) / speed;
        // A MIDI note's sound ends with its release, a little before the file.
        QVERIFY2(spanMs <= expected * 1.02 && spanMs >= expected * (file.endsWith(u"mid") ? 0.8 : 0.98),
                 qPrintable(QStringLiteral("%1 ms for %2").arg(spanMs).arg(expected)));
    }

    // Seeking while stopped and while playing: the file goes on from there.
    void seeksToAPosition()
    {
        freshOutput();
        AudioOutput audio;
        MediaDevice device(&audio);
        QVERIFY(!device.seek(100)); // nothing open
        QVERIFY(openFile(device, m_long));
        QVERIFY(device.seek(2000));
        QCOMPARE(device.position(), 2000);
        QCOMPARE(device.mode(), MediaDevice::ModeStopped);
        QVERIFY(device.setCommand(QStringLiteral("Play")));
        QTRY_VERIFY(device.position() > 2100);
        QVERIFY(device.seek(500));
        QCOMPARE(device.mode(), MediaDevice::ModePlaying);
        QVERIFY(device.position() < 700);
        QVERIFY(device.seek(99999)); // kept within the file
        QTRY_COMPARE_WITH_TIMEOUT(device.mode(), MediaDevice::ModeStopped, 5000);
        QCOMPARE(device.position(), device.length());
    }

    void badFilesLeaveNoDevice_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("wav cut in its header") << data("cut-header.wav");
        QTest::newRow("mp3 named .wav") << data("mp3-named.wav");
        QTest::newRow("text named .mid") << data("text-named.mid");
        QTest::newRow("empty wav") << m_dir.filePath(QStringLiteral("empty.wav"));
        QTest::newRow("empty mp3") << m_dir.filePath(QStringLiteral("empty.mp3"));
        QTest::newRow("huge zeros named .mp3") << m_dir.filePath(QStringLiteral("huge.mp3"));
        QTest::newRow("huge zeros named .wav") << m_dir.filePath(QStringLiteral("huge.wav"));
        QTest::newRow("folder named .wav") << m_dir.filePath(QStringLiteral("folder.wav"));
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("missing.mp3"));
        QTest::newRow("no name") << QString();
        QTest::newRow("other kind") << data("ecdict-mini.csv");
    }

    void badFilesLeaveNoDevice()
    {
        QFETCH(QString, file);
        for (const char *name : {"empty.wav", "empty.mp3"})
            QFile(m_dir.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
        // Sparse: four gigabytes on paper, nothing on the disk.
        for (const char *name : {"huge.mp3", "huge.wav"}) {
            QFile huge(m_dir.filePath(QLatin1String(name)));
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(4LL << 30));
        }
        QDir(m_dir.path()).mkpath(QStringLiteral("folder.wav"));
        freshOutput();

        AudioOutput out;
        MediaDevice device(&out);
        QVERIFY(!openFile(device, file));
        QCOMPARE(device.mode(), MediaDevice::ModeNotOpen);
        QVERIFY(!device.setCommand(QStringLiteral("Play")));
        QCOMPARE(device.mode(), MediaDevice::ModeNotOpen);
        QCOMPARE(device.length(), 0);
        // A good file opens after a bad one.
        QVERIFY(openFile(device, data("tone-0.2s.wav")));
        QCOMPARE(device.mode(), MediaDevice::ModeStopped);
    }

    // Every cut of a MIDI file fails to open; every byte changed either
    // opens or fails, and never crashes or hangs.
    void damagedMidiFiles()
    {
        QFile f(data("one-note.mid"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        const QString path = m_dir.filePath(QStringLiteral("damaged.mid"));
        auto write = [&](const QByteArray &bytes) {
            QFile out(path);
            return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
        };
        for (qsizetype n = 0; n < whole.size(); ++n) {
            QVERIFY(write(whole.left(n)));
            QVERIFY2(!AudioDecoder::open(path, MediaDevice::defaultSoundFont()), qPrintable(QString::number(n)));
        }
        for (qsizetype i = 0; i < whole.size(); ++i) {
            for (char value : {char(0x00), char(0x7F), char(0x80), char(0xFF)}) {
                QByteArray bytes = whole;
                bytes[i] = value;
                QVERIFY(write(bytes));
                if (auto decoder = AudioDecoder::open(path, MediaDevice::defaultSoundFont())) {
                    // A changed tempo or time can make it last for hours:
                    // a short stretch of it renders.
                    std::vector<std::int16_t> block(4096 * 2);
                    const std::int64_t wanted = std::min<std::int64_t>(decoder->lengthFrames(), 16384);
                    std::int64_t frames = 0;
                    while (frames < wanted)
                        if (const std::size_t n = decoder->read(block.data(), 4096))
                            frames += std::int64_t(n);
                        else
                            break;
                    QVERIFY(frames >= wanted);
                }
            }
        }
    }

    // FluidSynth is opened at the first MIDI file. Where it cannot be (not
    // there, or not the library it should be), MIDI files are unplayable
    // like any bad file, other files still play, and MIDI plays again once
    // the library can be opened.
    void midiWithoutFluidSynth_data()
    {
        QTest::addColumn<QByteArray>("library");
        QTest::addColumn<QString>("warning");
        QTest::newRow("missing") << QByteArray("libfluidsynth-missing.so.3")
                                 << QStringLiteral("cannot open FluidSynth");
        QTest::newRow("another library") << QByteArray("libz.so.1") << QStringLiteral("libz.so.1 lacks");
    }

    void midiWithoutFluidSynth()
    {
        QFETCH(QByteArray, library);
        QFETCH(QString, warning);
        freshOutput();
        AudioOutput out;
        MediaDevice device(&out);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        QVERIFY(!MidiDecoder::useSynthesizerLibrary(library.constData()));
        QVERIFY(!openFile(device, data("one-note.mid")));
        QCOMPARE(device.mode(), MediaDevice::ModeNotOpen);
        QVERIFY(!device.setCommand(QStringLiteral("Play")));
        QVERIFY(openFile(device, data("tone-0.2s.wav")));
        QVERIFY(MidiDecoder::useSynthesizerLibrary("libfluidsynth.so.3"));
        QVERIFY(openFile(device, data("one-note.mid")));
        QCOMPARE(device.length(), 500);
    }

    // Sample rates a sound file cannot sensibly hold are refused, so a tiny
    // file cannot make hours of sound or flood the converter; the limits
    // themselves play.
    void sampleRatesOutsideWhatFilesHold_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("opens");
        QTest::newRow("1 Hz (a 244-byte file)") << 1 << false;
        QTest::newRow("3999 Hz") << 3999 << false;
        QTest::newRow("4000 Hz") << 4000 << true;
        QTest::newRow("384000 Hz") << 384000 << true;
        QTest::newRow("384001 Hz") << 384001 << false;
    }

    void sampleRatesOutsideWhatFilesHold()
    {
        QFETCH(int, rate);
        QFETCH(bool, opens);
        const QString path = m_dir.filePath(QStringLiteral("rate%1.wav").arg(rate));
        QVERIFY(RepeaterFixtures::writeWave(path, QVector<qint16>(100, 1000), rate));
        QCOMPARE(AudioDecoder::open(path, MediaDevice::defaultSoundFont()) != nullptr, opens);
        if (rate == 1)
            QCOMPARE(QFileInfo(path).size(), 244);
        MediaDevice device(nullptr);
        QCOMPARE(openFile(device, path), opens);
        QCOMPARE(device.mode(), opens ? MediaDevice::ModeStopped : MediaDevice::ModeNotOpen);
    }

    // What the converter holds is a bounded amount of sound at every rate it
    // takes: its closing silence does not grow with the ratio of the rates.
    void rateConverterHoldsABoundedAmount_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("valid");
        QTest::newRow("1 Hz") << 1 << 1 << false;
        QTest::newRow("0 Hz") << 0 << 2 << false;
        QTest::newRow("4 kHz") << 4000 << 1 << true;
        QTest::newRow("8 kHz") << 8000 << 2 << true;
        QTest::newRow("44.1 kHz") << 44100 << 2 << true;
        QTest::newRow("384 kHz, 8 channels") << 384000 << 8 << true;
        QTest::newRow("nine channels") << 44100 << 9 << false;
    }

    void rateConverterHoldsABoundedAmount()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(bool, valid);
        RateConverter convert(rate, channels);
        QCOMPARE(convert.valid(), valid);
        if (!valid)
            return;
        const std::vector<std::int16_t> one(std::size_t(channels), 1000);
        convert.put(one.data(), 1);
        convert.finish();
        // A quarter of a second of device sound at the most.
        QVERIFY2(convert.heldFrames() <= std::size_t(AudioOutput::DeviceRate / 4),
                 qPrintable(QString::number(convert.heldFrames())));
        // The one frame in comes out as its length at the device's rate.
        std::vector<std::int16_t> out(AudioOutput::DeviceRate / 4 * AudioOutput::DeviceChannels);
        QCOMPARE(convert.get(out.data(), std::size_t(AudioOutput::DeviceRate / 4)),
                 std::size_t(AudioOutput::DeviceRate / rate));
    }

    // Lengths are reckoned without overflow; a song longer than a day, or one
    // with a silence of more than a minute, is damaged and does not open.
    void midiTimes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("lengthUs"); // -1: refused
        // Division 1, the slowest tempo, two deltas of 0x0FFFFFFF: 47 bytes.
        // clang-format off
        QTest::newRow("huge times (47 bytes)")
            << midiFile(1, "00ff5103ffffff" "ffffff7f903c40" "ffffff7f803c00" "00ff2f00") << qint64(-1);
        // One damaged delta in an ordinary file: 77 hours of silence.
        QTest::newRow("one damaged delta") << midiFile(480, "00903c40" "ffffff7f803c00" "00ff2f00") << qint64(-1);
        // 120 beats a minute, 480 ticks a beat: 1 s is 960 ticks (0x3c0:
        // 87 40), 59 s 56640 (0xdd40: 83 ba 40), 61 s 58560 (0xe4c0: 83 c9 40).
        QTest::newRow("a second") << midiFile(480, "00903c40" "8740803c00" "00ff2f00") << qint64(1000000);
        QTest::newRow("59 s of silence")
            << midiFile(480, "00903c40" "00803c00" "83ba40903c40" "00803c00" "00ff2f00") << qint64(59000000);
        QTest::newRow("61 s of silence")
            << midiFile(480, "00903c40" "00803c00" "83c940903c40" "00803c00" "00ff2f00") << qint64(-1);
        QTest::newRow("61 s before the end marker") << midiFile(480, "00903c40" "00803c00" "83c940ff2f00")
                                                    << qint64(-1);
        // clang-format on
        // A note every 59 s: 1500 of them last more than a day, 1400 less.
        QByteArray longer, shorter;
        for (int i = 0; i < 1500; ++i)
            (i < 1400 ? shorter : longer) += QByteArray::fromHex("83ba40903c40"
                                                                 "00803c00");
        QTest::newRow("under a day") << midiFile(480, (shorter.toHex() + "00ff2f00").constData())
                                     << qint64(1400) * 59000000;
        QTest::newRow("over a day") << midiFile(480, (shorter.toHex() + longer.toHex() + "00ff2f00").constData())
                                    << qint64(-1);
    }

    void midiTimes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, lengthUs);
        const std::optional<std::int64_t> us = MidiFile::durationUs(bytes);
        if (lengthUs < 0) {
            QVERIFY2(!us, qPrintable(QString::number(us.value_or(0))));
        } else {
            QVERIFY(us);
            QVERIFY2(std::abs(*us - lengthUs) <= 1, qPrintable(QString::number(*us)));
        }
        if (QTest::currentDataTag() == QByteArrayLiteral("huge times (47 bytes)"))
            QCOMPARE(bytes.size(), 47);
        const QString path = m_dir.filePath(QStringLiteral("times.mid"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
        f.close();
        const auto decoder = AudioDecoder::open(path, MediaDevice::defaultSoundFont());
        QCOMPARE(decoder != nullptr, lengthUs >= 0);
        if (decoder)
            QCOMPARE(decoder->lengthFrames(), lengthUs * 44100 / 1000000);
    }

    // A time to its tick through the tempo changes: 120 beats a minute for
    // the first 960 ticks (a second), then twice as fast.
    void midiTicksFollowTheTempo()
    {
        const QByteArray bytes = midiFile(480,
                                          "00ff510307a120"
                                          "00903c40"
                                          "8740ff510303d090"
                                          "8f00803c00"
                                          "00ff2f00");
        const std::pair<qint64, qint64> at[] = {
            {0, 0}, {500000, 480}, {1000000, 960}, {1500000, 1920}, {2000000, 2880}};
        for (const auto &[us, tick] : at)
            QCOMPARE(MidiFile::tickAtUs(bytes, us).value_or(-1), tick);
        QCOMPARE(MidiFile::durationUs(bytes).value_or(-1), 2000000);
        QVERIFY(!MidiFile::tickAtUs(bytes, -1));
        QVERIFY(!MidiFile::tickAtUs(QByteArray("not a song"), 0));
    }

    void stopSilencesAtOnce()
    {
        const QString out = freshOutput();
        qint64 stoppedAtMs = 0;
        {
            AudioOutput output;
            MediaDevice device(&output);
            QVERIFY(openFile(device, m_long));
            QCOMPARE(device.length(), 3000);
            QVERIFY(device.setCommand(QStringLiteral("Play")));
            QTRY_VERIFY(device.position() >= 300);
            QVERIFY(device.setCommand(QStringLiteral("Stop")));
            QCOMPARE(device.mode(), MediaDevice::ModeStopped);
            stoppedAtMs = device.position();
            QTest::qWait(200);
            QCOMPARE(device.position(), stoppedAtMs);
            QVERIFY(device.setCommand(QStringLiteral("Close")));
            QCOMPARE(device.mode(), MediaDevice::ModeNotOpen);
        }
        // What the device was handed is what the position said, to within
        // a block and the rounding to milliseconds; nothing came after the
        // stop.
        const SoundFile heard = SoundFile::read(out);
        qint64 sounding = 0;
        for (qint16 v : heard.samples)
            sounding += v != 0;
        // The mono tone sounds on both channels.
        const qint64 played = stoppedAtMs * AudioOutput::DeviceRate / 1000 * AudioOutput::DeviceChannels;
        const qint64 slack = (512 + 45) * AudioOutput::DeviceChannels;
        QVERIFY2(std::abs(sounding - played) <= slack,
                 qPrintable(QStringLiteral("%1 sounding of %2 played").arg(sounding).arg(played)));
    }

    void pauseAndResume()
    {
        freshOutput();
        AudioOutput out;
        MediaDevice device(&out);
        QVERIFY(openFile(device, m_long));
        QVERIFY(!device.setCommand(QStringLiteral("Pause"))); // nothing plays yet
        QVERIFY(device.setCommand(QStringLiteral("Play")));
        QTRY_VERIFY(device.position() >= 200);
        QVERIFY(device.setCommand(QStringLiteral("Pause")));
        QCOMPARE(device.mode(), MediaDevice::ModePaused);
        const qint64 at = device.position();
        QTest::qWait(150);
        QCOMPARE(device.position(), at);
        // Pause again resumes.
        QVERIFY(device.setCommand(QStringLiteral("Pause")));
        QCOMPARE(device.mode(), MediaDevice::ModePlaying);
        QTRY_VERIFY(device.position() > at);
        // Play resumes a paused file where it was.
        QVERIFY(device.setCommand(QStringLiteral("Pause")));
        const qint64 again = device.position();
        QVERIFY(device.setCommand(QStringLiteral("Play")));
        QCOMPARE(device.mode(), MediaDevice::ModePlaying);
        QVERIFY(device.position() >= again);
        QVERIFY(device.setCommand(QStringLiteral("Stop")));
        QCOMPARE(device.mode(), MediaDevice::ModeStopped);
    }

    void prevGoesBackToTheStart_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("wav") << data("tone-0.2s.wav");
        QTest::newRow("mp3") << data("tone-0.5s.mp3");
        QTest::newRow("mid") << data("one-note.mid");
    }

    void prevGoesBackToTheStart()
    {
        QFETCH(QString, file);
        freshOutput();
        AudioOutput out;
        MediaDevice device(&out);
        QVERIFY(openFile(device, file));
        const qint64 length = device.length();
        QVERIFY(device.setCommand(QStringLiteral("Play")));
        QTRY_COMPARE_WITH_TIMEOUT(device.mode(), MediaDevice::ModeStopped, 10000);
        QVERIFY(device.setCommand(QStringLiteral("Prev")));
        QCOMPARE(device.position(), 0);
        QCOMPARE(device.mode(), MediaDevice::ModeStopped);
        // It plays again, the whole way.
        QVERIFY(device.setCommand(QStringLiteral("Play")));
        QTRY_COMPARE_WITH_TIMEOUT(device.mode(), MediaDevice::ModeStopped, 10000);
        QCOMPARE(device.position(), length);
        // Play at the end starts again from the beginning.
        QVERIFY(device.setCommand(QStringLiteral("Play")));
        QCOMPARE(device.mode(), MediaDevice::ModePlaying);
        QVERIFY(device.position() < length);
    }

    void playsSilentlyWithoutASoundDevice()
    {
        qputenv("SDL_AUDIODRIVER", "no-such-driver");
        AudioOutput out;
        MediaDevice device(&out);
        QVERIFY(openFile(device, m_long));
        QVERIFY(device.setCommand(QStringLiteral("Play")));
        QCOMPARE(device.mode(), MediaDevice::ModePlaying);
        // The position moves on with a clock, not all at once.
        QTRY_VERIFY(device.position() > 0 && device.position() < 3000);
        QTRY_COMPARE_WITH_TIMEOUT(device.mode(), MediaDevice::ModeStopped, 10000);
        QCOMPARE(device.position(), 3000);
        // Recording needs a device: it does not start.
        const QString wave = m_dir.filePath(QStringLiteral("silent-rec.wav"));
        device.setDeviceType(QStringLiteral("WaveAudio"));
        QVERIFY(openFile(device, wave));
        QVERIFY(!device.setCommand(QStringLiteral("Record")));
        QCOMPARE(device.mode(), MediaDevice::ModeStopped);
    }

    void recordsAKnownSignal()
    {
        const QString in = m_dir.filePath(QStringLiteral("heard.raw"));
        {
            QFile f(in);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray bytes(22050 * 4 * 2, Qt::Uninitialized);
            for (qsizetype i = 0; i < bytes.size() / 2; ++i)
                qToLittleEndian<qint16>(knownSample(i), bytes.data() + 2 * i);
            f.write(bytes);
        }
        qputenv("SDL_DISKAUDIOFILEIN", in.toLocal8Bit());
        freshOutput();
        const QString tmpl = m_dir.filePath(QStringLiteral("domo.wav"));
        QVERIFY(WriteDemoWave(tmpl));

        AudioOutput out;
        MediaDevice device(&out);
        device.setDeviceType(QStringLiteral("WaveAudio"));
        QVERIFY(openFile(device, tmpl));
        QCOMPARE(device.mode(), MediaDevice::ModeStopped);
        QVERIFY(device.setCommand(QStringLiteral("Record")));
        device.setRecordMode(1);
        QCOMPARE(device.mode(), MediaDevice::ModeRecording);
        QVERIFY(!device.setCommand(QStringLiteral("Play")));
        QVERIFY(!device.setCommand(QStringLiteral("Prev")));
        // While recording, the file on disk is already a valid wave file
        // holding what was heard so far.
        QTRY_VERIFY_WITH_TIMEOUT(WaveFile::read(tmpl).dataSize >= 22050
                                     && WaveFile::read(tmpl).riffSize == quint32(WaveFile::read(tmpl).fileSize - 8),
                                 10000);
        QTRY_VERIFY(device.position() >= 1200);
        QCOMPARE(device.length(), device.position());

        device.setFileName(tmpl);
        QVERIFY(device.setCommand(QStringLiteral("Save")));
        QCOMPARE(device.mode(), MediaDevice::ModeStopped);
        const WaveFile saved = WaveFile::read(tmpl);
        QCOMPARE(saved.rate, 22050);
        QCOMPARE(saved.channels, 1);
        QCOMPARE(saved.bits, 16);
        QCOMPARE(saved.byteRate, quint32(22050 * 2));
        QCOMPARE(saved.blockAlign, 2);
        QCOMPARE(qint64(saved.dataSize), saved.fileSize - 44);
        QCOMPARE(qint64(saved.riffSize), saved.fileSize - 8);
        QVERIFY(saved.samples.size() >= 22050);
        QVERIFY(saved.samples.size() <= 22050 * 4);
        for (qsizetype i = 0; i < saved.samples.size(); ++i)
            QVERIFY2(saved.samples[i] == knownSample(i), qPrintable(QString::number(i)));
        QCOMPARE(device.length(), qint64(saved.samples.size()) * 1000 / 22050);

        // Saved under another name: a copy of exactly the same bytes.
        const QString copy = m_dir.filePath(QStringLiteral("take1.wav"));
        device.setFileName(copy);
        QVERIFY(device.setCommand(QStringLiteral("Save")));
        QFile a(tmpl), b(copy);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), a.readAll());
        // A copy to a folder that is not there fails, and says so.
        device.setFileName(m_dir.filePath(QStringLiteral("gone/take2.wav")));
        QVERIFY(!device.setCommand(QStringLiteral("Save")));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("gone/take2.wav"))));
        QCOMPARE(device.mode(), MediaDevice::ModeStopped);

        // The recording plays back to its end.
        QVERIFY(device.setCommand(QStringLiteral("Play")));
        QTRY_COMPARE_WITH_TIMEOUT(device.mode(), MediaDevice::ModeStopped, 10000);
        QCOMPARE(device.position(), qint64(saved.samples.size()) * 1000 / 22050);

        // A new recording starts afresh, whatever the last one left. Pause
        // stops the capture: nothing more is recorded while paused; Record
        // goes on recording.
        QVERIFY(WriteDemoWave(tmpl));
        device.setFileName(tmpl);
        QVERIFY(device.setCommand(QStringLiteral("Record")));
        QTRY_VERIFY(device.position() >= 200);
        QVERIFY(device.setCommand(QStringLiteral("Pause")));
        QCOMPARE(device.mode(), MediaDevice::ModePaused);
        const qint64 pausedAt = device.position();
        QTest::qWait(300);
        QCOMPARE(device.position(), pausedAt);
        QVERIFY(device.setCommand(QStringLiteral("Record")));
        QCOMPARE(device.mode(), MediaDevice::ModeRecording);
        QTRY_VERIFY(device.position() >= pausedAt + 200);
        QVERIFY(device.setCommand(QStringLiteral("Stop")));
        QCOMPARE(device.mode(), MediaDevice::ModeStopped);
        const WaveFile second = WaveFile::read(tmpl);
        QCOMPARE(qint64(second.dataSize), second.fileSize - 44);
        QVERIFY(device.setCommand(QStringLiteral("Close")));
        QCOMPARE(device.mode(), MediaDevice::ModeNotOpen);
    }

    void aKilledRecordingKeepsAllButTheLastSecond()
    {
        const QString in = m_dir.filePath(QStringLiteral("heard-long.raw"));
        {
            QFile f(in);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray bytes(22050 * 20 * 2, Qt::Uninitialized);
            for (qsizetype i = 0; i < bytes.size() / 2; ++i)
                qToLittleEndian<qint16>(knownSample(i), bytes.data() + 2 * i);
            f.write(bytes);
        }
        const QString wave = m_dir.filePath(QStringLiteral("killed.wav"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LINDORA_RECORD_UNTIL_KILLED"), wave);
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), m_dir.filePath(QStringLiteral("child-out.raw")));
        env.insert(QStringLiteral("SDL_DISKAUDIOFILEIN"), in);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        // Two seconds recorded and on the disk, then the program dies.
        QTRY_VERIFY_WITH_TIMEOUT(WaveFile::read(wave).samples.size() >= 2 * 22050, 20000);
        child.kill();
        QVERIFY(child.waitForFinished());

        const WaveFile kept = WaveFile::read(wave);
        QCOMPARE(qint64(kept.dataSize), kept.fileSize - 44);
        QCOMPARE(qint64(kept.riffSize), kept.fileSize - 8);
        QVERIFY(kept.samples.size() >= 2 * 22050);
        for (qsizetype i = 0; i < kept.samples.size(); ++i)
            QVERIFY2(kept.samples[i] == knownSample(i), qPrintable(QString::number(i)));
        // And it plays.
        qputenv("SDL_DISKAUDIOFILEIN", in.toLocal8Bit());
        freshOutput();
        AudioOutput out;
        MediaDevice device(&out);
        QVERIFY(openFile(device, wave));
        QCOMPARE(device.length(), qint64(kept.samples.size()) * 1000 / 22050);
    }

    void noCaptureDevice()
    {
        // The disk driver's capture device has no input to open.
        qputenv("SDL_DISKAUDIOFILEIN", m_dir.filePath(QStringLiteral("nothing-here.raw")).toLocal8Bit());
        freshOutput();
        const QString tmpl = m_dir.filePath(QStringLiteral("domo-nodev.wav"));
        QVERIFY(WriteDemoWave(tmpl));
        QFile before(tmpl);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();

        AudioOutput out;
        MediaDevice device(&out);
        device.setDeviceType(QStringLiteral("WaveAudio"));
        QVERIFY(openFile(device, tmpl));
        QVERIFY(!device.setCommand(QStringLiteral("Record")));
        QCOMPARE(device.mode(), MediaDevice::ModeStopped);
        QVERIFY(device.setCommand(QStringLiteral("Stop")));
        QVERIFY(device.setCommand(QStringLiteral("Close")));
        QCOMPARE(device.mode(), MediaDevice::ModeNotOpen);
        QFile after(tmpl);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }

    void commandsOutOfPlaceAreRefused_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *c : {"Play", "Pause", "Stop", "Prev", "Record", "Save", "Close", "Eject", ""})
            QTest::newRow(*c ? c : "empty") << QString::fromLatin1(c);
    }

    void commandsOutOfPlaceAreRefused()
    {
        QFETCH(QString, command);
        AudioOutput out;
        MediaDevice device(&out);
        QVERIFY(!device.setCommand(command));
        QCOMPARE(device.command(), command);
        QCOMPARE(device.mode(), MediaDevice::ModeNotOpen);
        QCOMPARE(device.position(), 0);
    }

    void statusUpdatesWhileOpen()
    {
        freshOutput();
        AudioOutput out;
        MediaDevice device(&out);
        QSignalSpy updates(&device, &MediaDevice::statusUpdate);
        device.setUpdateIntervalMs(20);
        QTest::qWait(100);
        QCOMPARE(updates.size(), 0); // nothing open
        QVERIFY(openFile(device, m_long));
        QTRY_VERIFY(updates.size() >= 2);
        device.setUpdateIntervalMs(0);
        const auto seen = updates.size();
        QTest::qWait(100);
        QCOMPARE(updates.size(), seen);
    }

    void speechAndMusicSoundTogether()
    {
        qputenv("SDL_AUDIODRIVER", "dummy");
        AudioOutput speech(0ms);
        MediaDevice device(&speech);
        QVERIFY(openFile(device, data("tone-0.5s.mp3")));
        QVERIFY(device.setCommand(QStringLiteral("Play")));
        const std::uint64_t stream = speech.begin(16000, 1);
        QVERIFY(stream != 0);
        std::vector<std::int16_t> voice(1600, 5000);
        speech.write(stream, voice.data(), voice.size());
        speech.end(stream);
        QVERIFY(speech.isSounding());
        QCOMPARE(device.mode(), MediaDevice::ModePlaying);
        QTRY_VERIFY(!speech.isSounding());
        QCOMPARE(speech.samplesPlayed(), std::uint64_t(1600));
        QTRY_COMPARE_WITH_TIMEOUT(device.mode(), MediaDevice::ModeStopped, 10000);
        QCOMPARE(device.position(), 500);
    }
};

// Run as a child by the crash test: records into the given file until killed.
static int recordUntilKilled(const QString &path)
{
    AudioOutput out;
    MediaDevice device(&out);
    device.setDeviceType(QStringLiteral("WaveAudio"));
    device.setFileName(path);
    if (!device.setCommand(QStringLiteral("Open")) || !device.setCommand(QStringLiteral("Record")))
        return 1;
    return QCoreApplication::exec();
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString child = qEnvironmentVariable("LINDORA_RECORD_UNTIL_KILLED");
    if (!child.isEmpty())
        return recordUntilKilled(child);
    TestMediaDevice test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mediadevice.moc"
