/*
 * Turns a text into a wav and a timed .lrc with the help of a speech renderer passed in from
 * outside. start() picks the file name, then hands over one request whose done callback does the
 * disk work: writeWave() first, and lrcText() once the wav has its final name. Progress and
 * results come back as queued calls to this object's thread, where m_busy is cleared and finished
 * is emitted. Between start() and that moment a second start() is refused.
 */
#include "speech/LineRenderer.h"

#include "base/SafeFile.h"
#include "speech/FliteSpeech.h"
#include "speech/Log.h"
#include "audio/SndfileLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// A run of other characters becomes one blank, written only when a kept character follows, so none
// is left at either end: "It's 9:30!" gives "It s 9 30". A text without ASCII letters or digits
// gives an empty string.
QString asciiWords(const QString &text)
{
    QString out;
    bool blank = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (keep) {
            if (blank && !out.isEmpty())
                out += u' ';
            out += c;
            blank = false;
        } else {
            blank = true;
        }
    }
    return out;
}

// Fractions of a hundredth are dropped and minutes do not wrap into hours. Sample 1000000 at 16000
// Hz is 6250 hundredths, so "[01:02.50]". A rate of zero gives time zero instead of a division by
// zero.
QString lrcTime(qint64 sample, int rate)
{
    const qint64 centis = rate > 0 ? sample * 100 / rate : 0;
    return QStringLiteral("[%1:%2.%3]")
        .arg(centis / 6000, 2, 10, QChar(u'0'))
        .arg((centis / 100) % 60, 2, 10, QChar(u'0'))
        .arg(centis % 100, 2, 10, QChar(u'0'));
}
} // namespace

LineRenderer::LineRenderer(SpeechRenderer &speech, QObject *parent)
    : QObject(parent)
    , m_speech(speech)
{
    // Registered so that the result type can also travel through queued signal connections.
    qRegisterMetaType<LineRendering>();
}

QString LineRenderer::fileNameFor(const QString &text, const QTime &now, const QString &dir)
{
    const QString stamp = QStringLiteral("TTS ") + now.toString(QStringLiteral("hhmmss"));
    QString words = asciiWords(text);
    QString base = stamp;
    if (!words.isEmpty()) {
        base += u' ' + words;
        if (base.size() > 40) {
            base.truncate(40);
            // Whole words where the cut allows it.
            const qsizetype blank = base.lastIndexOf(u' ');
            // The blank right after the stamp sits at index stamp.size(). If that is the last one,
            // a single long word fills the name, and cutting there would lose it, so the word
            // stays cut at 40 characters.
            if (blank > stamp.size())
                base.truncate(blank);
        }
    }
    base = base.trimmed();
    const QDir folder(dir);
    // The .part name counts too: it belongs to a wav still being written. The .lrc counts because
    // the lyrics file takes the same base name.
    auto taken = [&folder](const QString &name) {
        return folder.exists(name + QStringLiteral(".wav")) || folder.exists(u'.' + name + QStringLiteral(".wav.part"))
            || folder.exists(name + QStringLiteral(".lrc"));
    };
    QString name = base;
    for (int n = 2; taken(name); ++n) {
        const QString suffix = QStringLiteral(" %1").arg(n);
        // The base is shortened by the length of the number, so the name keeps within 40
        // characters: " 2" leaves 38 for the base, " 10" leaves 37.
        name = base.left(40 - suffix.size()).trimmed() + suffix;
    }
    return name + QStringLiteral(".wav");
}

QByteArray LineRenderer::lrcText(const QString &title, const QStringList &sentences, const QList<qint64> &starts,
                                 int sampleRate)
{
    // A ']' in the title would close the tag early, hence the round bracket.
    QString out = QStringLiteral("[ti:") + QString(title).replace(u']', u')') + QStringLiteral("]\n[re:Lindora]\n");
    for (qsizetype i = 0; i < sentences.size() && i < starts.size(); ++i)
        out += lrcTime(starts[i], sampleRate) + sentences[i] + u'\n';
    return out.toUtf8();
}

bool LineRenderer::writeWave(const QString &path, const SpeechRendering &r, const QString &title,
                             const QString &comment, QString *error)
{
    const QFileInfo target(path);
    const QString part = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    auto fail = [&](const QString &why) {
        // A leftover .part would make fileNameFor() treat the name as taken.
        QFile::remove(part);
        qCWarning(lcSpeech) << "line audio" << path << "not written:" << why;
        if (error)
            *error = why;
        return false;
    };
    SF_INFO info{};
    info.samplerate = r.sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *f = sndfile().sf_open(QFile::encodeName(part).constData(), SFM_WRITE, &info);
    if (!f)
        return fail(QString::fromUtf8(sndfile().sf_strerror(nullptr)));
    // The strings and the cues go before the samples.
    sndfile().sf_set_string(f, SF_STR_TITLE, title.toUtf8().constData());
    sndfile().sf_set_string(f, SF_STR_COMMENT, comment.left(30000).toUtf8().constData());
    sndfile().sf_set_string(f, SF_STR_SOFTWARE, "Lindora");
    const qsizetype cues = r.sentenceStarts.size();
    if (cues > 0) {
        // Sized for the actual number of cues, since SF_CUES itself declares a fixed array.
        std::vector<unsigned char> buffer(sizeof(uint32_t) + sizeof(SF_CUE_POINT) * size_t(cues) + 8, 0);
        auto *count = reinterpret_cast<uint32_t *>(buffer.data());
        *count = uint32_t(cues);
        // SF_CUES lays the points out right after the count, aligned as the
        // struct of one point would be.
        auto *points = reinterpret_cast<SF_CUE_POINT *>(buffer.data() + offsetof(SF_CUES, cue_points));
        for (qsizetype i = 0; i < cues; ++i) {
            SF_CUE_POINT &p = points[i];
            p.indx = int32_t(i + 1);
            p.position = uint32_t(r.sentenceStarts[i]);
            p.fcc_chunk = 0x61746164; // "data"
            p.chunk_start = 0;
            p.block_start = 0;
            p.sample_offset = uint32_t(r.sentenceStarts[i]);
            // value(i) gives an empty label where there are fewer sentences than starts; snprintf
            // cuts a label too long for the field and still ends it with a zero.
            std::snprintf(p.name, sizeof p.name, "%s", r.sentences.value(i).left(200).toUtf8().constData());
        }
        sndfile().sf_command(f, SFC_SET_CUE, buffer.data(), int(buffer.size()));
    }
    const sf_count_t written = sndfile().sf_write_short(f, r.samples.data(), sf_count_t(r.samples.size()));
    const bool wroteAll = written == sf_count_t(r.samples.size());
    // Read before sf_close(), after which the handle can no longer be asked.
    const QString writeError = QString::fromUtf8(sndfile().sf_strerror(f));
    sndfile().sf_write_sync(f);
    // The close comes first in the condition, so the handle is released after a short write as
    // well.
    if (sndfile().sf_close(f) != 0 || !wroteAll)
        return fail(wroteAll ? QStringLiteral("cannot close the file") : writeError);
    // On the disk before it takes its name.
    if (const int fd = ::open(QFile::encodeName(part).constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        if (!synced)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    // rename() would silently replace an existing file, and the name was chosen before the
    // synthesis, which may have taken long.
    if (QFile::exists(path))
        return fail(QStringLiteral("the name is taken"));
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

bool LineRenderer::start(const QString &text, const QString &musicDir, int speaker, int wordsPerMinute, int pauseMs)
{
    // Tested before any state changes, so a refusal leaves m_busy and the current cancel flag as
    // they were.
    if (m_busy || FliteSpeech::sentences(FliteSpeech::speakableAscii(text)).isEmpty())
        return false;
    m_busy = true;
    // A new flag for each rendering: one raised for an earlier line cannot cancel this one. The
    // request shares ownership, so the flag outlives this object if need be.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    const QString name = fileNameFor(text, QTime::currentTime(), musicDir);
    const QString path = musicDir + u'/' + name;
    QPointer<LineRenderer> self(this);
    RenderRequest request;
    request.text = text;
    request.speaker = speaker;
    request.wordsPerMinute = wordsPerMinute;
    request.pauseMs = pauseMs;
    // 3600 s at 16000 samples a second: 57600000 samples.
    request.maxSamples = MaxSeconds * 16000;
    request.cancel = m_cancel;
    request.progress = [self](int done, int total) {
        QMetaObject::invokeMethod(
            self,
            [self, done, total] {
                if (self)
                    emit self->progress(done, total);
            },
            Qt::QueuedConnection);
    };
    // Runs where the renderer calls it, so it works on captured copies and leaves the members to
    // the queued call below. A cancelled rendering writes no file and reports neither ok nor an
    // error.
    request.done = [self, path, text](const SpeechRendering &r) {
        LineRendering out;
        out.cancelled = r.cancelled;
        out.sentences = r.sentences;
        out.cueSamples = r.sentenceStarts;
        out.frames = qint64(r.samples.size());
        out.sampleRate = r.sampleRate;
        if (!r.cancelled) {
            if (r.samples.empty()) {
                out.error = QStringLiteral("没有可朗读的内容 (nothing to say)");
            } else {
                const QString title = r.sentences.value(0);
                QString why;
                out.ok = writeWave(path, r, title, text, &why);
                if (out.ok) {
                    out.wavePath = path;
                    const QString lrc = QFileInfo(path).absolutePath() + u'/' + QFileInfo(path).completeBaseName()
                        + QStringLiteral(".lrc");
                    const QByteArray bytes = lrcText(title, r.sentences, r.sentenceStarts, r.sampleRate);
                    QString lrcWhy;
                    // The wav is already complete here, so a failed lyrics file is only logged: ok
                    // stays true and lrcPath stays empty.
                    if (SafeFile::writeAll(lrc, bytes, &lrcWhy))
                        out.lrcPath = lrc;
                    else
                        qCWarning(lcSpeech) << "lyrics file" << lrc << "not written:" << lrcWhy;
                } else {
                    out.error = why;
                }
            }
        }
        QMetaObject::invokeMethod(
            self,
            [self, out] {
                LineRenderer *renderer = self.data();
                if (!renderer)
                    return;
                // Cleared before the signal, so that a slot connected to finished can start the
                // next line at once.
                renderer->m_busy = false;
                emit renderer->finished(out);
            },
            Qt::QueuedConnection);
    };
    m_speech.render(std::move(request));
    return true;
}

// Only raises the flag. busy() stays true until the renderer calls done and the queued result
// arrives. Once done has begun writing, the flag no longer stops the files, as done looks at
// r.cancelled alone.
void LineRenderer::cancel()
{
    if (m_cancel)
        m_cancel->store(true);
}
