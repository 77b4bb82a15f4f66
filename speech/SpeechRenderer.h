#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Speech made into samples instead of sound: mono 16-bit samples and where
// each sentence begins.
struct SpeechRendering
{
    std::vector<std::int16_t> samples;
    int sampleRate = 16000;
    QStringList sentences; // as spoken
    QList<qint64> sentenceStarts; // first sample of each sentence
    bool cancelled = false;
    bool capped = false; // the text was longer than the longest rendering
};

struct RenderRequest
{
    QString text;
    int speaker = 1; // 1 female, 2 male
    int wordsPerMinute = 150;
    int pauseMs = 0; // silence after each sentence, 0 to 2000
    qint64 maxSamples = 0; // 0: no limit
    std::shared_ptr<std::atomic<bool>> cancel; // may be null
    // Both called on the speech thread.
    std::function<void(int done, int total)> progress;
    std::function<void(SpeechRendering)> done;
};

// Renders text with a voice without sounding it, between speech jobs, on the
// speech engine's own thread.
class SpeechRenderer
{
public:
    virtual ~SpeechRenderer() = default;
    virtual void render(RenderRequest request) = 0;
};
