#include "words/GlossaryMaster.h"

#include "base/SafeFile.h"
#include "words/Glossary.h"
#include "words/Log.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>

#include <sys/stat.h>

namespace {
// The SHA-256 of a file in hexadecimal; empty when it cannot be read.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// What tells the shipped master's contents without reading them: its device
// and file number, size, and times of change, to the nanosecond. Nothing
// rewrites a file and leaves all of these as they were, with one exception:
// a write within the clock's granularity of an earlier one. So a file changed
// in the last few seconds has no identity, and is always read.
QByteArray fileIdentity(const QString &path, qint64 now)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const qint64 changed = qint64(st.st_ctim.tv_sec) * 1000 + st.st_ctim.tv_nsec / 1000000;
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    if (now - std::max(changed, modified) < 5000)
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':'
        + QByteArray::number(qint64(st.st_size)) + ':' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ':' + QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.'
        + QByteArray::number(qint64(st.st_ctim.tv_nsec));
}

// What "tarnel.master" holds: the hash of the copy as it was made; on a
// second line, the hash of a shipped master the learner's changed copy was
// kept against (so that keeping it is logged once), or nothing; on a third,
// the identity of the shipped master last read and its hash, so that a start
// that finds the same file need not read it again.
struct Stamp
{
    QByteArray madeFrom;
    QByteArray keptAgainst;
    QByteArray shippedIdentity;
    QByteArray shippedHash;
};

Stamp readStamp(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.read(1024).split('\n');
    Stamp stamp;
    stamp.madeFrom = lines.value(0).trimmed();
    stamp.keptAgainst = lines.value(1).trimmed();
    const QList<QByteArray> shipped = lines.value(2).trimmed().split(' ');
    if (shipped.size() == 2) {
        stamp.shippedIdentity = shipped[0];
        stamp.shippedHash = shipped[1];
    }
    return stamp;
}

// A record that only saves the next start a read is not worth a warning
// when it cannot be written.
enum class Worth { Needed, Saving };

void writeStamp(const QString &path, const Stamp &stamp, Worth worth = Worth::Needed)
{
    QString error;
    QByteArray text = stamp.madeFrom + '\n';
    if (!stamp.keptAgainst.isEmpty() || !stamp.shippedIdentity.isEmpty())
        text += stamp.keptAgainst + '\n';
    if (!stamp.shippedIdentity.isEmpty())
        text += stamp.shippedIdentity + ' ' + stamp.shippedHash + '\n';
    // Without the record the next start finds the copy equal to the shipped
    // master and writes it then; nothing is lost.
    if (SafeFile::writeAll(path, text, &error))
        return;
    if (worth == Worth::Needed)
        qCWarning(lcWords) << "Cannot record the glossary master in" << path << ":" << error;
    else
        qCInfo(lcWords) << "Cannot record the shipped glossary master in" << path << ":" << error;
}

// Puts the shipped master in place of the copy (or as the first copy) and
// marks the letter files for a split from scratch.
// shippedHash is the hash of the shipped master as read for this start, or
// empty when it was taken from the record.
GlossaryMaster::Outcome place(const Glossary &glossary, const QString &shipped, bool replace, const Stamp &known,
                              const QByteArray &shippedHash)
{
    const QString copy = glossary.masterPath();
    const QString marker = glossary.splitMarkerPath();
    // The marker goes first: if the program ends between the two steps, the
    // next start splits again from whichever master is there.
    const bool marked = QFile::exists(marker);
    if (!marked) {
        QFile file(marker);
        if (!file.open(QIODevice::WriteOnly) || file.write("splitting\n") <= 0 || !file.flush()) {
            qCWarning(lcWords) << "Cannot mark the glossary for a new split in" << marker << ":" << file.errorString();
            return GlossaryMaster::Outcome::Failed;
        }
    }
    QString error;
    const bool placed = replace ? SafeFile::copy(shipped, copy, &error) : SafeFile::copyNew(shipped, copy, &error);
    if (!placed) {
        qCWarning(lcWords) << "Cannot copy the glossary master" << shipped << "to" << copy << ":" << error;
        if (!marked)
            QFile::remove(marker);
        return GlossaryMaster::Outcome::Failed;
    }
    // The copy holds the bytes of the shipped master just read (were the
    // shipped file replaced in between, the next start finds the copy equal
    // to it and records that).
    const QByteArray made = shippedHash.isEmpty() ? fileHash(copy) : shippedHash;
    writeStamp(GlossaryMaster::stampPath(glossary),
               {made, {}, known.shippedIdentity, known.shippedIdentity.isEmpty() ? QByteArray() : made});
    return replace ? GlossaryMaster::Outcome::Upgraded : GlossaryMaster::Outcome::Copied;
}
} // namespace

QString GlossaryMaster::stampPath(const Glossary &glossary)
{
    return glossary.folder() + QStringLiteral("/tarnel.master");
}

GlossaryMaster::Outcome GlossaryMaster::update(const Glossary &glossary, const QString &shippedMaster)
{
    return update(glossary, shippedMaster, QDateTime::currentMSecsSinceEpoch());
}

GlossaryMaster::Outcome GlossaryMaster::update(const Glossary &glossary, const QString &shippedMaster, qint64 now)
{
    if (glossary.folder().isEmpty())
        return Outcome::NoFolder;
    if (!QFileInfo(shippedMaster).isFile())
        return Outcome::NoSource;

    // One program at a time; where no lock can be made (a folder that
    // cannot be written) the writes below fail as they would anyway.
    QLockFile lock(glossary.lockPath());
    lock.lock();

    const Stamp stamp = readStamp(stampPath(glossary));
    // The shipped master is read only when it is not the file read before.
    const QByteArray identity = fileIdentity(shippedMaster, now);
    const bool known = !identity.isEmpty() && identity == stamp.shippedIdentity && !stamp.shippedHash.isEmpty();
    const QByteArray shipped = known ? stamp.shippedHash : fileHash(shippedMaster);
    if (shipped.isEmpty())
        return Outcome::NoSource;
    Stamp next = stamp;
    next.shippedIdentity = identity;
    next.shippedHash = identity.isEmpty() ? QByteArray() : shipped;
    const bool learned = next.shippedIdentity != stamp.shippedIdentity || next.shippedHash != stamp.shippedHash;

    const QString copy = glossary.masterPath();
    if (!QFileInfo::exists(copy))
        return place(glossary, shippedMaster, false, next, known ? QByteArray() : shipped);
    if (stamp.madeFrom == shipped) {
        if (learned)
            writeStamp(stampPath(glossary), next, Worth::Saving);
        return Outcome::Current;
    }
    const QByteArray mine = fileHash(copy);
    if (mine == shipped) {
        // The same master (a copy made before the record was kept, or one
        // whose record was not written): recorded now.
        writeStamp(stampPath(glossary), {mine, {}, next.shippedIdentity, next.shippedHash});
        return Outcome::Current;
    }
    if (!stamp.madeFrom.isEmpty() && mine == stamp.madeFrom) {
        qCInfo(lcWords) << "A newer glossary master replaces" << copy;
        return place(glossary, shippedMaster, true, next, known ? QByteArray() : shipped);
    }
    // The learner's own copy.
    if (stamp.keptAgainst != shipped) {
        qCWarning(lcWords) << "The glossary" << copy << "was changed since it was copied; it is kept, and the newer"
                           << shippedMaster << "is not used";
        next.keptAgainst = shipped;
        writeStamp(stampPath(glossary), next);
    } else if (learned) {
        writeStamp(stampPath(glossary), next, Worth::Saving);
    }
    return Outcome::KeptLearnersCopy;
}
