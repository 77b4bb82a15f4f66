#pragma once

#include "audio/WaveWriter.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// Records from the sound system's capture device into a wave file: 16-bit
// PCM, 22050 Hz, mono, the recorder's format. Captured samples reach the file
// at least every quarter of a second, with the sizes brought up to date each
// time, so a crash loses well under a second of a long recording and the
// file is a valid wave file between appends.
//
// Threads: start, pause, resume, finish and destroy on one thread (the
// owner's). The capture callback runs on the sound system's thread and a
// writer thread of this object appends to the file. framesCaptured() may be
// read from any thread.
class AudioCapture
{
public:
    static constexpr int Rate = 22050;
    static constexpr int Channels = 1;

    AudioCapture() = default;
    ~AudioCapture();
    AudioCapture(const AudioCapture &) = delete;
    AudioCapture &operator=(const AudioCapture &) = delete;

    // Empties `path` into a wave file and starts recording into it. False,
    // with the file untouched, when there is no capture device; false too
    // when the file cannot be written.
    bool start(const QString &path);
    // While paused, what the device hears is dropped.
    void pause();
    void resume();
    // Ends the recording; the file then holds exactly what was recorded.
    // False when a write failed along the way.
    bool finish();

    bool running() const { return m_device != 0; }
    // Frames recorded so far (written or about to be).
    std::int64_t framesCaptured() const { return m_captured.load(); }
    QString path() const { return m_path; }

private:
    static void callback(void *self, std::uint8_t *stream, int bytes);
    void writerLoop();
    void drain(std::unique_lock<std::mutex> &lock);

    QString m_path;
    std::uint32_t m_device = 0;
    bool m_sdlStarted = false;
    WaveWriter m_writer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::int16_t> m_pending;
    std::atomic<bool> m_paused{false};
    std::atomic<std::int64_t> m_captured{0};
    bool m_quit = false;
    bool m_writeFailed = false;
    std::thread m_writerThread;
};
