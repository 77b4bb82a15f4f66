/*
 * Writes 16-bit PCM wave data, either whole into memory or piece by piece into a file. A file
 * begins with a header for zero samples, and each append() adds its data at the end and then
 * rewrites the two size fields, so the header keeps up with the recording. A failed write is
 * remembered in m_ok, which stops further appends and makes close() report failure.
 */
#include "audio/WaveWriter.h"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

constexpr long HeaderBytes = 44;
// A wave file's sizes are 32-bit: stop before they would wrap.
constexpr std::uint64_t MaxDataBytes = 0xFFFFFFFFull - HeaderBytes;

void put32(unsigned char *at, std::uint32_t v) { qToLittleEndian<quint32>(v, at); }
void put16(unsigned char *at, std::uint16_t v) { qToLittleEndian<quint16>(v, at); }

} // namespace

// The result of close() is lost here; a caller who needs to know whether the data reached the disk
// must call it beforehand.
WaveWriter::~WaveWriter()
{
    close();
}

namespace {

void header(unsigned char *h, int sampleRate, int channels, std::uint32_t dataBytes)
{
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 200 bytes of data give 236.
    put32(h + 4, std::uint32_t(HeaderBytes - 8) + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);
    put16(h + 22, std::uint16_t(channels));
    put32(h + 24, std::uint32_t(sampleRate));
    // Bytes per second, then bytes per frame below: 44100 Hz stereo gives 176400 and 4.
    put32(h + 28, std::uint32_t(sampleRate * channels * 2));
    put16(h + 32, std::uint16_t(channels * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

} // namespace

QByteArray WaveWriter::fileBytes(const std::int16_t *samples, std::size_t count, int sampleRate, int channels)
{
    if (std::uint64_t(count) * 2 > MaxDataBytes || sampleRate <= 0 || channels <= 0)
        return {};
    QByteArray bytes(qsizetype(HeaderBytes + count * 2), Qt::Uninitialized);
    auto *at = reinterpret_cast<unsigned char *>(bytes.data());
    header(at, sampleRate, channels, std::uint32_t(count * 2));
    for (std::size_t i = 0; i < count; ++i)
        qToLittleEndian<qint16>(samples[i], at + HeaderBytes + 2 * i);
    return bytes;
}

bool WaveWriter::open(const QString &path, int sampleRate, int channels)
{
    close();
    m_file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!m_file)
        return false;
    m_samples = 0;
    m_ok = true;
    unsigned char h[HeaderBytes] = {};
    header(h, sampleRate, channels, 0);
    if (std::fwrite(h, 1, sizeof h, m_file) != sizeof h || std::fflush(m_file) != 0) {
        close();
        return false;
    }
    return true;
}

bool WaveWriter::append(const std::int16_t *samples, std::size_t count)
{
    if (!m_file || !m_ok)
        return false;
    // Reaching the size limit leaves m_ok alone, so what is already written can still be closed
    // successfully.
    if ((m_samples + count) * 2 > MaxDataBytes)
        return false;
    std::vector<unsigned char> bytes(count * 2);
    for (std::size_t i = 0; i < count; ++i)
        qToLittleEndian<qint16>(samples[i], bytes.data() + 2 * i);
    // patchSizes() leaves the position at byte 44, where writing would overwrite the first
    // samples, hence the seek to the end.
    if (std::fseek(m_file, 0, SEEK_END) != 0 || std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        m_ok = false;
        return false;
    }
    m_samples += count;
    return patchSizes();
}

bool WaveWriter::patchSizes()
{
    const std::uint64_t data = m_samples * 2;
    unsigned char v[4];
    put32(v, std::uint32_t(data + HeaderBytes - 8));
    bool ok = std::fseek(m_file, 4, SEEK_SET) == 0 && std::fwrite(v, 1, 4, m_file) == 4;
    put32(v, std::uint32_t(data));
    ok = ok && std::fseek(m_file, 40, SEEK_SET) == 0 && std::fwrite(v, 1, 4, m_file) == 4;
    ok = ok && std::fflush(m_file) == 0;
    m_ok = m_ok && ok;
    return ok;
}

bool WaveWriter::close()
{
    if (!m_file)
        return false;
    // fflush hands the buffered bytes to the system and fsync then forces them to disk, so the
    // order matters.
    bool ok = m_ok && std::fflush(m_file) == 0 && ::fsync(fileno(m_file)) == 0;
    // fclose stands first so that it runs even after an earlier failure.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    return ok;
}
