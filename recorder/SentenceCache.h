#pragma once

#include "recorder/SentenceFinder.h"

#include <QString>

#include <atomic>
#include <optional>
#include <vector>

// The sentences found in lesson files, kept in a small file of the program's
// own (JSON, in the learner's data folder), so that reopening a long lesson
// shows its sentences at once instead of reading it all again. An entry
// counts only while its file has the same size and modification time as
// when it was read; a changed file is read anew. The entries used longest
// ago go once there are more than MaxFiles.
//
// Any one thread at a time; two running copies of the program may each
// write the file, the later write winning (an entry lost is only found again).
class SentenceCache
{
public:
    static constexpr int MaxFiles = 200;

    // The file a sound file is known by: its path, size and time.
    struct Key
    {
        QString path; // absolute, links resolved
        qint64 size = -1;
        qint64 modifiedMs = 0;
        bool valid() const { return !path.isEmpty() && size >= 0; }
    };
    static Key keyOf(const QString &soundFile);

    // The cache kept in `file`; an empty name keeps nothing (no data folder).
    explicit SentenceCache(QString file);
    // The cache's file in the learner's data folder; empty without one.
    static QString fileIn(const QString &dataFolder);

    // The sentences kept for a sound file as it is now, if any.
    std::optional<std::vector<SentenceFinder::Sentence>> find(const Key &key) const;
    // Keeps the sentences found for the file as it was when read; false when
    // the cache file could not be written.
    bool store(const Key &key, const std::vector<SentenceFinder::Sentence> &sentences) const;

    // The sentences of a sound file: kept ones when the file is unchanged,
    // else read from the file and kept. *read tells whether the file was
    // read. Empty when it cannot be read or `cancel` was set.
    std::vector<SentenceFinder::Sentence> sentences(const QString &soundFile, const QString &soundFont,
                                                    const std::atomic<bool> *cancel = nullptr,
                                                    bool *read = nullptr) const;

private:
    QString m_file;
};
