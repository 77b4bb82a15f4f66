#pragma once

#include <QByteArray>
#include <QFile>
#include <QVector>
#include <QtEndian>

#include <cstdlib>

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
        s.samples.resize(bytes.size() / 2);
        for (qsizetype i = 0; i < s.samples.size(); ++i)
            s.samples[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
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
