/*
 * Opens a sound file with libsndfile and turns its cue points, or failing these its lyrics times,
 * into sentences that run in time order without overlap. read() gathers cue offsets and parsed
 * lyrics, pairs them by time, then sorts and trims them to the file's length. indexAt() and step()
 * search such a list by frame and rely on that order. No state is kept between calls; each sound
 * file is closed when its handle goes out of scope.
 */
#include "recorder/LessonCues.h"

#include "recorder/Log.h"
#include "audio/SndfileLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

namespace {

struct SndfileCloser
{
    void operator()(SNDFILE *f) const { sndfile().sf_close(f); }
};
using SoundFile = std::unique_ptr<SNDFILE, SndfileCloser>;

// MIDI files have neither tags nor cues, and libsndfile would only fail on them.
bool mayHaveTags(const QString &path)
{
    // Lower case, so that "SONG.MID" is turned away like "song.mid".
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix != QStringLiteral("mid") && suffix != QStringLiteral("midi");
}

SoundFile openSound(const QString &path, SF_INFO &info)
{
    if (path.isEmpty() || !mayHaveTags(path))
        return {};
    // A failed open gives a null handle, which unique_ptr never passes to the closer; callers test
    // for it.
    return SoundFile(sndfile().sf_open(QFile::encodeName(path).constData(), SFM_READ, &info));
}

// The cue points' sample offsets, in the file's order.
std::vector<std::int64_t> cueOffsets(SNDFILE *f)
{
    uint32_t count = 0;
    if (!sndfile().sf_command(f, SFC_GET_CUE_COUNT, &count, sizeof count) || count == 0)
        return {};
    // SF_CUES holds a hundred points; a longer lesson has more, laid out the
    // same way after the count.
    count = std::min<uint32_t>(count, 100000);
    // Room for whichever is larger, the plain struct or a header followed by count points, so 250
    // cues get 250 entries and not the struct's hundred.
    const std::size_t size =
        std::max(sizeof(SF_CUES), offsetof(SF_CUES, cue_points) + sizeof(SF_CUE_POINT) * std::size_t(count));
    std::vector<unsigned char> buffer(size, 0);
    if (!sndfile().sf_command(f, SFC_GET_CUE, buffer.data(), int(buffer.size())))
        return {};
    uint32_t got = 0;
    std::memcpy(&got, buffer.data(), sizeof got);
    // The count written into the buffer is held to the one the buffer was sized for, so the loop
    // cannot read past its end.
    got = std::min(got, count);
    std::vector<std::int64_t> out;
    out.reserve(got);
    for (uint32_t i = 0; i < got; ++i) {
        SF_CUE_POINT point;
        // Copied out bytewise, because the buffer is plain bytes and a point within it need not be
        // read through a cast pointer.
        std::memcpy(&point, buffer.data() + offsetof(SF_CUES, cue_points) + sizeof(SF_CUE_POINT) * i, sizeof point);
        out.push_back(point.sample_offset);
    }
    return out;
}

} // namespace

namespace LessonCues {

QString title(const QString &path)
{
    // Zeroed, since libsndfile wants the format field to be 0 when it opens a file for reading.
    SF_INFO info{};
    const SoundFile f = openSound(path, info);
    if (!f)
        return {};
    const char *text = sndfile().sf_get_string(f.get(), SF_STR_TITLE);
    // The text belongs to the open handle, so it is copied into a QString before f closes.
    return text ? QString::fromUtf8(text).simplified() : QString();
}

QString lyricsPathFor(const QString &soundPath)
{
    const QFileInfo info(soundPath);
    // Only the last suffix is replaced: "unit.1.wav" gives "unit.1.lrc".
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".lrc");
}

QList<LyricLine> parseLyrics(const QByteArray &bytes)
{
    // Anchored at the line's start, so a time in brackets among the words stays part of them.
    static const QRegularExpression stamp(QStringLiteral("^\\[(\\d{1,3}):(\\d{1,2})(?:[.:](\\d{1,3}))?\\]"));
    QList<LyricLine> out;
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        QList<qint64> times;
        // Takes one stamp off the front at each turn: "[00:12.50][01:05]Hello" leaves "Hello" with
        // the times 12500 and 65000.
        for (;;) {
            const QRegularExpressionMatch m = stamp.match(line);
            if (!m.hasMatch())
                break;
            qint64 ms = (m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong()) * 1000;
            const QString fraction = m.captured(3);
            // The digits are a decimal fraction, so their number sets the scale: "5" is 500 ms,
            // "05" is 50 ms and "005" is 5 ms.
            if (!fraction.isEmpty())
                ms += fraction.toLongLong() * (fraction.size() == 1 ? 100 : fraction.size() == 2 ? 10 : 1);
            times << ms;
            line = line.mid(m.capturedLength());
        }
        const QString words = line.toString().trimmed();
        for (qint64 ms : times)
            out << LyricLine{ms, words};
    }
    // Stable, so lines with the same time keep the order they have in the file.
    std::stable_sort(out.begin(), out.end(), [](const LyricLine &a, const LyricLine &b) { return a.ms < b.ms; });
    return out;
}

Cues read(const QString &path)
{
    Cues out;
    SF_INFO info{};
    const SoundFile f = openSound(path, info);
    // The rate is a divisor further down, so a file without a usable one yields no cues.
    if (!f || info.samplerate <= 0)
        return out;
    out.sampleRate = info.samplerate;
    out.frames = info.frames;
    std::vector<std::int64_t> starts = cueOffsets(f.get());

    QList<LyricLine> lyrics;
    QFile lrc(lyricsPathFor(path));
    // A lyrics file is a few kilobytes; a huge one is not read.
    if (lrc.size() <= 4 * 1024 * 1024 && lrc.open(QIODevice::ReadOnly))
        lyrics = parseLyrics(lrc.readAll());

    const qint64 rate = info.samplerate;
    std::vector<QString> texts;
    if (starts.empty()) {
        for (const LyricLine &line : lyrics) {
            // Milliseconds to frames: 12500 ms at 44100 Hz is frame 551250.
            starts.push_back(line.ms * rate / 1000);
            texts.push_back(line.text);
        }
    } else {
        // A lyrics time is kept to the hundredth of a second: the line within
        // 15 ms of a cue is its words.
        texts.resize(starts.size());
        // The first lyrics line still free. It moves past each match, so no line is given to two
        // cues.
        qsizetype next = 0;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const qint64 ms = starts[i] * 1000 / rate;
            for (qsizetype j = next; j < lyrics.size() && lyrics[j].ms <= ms + 15; ++j) {
                // A cue at 1234 ms accepts lines from 1219 to 1249 ms and takes the earliest;
                // without one its text stays empty.
                if (lyrics[j].ms >= ms - 15) {
                    texts[i] = lyrics[j].text;
                    next = j + 1;
                    break;
                }
            }
        }
    }
    // In time order, within the file, one sentence for each start.
    std::vector<std::size_t> order(starts.size());
    // Indices are sorted instead of the starts themselves, so that starts and texts stay paired.
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return starts[a] < starts[b]; });
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::int64_t start = starts[order[k]];
        if (start < 0 || start >= out.frames)
            continue;
        // Of several cues on one frame the first in the order before sorting is kept, with its
        // words.
        if (!out.sentences.empty() && out.sentences.back().start == start)
            continue;
        if (!out.sentences.empty())
            out.sentences.back().end = start;
        // The end is provisional: the next sentence kept pulls it back to its own start. Starts 0
        // and 1000 in a file of 5000 frames give [0, 1000) and [1000, 5000).
        out.sentences.push_back({start, out.frames, texts[order[k]]});
    }
    if (!out.sentences.empty())
        qCDebug(lcRecorder) << path << "has" << out.sentences.size() << "cued sentences";
    return out;
}

int indexAt(const std::vector<SentenceFinder::Sentence> &sentences, std::int64_t frame)
{
    // Finds the first sentence starting after frame; the one before it holds frame. With starts 0
    // and 1000, frame 1000 gives 1, and a frame ahead of the first start gives -1.
    const auto after = std::upper_bound(sentences.begin(), sentences.end(), frame,
                                        [](std::int64_t f, const SentenceFinder::Sentence &s) { return f < s.start; });
    return int(after - sentences.begin()) - 1;
}

int step(const std::vector<SentenceFinder::Sentence> &sentences, std::int64_t frame, int direction,
         std::int64_t graceFrames)
{
    if (sentences.empty())
        return -1;
    const int at = indexAt(sentences, frame);
    if (direction > 0) {
        // Ahead of the first sentence at is -1, so this leads to sentence 0.
        const int next = at + 1;
        return next < int(sentences.size()) ? next : -1;
    }
    if (at < 0)
        return 0;
    // Exactly graceFrames into a sentence still counts as near its start and goes on to the one
    // before.
    if (frame - sentences[std::size_t(at)].start > graceFrames)
        return at;
    return std::max(0, at - 1);
}

} // namespace LessonCues
