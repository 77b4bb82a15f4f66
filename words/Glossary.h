#pragma once

#include "base/FolderWatch.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <array>

// One record of a glossary file: an English key and its Chinese meaning, as
// the bytes of the file (code page 936).
struct GlossaryRecord
{
    QByteArray key;
    QByteArray meaning;
};

// Reads glossary files, a plain list of text fields: fields separated
// by commas or line ends, a field optionally in double quotes (which may then
// hold commas and line breaks), blanks around unquoted fields dropped. Fields
// pair up into records regardless of line ends; blank lines are skipped, and
// a last key without its meaning is dropped. Anything else that is odd about
// the file (an unbalanced quote, invalid bytes) is read as well as it goes.
class SequentialReader
{
public:
    explicit SequentialReader(const QByteArray &data)
        : m_data(data)
    {
    }
    bool nextField(QByteArray &field);
    bool nextRecord(GlossaryRecord &record);
    // The same without copies: the fields are views into the data read.
    bool nextField(QByteArrayView &field);
    bool nextRecord(QByteArrayView &key, QByteArrayView &meaning);

private:
    const QByteArray &m_data;
    qsizetype m_pos = 0;
    bool m_afterComma = false;
};

// One record as the glossary's files hold it: both fields in double
// quotes, one comma between them, CR LF after. A double quote inside a field
// cannot be written in this convention and becomes an apostrophe, so that
// every record reads back as written.
QByteArray sequentialLine(const QByteArray &key, const QByteArray &meaning);
// The same record appended to out.
void appendSequentialLine(QByteArray &out, QByteArrayView key, QByteArrayView meaning);

// What the letter-file split reports to the window while it runs.
class SplitProgress
{
public:
    virtual ~SplitProgress() = default;
    virtual void showProgress() = 0; // the progress window appears
    virtual void advanceProgress() = 0; // one letter further
    virtual void finishProgress() = 0; // bar to its maximum, window closed
    virtual void letEventsRun() = 0; // pending window events may run here
};

// A split that reports to nobody: for tools and measurements.
class QuietSplitProgress : public SplitProgress
{
public:
    void showProgress() override { }
    void advanceProgress() override { }
    void finishProgress() override { }
    void letEventsRun() override { }
};

// The program's own English-to-Chinese glossary: a master file "tarnel.dat"
// in the program's data folder, split once into letter files "tarnel/A.dat"
// to "tarnel/Z.dat" (upper-case names, keys in lower case), and searched one
// letter file at a time.
//
// GlossaryWord and GlossaryMeaning are shared by the word-pointing and the
// translation features: a caller stores the word, runs c2e and reads the
// meaning, which differs from the word exactly when it was found.
//
// A letter file is read and its keys parsed on the first lookup under its
// letter, and kept: later lookups under that letter cost a hash probe. The
// data and letter folders are watched, and after any change in them each
// letter file's status is looked at again on its next lookup: one that was
// rewritten (a new split, here or by another copy of the program) or removed
// is read again or no longer answered. Where the folders cannot be watched,
// every lookup looks at the file's status.
// User-interface thread only.
class Glossary
{
public:
    explicit Glossary(const QString &folder = QString())
        : m_folder(folder)
    {
    }

    void setFolder(const QString &folder)
    {
        m_folder = folder;
        forgetLetterFiles();
    }
    QString folder() const { return m_folder; }
    QString masterPath() const { return m_folder + QStringLiteral("/tarnel.dat"); }
    QString letterFolder() const { return m_folder + QStringLiteral("/tarnel"); }
    // The letter file for a word's first character; empty when the character
    // is not a letter a-z in either case (no such file exists).
    QString letterPath(QChar first) const;

    // While a split runs, this marker stands in the data folder; one left
    // behind by a split that never finished makes the next start split again
    // from scratch. The lock lets one program at a time split.
    QString splitMarkerPath() const { return m_folder + QStringLiteral("/tarnel.splitting"); }
    QString lockPath() const { return m_folder + QStringLiteral("/tarnel.lock"); }

    // Makes the letter folder when missing, then builds the letter files when
    // the master is there and "Z.dat" is not, or an earlier split was cut
    // short. The master is read once; the progress window is shown only when
    // a split runs, advances once per letter and is closed in every case.
    // Safe against other programs splitting the same folder at the same time.
    void SplitGlossary(SplitProgress &progress);

    // True when a finished split left every letter file readable.
    bool isReadable() const;

    // Looks up GlossaryWord; the result is in GlossaryMeaning.
    void c2e();

    // The first sense of a glossary meaning: up to and including the first
    // ";", ",", "，" or "；", or a blank right after a non-ASCII character,
    // looking from the second character on; the whole meaning without one.
    static QString firstSense(const QString &meaning);

    QString GlossaryWord;
    QString GlossaryMeaning;

private:
    bool splitNeeded() const;
    void splitOnce(SplitProgress &progress);
    // A key in lower case, as code page 936 bytes.
    static QByteArray lowerKey(const QByteArray &key);

    static constexpr quint64 NeverUnchanged = ~quint64(0);
    // The parsed keys of one letter file, and the file's status when it was
    // read: a file whose status differs is read again.
    struct LetterIndex
    {
        struct Entry
        {
            qsizetype order; // of the record in the file
            qsizetype keyBytes; // the key's length in the file
            QByteArray meaning; // as the file holds it
        };
        bool loaded = false;
        QByteArray path; // as the file system names it
        qint64 size = -1;
        qint64 modifiedNs = 0;
        quint64 device = 0;
        quint64 inode = 0;
        bool linked = false; // the letter file's name is a link
        // The count of folder notices when the file was last found as read.
        quint64 unchangedSince = NeverUnchanged;
        // Each lower-case key, with the first record of each key length.
        QHash<QString, QList<Entry>> entries;
    };
    // The index for the letter file of an upper-case letter, read again when
    // the file has changed; null when the file cannot be read.
    const LetterIndex *letterIndex(QChar upper);
    void forgetLetterFiles();

    QString m_folder;
    std::array<LetterIndex, 26> m_letters;
    // Tells when the letter files may have changed, so that a lookup
    // between changes need not look at the file.
    FolderWatch m_watch;
    bool m_watchDue = true;
    QString m_dottedWord;
};
