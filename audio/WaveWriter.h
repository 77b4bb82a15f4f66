#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>

// Writes a 16-bit PCM wave file as its samples arrive. The RIFF and data
// sizes are brought up to date after every append, so the file on disk is a
// complete wave file whenever no append is under way: a crash loses only
// what had not yet been appended.
//
// One thread at a time; no locking of its own.
class WaveWriter
{
public:
    WaveWriter() = default;
    ~WaveWriter();
    WaveWriter(const WaveWriter &) = delete;
    WaveWriter &operator=(const WaveWriter &) = delete;

    // Creates or empties the file and writes the header of an empty file.
    bool open(const QString &path, int sampleRate, int channels);
    bool append(const std::int16_t *samples, std::size_t count);
    // Flushes to the disk and closes; the sizes are already right.
    bool close();

    bool isOpen() const { return m_file != nullptr; }

    // A whole 16-bit PCM wave file in memory; empty when the samples would
    // not fit a wave file's 32-bit sizes.
    static QByteArray fileBytes(const std::int16_t *samples, std::size_t count, int sampleRate, int channels);
    std::uint64_t samplesWritten() const { return m_samples; }

private:
    bool patchSizes();

    std::FILE *m_file = nullptr;
    std::uint64_t m_samples = 0;
    bool m_ok = true;
};
