#pragma once

#include "base/FileDialogs.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QVector>
#include <QtEndian>

#include <cmath>
#include <optional>

// Small sound files written by the tests, and a stand-in for the learner who
// answers the file dialogs.
namespace RepeaterFixtures {

// A PCM wave file: 16-bit, the given rate, mono.
inline bool writeWave(const QString &path, const QVector<qint16> &samples, int rate = 22050)
{
    QByteArray b;
    auto u32 = [&b](quint32 v) { b.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 4); };
    auto u16 = [&b](quint16 v) { b.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 2); };
    const quint32 dataBytes = quint32(samples.size() * 2);
    b.append("RIFF");
    u32(36 + dataBytes);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(quint32(rate));
    u32(quint32(rate * 2));
    u16(2);
    u16(16);
    b.append("data");
    u32(dataBytes);
    for (qint16 s : samples)
        u16(quint16(s));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

// A tone of the given length in milliseconds.
inline QVector<qint16> tone(int ms, int rate = 22050, double hz = 440)
{
    QVector<qint16> s(rate * ms / 1000);
    for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = qint16(8000 * std::sin(2 * M_PI * hz * double(i) / rate));
    return s;
}

// A MIDI file of one note, half a second long.
inline bool writeMidi(const QString &path)
{
    const QByteArray track = QByteArray::fromHex("00c000"
                                                 "00903c64"
                                                 "60803c00"
                                                 "00ff2f00");
    QByteArray b = QByteArray::fromHex("4d546864000000060000000100604d54726b");
    const quint32 size = qToBigEndian(quint32(track.size()));
    b.append(reinterpret_cast<const char *>(&size), 4);
    b.append(track);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

// The data samples of a PCM wave file (its "data" chunk, by the RIFF sizes).
inline QVector<qint16> waveSamples(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    qsizetype at = 12;
    while (at + 8 <= b.size()) {
        const quint32 size = qFromLittleEndian<quint32>(b.constData() + at + 4);
        if (b.mid(at, 4) == "data") {
            QVector<qint16> s(qMin<qsizetype>(size, b.size() - at - 8) / 2);
            for (qsizetype i = 0; i < s.size(); ++i)
                s[i] = qFromLittleEndian<qint16>(b.constData() + at + 8 + 2 * i);
            return s;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

// Answers the file dialogs in place of the learner: each answer is a file
// name, or nothing for Cancel. With no answers left the dialog is cancelled.
struct ScriptedDialogs : FileDialogs
{
    QList<std::optional<QString>> answers;
    QList<CommonDialog> seen; // the settings each dialog was shown with
    QStringList kinds; // "open" or "save"

    bool answer(CommonDialog &dialog, const char *kind)
    {
        seen << dialog;
        kinds << QString::fromLatin1(kind);
        const std::optional<QString> a = answers.isEmpty() ? std::nullopt : answers.takeFirst();
        if (!a)
            return false;
        dialog.FileName = *a;
        return true;
    }
    bool ShowOpen(CommonDialog &dialog) override { return answer(dialog, "open"); }
    bool ShowSave(CommonDialog &dialog) override { return answer(dialog, "save"); }
};

} // namespace RepeaterFixtures
