#pragma once

#include <QByteArray>
#include <QFile>
#include <QVector>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// 16-bit little-endian samples, as many whole ones as the bytes hold.
inline QVector<qint16> samplesOf(const char *bytes, qsizetype size)
{
    QVector<qint16> samples(size / 2);
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(bytes + 2 * i);
    return samples;
}

// A wave file's header fields and samples, read back without the program's
// decoders.
struct WaveFile
{
    quint32 riffSize = 0;
    quint32 dataSize = 0;
    qint64 fileSize = 0;
    int rate = 0;
    int channels = 0;
    quint32 byteRate = 0;
    int blockAlign = 0;
    int bits = 0;
    QVector<qint16> samples;

    static WaveFile read(const QString &path)
    {
        WaveFile w;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return w;
        const QByteArray b = f.readAll();
        w.fileSize = b.size();
        if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 8) != "WAVEfmt " || b.mid(36, 4) != "data")
            return w;
        w.riffSize = qFromLittleEndian<quint32>(b.constData() + 4);
        w.channels = qFromLittleEndian<quint16>(b.constData() + 22);
        w.rate = int(qFromLittleEndian<quint32>(b.constData() + 24));
        w.byteRate = qFromLittleEndian<quint32>(b.constData() + 28);
        w.blockAlign = qFromLittleEndian<quint16>(b.constData() + 32);
        w.bits = qFromLittleEndian<quint16>(b.constData() + 34);
        w.dataSize = qFromLittleEndian<quint32>(b.constData() + 40);
        w.samples = samplesOf(b.constData() + 44, std::min<qsizetype>(w.dataSize, b.size() - 44));
        return w;
    }
};

// What SDL's disk driver wrote: raw 16-bit samples.
struct SoundFile
{
    QVector<qint16> samples;

    static SoundFile read(const QString &path)
    {
        SoundFile s;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return s;
        const QByteArray bytes = f.readAll();
        s.samples = samplesOf(bytes.constData(), bytes.size());
        return s;
    }

    // Samples louder than a whisper.
    int loud(int threshold = 1000) const
    {
        int n = 0;
        for (qint16 v : samples)
            n += std::abs(int(v)) > threshold;
        return n;
    }

    // The loudness of the voice: the root mean square over the stretches of
    // 10 ms that carry sound, so that the device's silence padding (exact
    // zeros, also between pieces) and pauses do not count.
    double speechRms(int frame = 160, double floorRms = 100) const
    {
        double energy = 0;
        qint64 counted = 0;
        for (qsizetype start = 0; start + frame <= samples.size(); start += frame) {
            double sum = 0;
            for (qsizetype i = start; i < start + frame; ++i)
                sum += double(samples[i]) * samples[i];
            if (std::sqrt(sum / frame) < floorRms)
                continue;
            energy += sum;
            counted += frame;
        }
        return counted ? std::sqrt(energy / double(counted)) : 0;
    }

    // Samples at the very ends of the 16-bit range: the sound was clipped.
    int clipped() const
    {
        int n = 0;
        for (qint16 v : samples)
            n += v >= 32767 || v <= -32767;
        return n;
    }

    // The typical pitch of the voice in Hz: the median over voiced 40 ms
    // frames of the strongest autocorrelation lag between 60 and 400 Hz, on
    // the first channel of the recording. It does not depend on the level of
    // the sound.
    double medianPitchHz(int sampleRate, int channels) const
    {
        std::vector<double> x;
        x.reserve(std::size_t(samples.size() / channels));
        for (qsizetype i = 0; i + channels <= samples.size(); i += channels)
            x.push_back(samples[i]);
        const qsizetype n = qsizetype(x.size());
        const int frame = sampleRate / 25;
        const int minLag = sampleRate / 400, maxLag = sampleRate / 60;
        std::vector<double> pitches;
        for (qsizetype start = 0; start + frame + maxLag <= n; start += frame) {
            double energy = 0;
            for (int i = 0; i < frame; ++i)
                energy += x[start + i] * x[start + i];
            if (std::sqrt(energy / frame) < 1000)
                continue;
            double best = 0;
            int bestLag = 0;
            for (int lag = minLag; lag <= maxLag; ++lag) {
                double cross = 0, shifted = 0;
                for (int i = 0; i < frame; ++i) {
                    cross += x[start + i] * x[start + i + lag];
                    shifted += x[start + i + lag] * x[start + i + lag];
                }
                const double r = cross / std::sqrt(energy * shifted + 1);
                if (r > best) {
                    best = r;
                    bestLag = lag;
                }
            }
            if (best > 0.6)
                pitches.push_back(double(sampleRate) / bestLag);
        }
        if (pitches.empty())
            return 0;
        std::nth_element(pitches.begin(), pitches.begin() + qsizetype(pitches.size() / 2), pitches.end());
        return pitches[pitches.size() / 2];
    }

    // Zero crossings per sample over the loud stretches: higher for a higher voice.
    double crossingRate(int threshold = 1000) const
    {
        int crossings = 0, counted = 0;
        for (qsizetype i = 1; i < samples.size(); ++i) {
            if (std::abs(int(samples[i])) < threshold / 4 && std::abs(int(samples[i - 1])) < threshold / 4)
                continue;
            ++counted;
            crossings += (samples[i] >= 0) != (samples[i - 1] >= 0);
        }
        return counted ? double(crossings) / counted : 0;
    }
};
