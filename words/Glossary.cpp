#include "words/Glossary.h"

#include "base/CodePage936.h"
#include "words/Log.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <algorithm>
#include <array>

#include <sys/stat.h>

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
} // namespace

bool SequentialReader::nextField(QByteArray &field)
{
    QByteArrayView view;
    const bool read = nextField(view);
    field = view.toByteArray();
    return read;
}

bool SequentialReader::nextField(QByteArrayView &field)
{
    const qsizetype n = m_data.size();
    const bool afterComma = m_afterComma;
    m_afterComma = false;
    // Blanks before a field are not part of it; nor are empty lines between
    // records, but a comma at the end of a line leaves an empty field.
    while (m_pos < n && (isBlank(m_data[m_pos]) || (!afterComma && isLineEnd(m_data[m_pos]))))
        ++m_pos;
    if (m_pos >= n || isLineEnd(m_data[m_pos])) {
        field = {};
        return afterComma;
    }
    if (m_data[m_pos] == '"') {
        const qsizetype start = ++m_pos;
        qsizetype close = m_data.indexOf('"', start);
        if (close < 0)
            close = n; // unbalanced: the field runs to the end
        field = QByteArrayView(m_data).sliced(start, close - start);
        m_pos = close + 1;
        // Whatever stands between the closing quote and the next separator is dropped.
        while (m_pos < n && m_data[m_pos] != ',' && !isLineEnd(m_data[m_pos]))
            ++m_pos;
    } else {
        const qsizetype start = m_pos;
        while (m_pos < n && m_data[m_pos] != ',' && !isLineEnd(m_data[m_pos]))
            ++m_pos;
        qsizetype end = m_pos;
        while (end > start && isBlank(m_data[end - 1]))
            --end;
        field = QByteArrayView(m_data).sliced(start, end - start);
    }
    if (m_pos < n && m_data[m_pos] == ',') {
        ++m_pos;
        m_afterComma = true;
    }
    return true;
}

bool SequentialReader::nextRecord(GlossaryRecord &record)
{
    return nextField(record.key) && nextField(record.meaning);
}

bool SequentialReader::nextRecord(QByteArrayView &key, QByteArrayView &meaning)
{
    return nextField(key) && nextField(meaning);
}

void appendSequentialLine(QByteArray &out, QByteArrayView key, QByteArrayView meaning)
{
    const qsizetype keyAt = out.size() + 1;
    out.append('"').append(key).append("\",\"").append(meaning).append("\"\r\n");
    char *line = out.data();
    std::replace(line + keyAt, line + keyAt + key.size(), '"', '\'');
    const qsizetype meaningAt = keyAt + key.size() + 3;
    std::replace(line + meaningAt, line + meaningAt + meaning.size(), '"', '\'');
}

QByteArray sequentialLine(const QByteArray &key, const QByteArray &meaning)
{
    QByteArray line;
    line.reserve(key.size() + meaning.size() + 7);
    appendSequentialLine(line, key, meaning);
    return line;
}

QString Glossary::letterPath(QChar first) const
{
    const QChar upper = first.toUpper();
    if (m_folder.isEmpty() || upper < u'A' || upper > u'Z')
        return {};
    return letterFolder() + u'/' + upper + QStringLiteral(".dat");
}

bool Glossary::splitNeeded() const
{
    // The last letter file is looked at before the marker: a split that
    // another program is running has written its marker before any letter
    // file, and removes it only after the last one.
    return QFile::exists(masterPath()) && (!QFile::exists(letterPath(u'z')) || QFile::exists(splitMarkerPath()));
}

void Glossary::SplitGlossary(SplitProgress &progress)
{
    // Without a data folder there is no glossary: its files would otherwise
    // land at the top of the file system.
    if (m_folder.isEmpty()) {
        progress.finishProgress();
        return;
    }
    // The letter files' folder.
    if (!QDir(letterFolder()).exists())
        QDir().mkpath(letterFolder());
    if (splitNeeded()) {
        // One program at a time: a second copy started at the same moment
        // waits here until the first has finished, and then finds the letter
        // files complete. Where no lock can be made (a folder that cannot be
        // written), the split runs unguarded and its writes fail as they would.
        QLockFile lock(lockPath());
        lock.lock();
        if (splitNeeded())
            splitOnce(progress);
        // The letter files are new: none of what was read from them holds.
        forgetLetterFiles();
    }
    progress.finishProgress();
}

void Glossary::splitOnce(SplitProgress &progress)
{
    // A marker left behind means a split stopped half-way (the program was
    // killed, or a letter file could not be written): its letter files are
    // partial and are written afresh. Otherwise the records are appended to
    // what the files hold, as when only the last letter file was deleted.
    const bool redo = QFile::exists(splitMarkerPath());
    QFile marker(splitMarkerPath());
    bool complete = marker.open(QIODevice::WriteOnly) && marker.write("splitting\n") > 0 && marker.flush();
    marker.close();
    progress.showProgress();

    // The master is read once; each record goes to the letter of its key.
    QFile masterFile(masterPath());
    const QByteArray master = masterFile.open(QIODevice::ReadOnly) ? masterFile.readAll() : QByteArray();
    masterFile.close();
    std::array<QByteArray, 26> letters;
    SequentialReader reader(master);
    QByteArrayView key;
    QByteArrayView meaning;
    QByteArray lowered;
    for (int records = 1; reader.nextRecord(key, meaning); ++records) {
        // Often enough for the window, not at the price of a clock reading
        // for every record.
        if (records % 256 == 0)
            progress.letEventsRun();
        const bool ascii = std::all_of(key.begin(), key.end(), [](char c) { return uchar(c) < 0x80; });
        if (!ascii) {
            lowered = lowerKey(key.toByteArray());
            key = lowered;
        }
        const char first = key.isEmpty() ? 0 : (ascii ? lowerAscii(key.front()) : key.front());
        if (first < 'a' || first > 'z')
            continue;
        QByteArray &letter = letters[first - 'a'];
        const qsizetype keyAt = letter.size() + 1;
        appendSequentialLine(letter, key, meaning);
        // An ASCII key is lower-cased in place, byte by byte.
        if (ascii)
            std::transform(letter.begin() + keyAt, letter.begin() + keyAt + key.size(), letter.begin() + keyAt,
                           lowerAscii);
    }

    // One step of the progress window for each letter file.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        QFile out(letterPath(QChar(letter)));
        const bool writable = out.open(redo ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append);
        progress.advanceProgress();
        progress.letEventsRun();
        const QByteArray &lines = letters[letter - 'a'];
        complete = writable && out.write(lines) == lines.size() && out.flush() && complete;
        out.close();
        progress.letEventsRun();
    }
    // Only a split that wrote every letter file in full counts as done.
    if (complete)
        QFile::remove(splitMarkerPath());
    else
        qCWarning(lcWords) << "the glossary split in" << letterFolder()
                           << "did not write every letter file; it is done again at the next start";
}

QByteArray Glossary::lowerKey(const QByteArray &key)
{
    // An ASCII key is lower-cased byte by byte; any other goes through the
    // code page, so that both give the bytes of the lower-cased text.
    const bool ascii = std::all_of(key.begin(), key.end(), [](char c) { return uchar(c) < 0x80; });
    if (ascii)
        return key.toLower();
    return CodePage936::encode(CodePage936::decode(key).toLower());
}

bool Glossary::isReadable() const
{
    if (m_folder.isEmpty() || QFile::exists(splitMarkerPath()))
        return false;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        QFile file(letterPath(QChar(letter)));
        if (!file.open(QIODevice::ReadOnly))
            return false;
    }
    return true;
}

void Glossary::c2e()
{
    // Not found leaves the meaning equal to the word.
    GlossaryMeaning = GlossaryWord;
    if (GlossaryWord.isEmpty())
        return;
    const QChar upper = GlossaryWord.at(0).toUpper();
    if (m_folder.isEmpty() || upper < u'A' || upper > u'Z')
        return;
    const LetterIndex *index = letterIndex(upper);
    if (!index)
        return;
    // Keys are compared without regard to case, and only a key of the
    // word's length in code page 936 bytes (or one more, for the trailing
    // full stop of an abbreviation) counts.
    const QString word = GlossaryWord.toLower();
    const bool ascii = std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x80; });
    const qsizetype wordBytes = ascii ? word.size() : CodePage936::encode(word).size();
    // The first matching record of the file wins.
    const LetterIndex::Entry *first = nullptr;
    // The word with a full stop, in a buffer kept from word to word.
    m_dottedWord.resize(word.size() + 1);
    std::copy(word.cbegin(), word.cend(), m_dottedWord.begin());
    m_dottedWord[word.size()] = u'.';
    for (const QString *key : {&word, static_cast<const QString *>(&m_dottedWord)}) {
        const auto found = index->entries.constFind(*key);
        if (found == index->entries.constEnd())
            continue;
        for (const LetterIndex::Entry &entry : *found) {
            if ((entry.keyBytes == wordBytes || entry.keyBytes == wordBytes + 1)
                && (!first || entry.order < first->order))
                first = &entry;
        }
    }
    // Its first sense is the meaning.
    if (first)
        GlossaryMeaning = firstSense(CodePage936::decode(first->meaning));
}

const Glossary::LetterIndex *Glossary::letterIndex(QChar upper)
{
    const int letter = upper.unicode() - u'A';
    if (letter < 0 || letter >= int(m_letters.size()))
        return nullptr;
    LetterIndex &index = m_letters[size_t(letter)];
    // Nothing in the data or letter folder has changed since the file was
    // last found as it was read: its keys answer without a look at it.
    if (index.loaded && index.unchangedSince == FolderWatch::notices() && m_watch.isWatching())
        return &index;

    if (index.path.isEmpty())
        index.path = QFile::encodeName(letterPath(upper));
    // The watch stands before the file is looked at, so that no change
    // after that look goes unnoticed.
    if (!m_watch.isWatching() && m_watchDue) {
        m_watchDue = false;
        m_watch.watch({QFile::encodeName(m_folder), QFile::encodeName(letterFolder())});
    }
    const quint64 notices = FolderWatch::notices();
    const bool wasWatching = m_watch.isWatching();
    m_watch.settle();
    const bool watching = m_watch.isWatching();
    // A watch that ended is set up again at the next lookup.
    if (wasWatching && !watching)
        m_watchDue = true;

    struct stat status = {};
    if (::stat(index.path.constData(), &status) != 0) {
        index.loaded = false;
        index.entries.clear();
        return nullptr;
    }
    const qint64 modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    if (index.loaded && index.size == status.st_size && index.modifiedNs == modifiedNs && index.device == status.st_dev
        && index.inode == status.st_ino) {
        index.unchangedSince = watching && !index.linked ? notices : NeverUnchanged;
        return &index;
    }

    index.loaded = false;
    index.entries.clear();
    QFile file(QFile::decodeName(index.path));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray data = file.readAll();
    file.close();
    SequentialReader reader(data);
    GlossaryRecord record;
    for (qsizetype order = 0; reader.nextRecord(record); ++order) {
        const bool ascii = std::all_of(record.key.begin(), record.key.end(), [](char c) { return uchar(c) < 0x80; });
        const QString key = (ascii ? QString::fromLatin1(record.key) : CodePage936::decode(record.key)).toLower();
        QList<LetterIndex::Entry> &entries = index.entries[key];
        const qsizetype keyBytes = record.key.size();
        // Of the records with the same key and length only the first can win.
        if (std::none_of(entries.begin(), entries.end(),
                         [keyBytes](const LetterIndex::Entry &e) { return e.keyBytes == keyBytes; }))
            entries.append({order, keyBytes, record.meaning});
    }
    index.size = status.st_size;
    index.modifiedNs = modifiedNs;
    index.device = status.st_dev;
    index.inode = status.st_ino;
    // A change to the file a link leads to is not a change in the letter
    // folder: such a file is looked at on every lookup.
    struct stat link = {};
    index.linked = ::lstat(index.path.constData(), &link) != 0 || S_ISLNK(link.st_mode);
    index.unchangedSince = watching && !index.linked ? notices : NeverUnchanged;
    index.loaded = true;
    // A folder that could not be watched (not made yet, say) is tried
    // again once it holds a file that was read.
    if (!watching)
        m_watchDue = true;
    return &index;
}

void Glossary::forgetLetterFiles()
{
    m_letters = {};
    m_watch.stop();
    m_watchDue = true;
}

QString Glossary::firstSense(const QString &meaning)
{
    for (qsizetype i = 1; i < meaning.size(); ++i) {
        const char16_t c = meaning[i].unicode();
        const bool stop =
            c == u';' || c == u',' || c == u'，' || c == u'；' || (c == u' ' && meaning[i - 1].unicode() > 127);
        if (stop)
            return meaning.left(i + 1);
    }
    return meaning;
}
