/*
 * Remembers sentence boundaries in one JSON document that is read whole and rewritten whole.
 * sentences() ties the steps together: it takes the key, asks find(), and only on a miss runs the
 * finder and hands the result to store(). The object holds nothing but the file name, so each
 * lookup goes back to the disk. An entry counts only when the finder's settings and the sound
 * file's path, size and time all agree.
 */
#include "recorder/SentenceCache.h"

#include "base/SafeFile.h"
#include "recorder/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// What the sentences were found with: entries found otherwise are read anew.
QString finderVersion()
{
    using namespace SentenceFinder;
    // With the present constants this gives "1:10/32/8/300/300/80". Changing a constant drops the
    // kept entries by itself; a change to the algorithm that leaves them alone needs the leading 1
    // raised.
    return QStringLiteral("1:%1/%2/%3/%4/%5/%6")
        .arg(FrameMs)
        .arg(ThresholdDb)
        .arg(FloorDb)
        .arg(MinPauseMs)
        .arg(MinSentenceMs)
        .arg(MarginMs);
}

// The kept entries, or none when the file is missing, damaged or of
// another finder.
QJsonArray readEntries(const QString &file)
{
    QFile f(file);
    // A file far larger than MaxFiles long lessons is not ours.
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024 * 1024)
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    // A file that cannot be opened has already returned without a log line, as is normal before
    // the first store(). A damaged one is logged, and the next successful store() replaces it.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qCWarning(lcRecorder) << "the sentence cache" << file << "is damaged and starts afresh:" << error.errorString();
        return {};
    }
    if (doc.object().value(QStringLiteral("finder")).toString() != finderVersion())
        return {};
    return doc.object().value(QStringLiteral("files")).toArray();
}

bool sameFile(const QJsonObject &entry, const SentenceCache::Key &key)
{
    // A missing size reads as -2, which equals neither a real size nor the -1 of an empty key, so
    // such an entry never matches.
    return entry.value(QStringLiteral("path")).toString() == key.path
        && entry.value(QStringLiteral("size")).toInteger(-2) == key.size
        && entry.value(QStringLiteral("modified")).toInteger(-1) == key.modifiedMs;
}

} // namespace

SentenceCache::SentenceCache(QString file)
    : m_file(std::move(file))
{
}

QString SentenceCache::fileIn(const QString &dataFolder)
{
    return dataFolder.isEmpty() ? QString() : dataFolder + QStringLiteral("/sentences.json");
}

SentenceCache::Key SentenceCache::keyOf(const QString &soundFile)
{
    const QFileInfo info(soundFile);
    if (!info.isFile())
        return {};
    const QString canonical = info.canonicalFilePath();
    // Links are resolved so that two routes to one file share an entry. The canonical path is
    // empty if the file vanishes after the test above, hence the fallback.
    return Key{canonical.isEmpty() ? info.absoluteFilePath() : canonical, info.size(),
               info.lastModified().toMSecsSinceEpoch()};
}

std::optional<std::vector<SentenceFinder::Sentence>> SentenceCache::find(const Key &key) const
{
    if (!key.valid())
        return std::nullopt;
    const QJsonArray entries = readEntries(m_file);
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        if (!sameFile(entry, key))
            continue;
        std::vector<SentenceFinder::Sentence> found;
        const QJsonArray list = entry.value(QStringLiteral("sentences")).toArray();
        for (const QJsonValue &s : list) {
            const QJsonArray pair = s.toArray();
            // A missing or non-numeric bound becomes -1 and fails the test below. Sentences may
            // touch but not overlap: [0,500],[500,900] passes, [0,500],[400,900] rejects the whole
            // entry.
            const qint64 start = pair.at(0).toInteger(-1), end = pair.at(1).toInteger(-1);
            // An entry that does not hold together is not trusted.
            if (pair.size() != 2 || start < 0 || end <= start || (!found.empty() && start < found.back().end))
                return std::nullopt;
            found.push_back({start, end, {}});
        }
        // An empty list is still an answer: a file in which no sentences were found is not read
        // again.
        return found;
    }
    return std::nullopt;
}

bool SentenceCache::store(const Key &key, const std::vector<SentenceFinder::Sentence> &sentences) const
{
    if (m_file.isEmpty() || !key.valid())
        return false;
    QJsonArray list;
    // Only the bounds are written; a sentence's text is dropped and comes back empty from find().
    for (const SentenceFinder::Sentence &s : sentences)
        list.append(QJsonArray{qint64(s.start), qint64(s.end)});
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QJsonObject entry{{QStringLiteral("path"), key.path},
                      {QStringLiteral("size"), key.size},
                      {QStringLiteral("modified"), key.modifiedMs},
                      {QStringLiteral("used"), now},
                      {QStringLiteral("sentences"), list}};
    // The other files' entries stay, the newest first, up to MaxFiles.
    std::vector<QJsonObject> entries{entry};
    // Read again just before writing, so that entries added by another copy since find() are
    // carried over. Entries of another finder version come back as none and so disappear here.
    const QJsonArray old = readEntries(m_file);
    for (const QJsonValue &value : old) {
        const QJsonObject other = value.toObject();
        if (other.value(QStringLiteral("path")).toString() != key.path)
            entries.push_back(other);
    }
    // Sorting starts after the first element, so the new entry stays in front and the cut below
    // cannot remove it, whatever the clock says.
    std::stable_sort(entries.begin() + 1, entries.end(), [](const QJsonObject &x, const QJsonObject &y) {
        return x.value(QStringLiteral("used")).toInteger() > y.value(QStringLiteral("used")).toInteger();
    });
    if (entries.size() > std::size_t(MaxFiles))
        entries.resize(std::size_t(MaxFiles));
    QJsonArray files;
    for (const QJsonObject &e : entries)
        files.append(e);
    const QJsonObject doc{{QStringLiteral("finder"), finderVersion()}, {QStringLiteral("files"), files}};
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QString error;
    if (!SafeFile::writeAll(m_file, QJsonDocument(doc).toJson(QJsonDocument::Compact), &error)) {
        qCWarning(lcRecorder) << "the sentences found were not kept in" << m_file << ":" << error;
        return false;
    }
    return true;
}

std::vector<SentenceFinder::Sentence> SentenceCache::sentences(const QString &soundFile, const QString &soundFont,
                                                               const std::atomic<bool> *cancel, bool *read) const
{
    if (read)
        *read = false;
    // The key is taken before reading: a file changed meanwhile is read again next time.
    const Key key = keyOf(soundFile);
    if (std::optional<std::vector<SentenceFinder::Sentence>> kept = find(key))
        return std::move(*kept);
    if (read)
        *read = true;
    std::vector<SentenceFinder::Sentence> found = SentenceFinder::findInFile(soundFile, soundFont, cancel);
    // A cancelled read gives an empty list, which looks the same as a file without sentences.
    // Storing it would hide the sentences until the file changed.
    if ((cancel && cancel->load()) || !key.valid())
        return found;
    // The result is ignored because a failed write only costs another reading next time.
    store(key, found);
    return found;
}
