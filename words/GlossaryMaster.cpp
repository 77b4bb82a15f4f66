#include "words/GlossaryMaster.h"

#include "base/SafeFile.h"
#include "words/Glossary.h"
#include "words/Log.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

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

// What "tarnel.master" holds: the hash of the copy as it was made and, on a
// second line, the hash of a shipped master the learner's changed copy was
// kept against (so that keeping it is logged once).
struct Stamp
{
    QByteArray madeFrom;
    QByteArray keptAgainst;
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
    return stamp;
}

void writeStamp(const QString &path, const Stamp &stamp)
{
    QString error;
    QByteArray text = stamp.madeFrom + '\n';
    if (!stamp.keptAgainst.isEmpty())
        text += stamp.keptAgainst + '\n';
    // Without the record the next start finds the copy equal to the shipped
    // master and writes it then; nothing is lost.
    if (!SafeFile::writeAll(path, text, &error))
        qCWarning(lcWords) << "Cannot record the glossary master in" << path << ":" << error;
}

// Puts the shipped master in place of the copy (or as the first copy) and
// marks the letter files for a split from scratch.
GlossaryMaster::Outcome place(const Glossary &glossary, const QString &shipped, bool replace)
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
    writeStamp(GlossaryMaster::stampPath(glossary), {fileHash(copy), {}});
    return replace ? GlossaryMaster::Outcome::Upgraded : GlossaryMaster::Outcome::Copied;
}
} // namespace

QString GlossaryMaster::stampPath(const Glossary &glossary)
{
    return glossary.folder() + QStringLiteral("/tarnel.master");
}

GlossaryMaster::Outcome GlossaryMaster::update(const Glossary &glossary, const QString &shippedMaster)
{
    if (glossary.folder().isEmpty())
        return Outcome::NoFolder;
    const QByteArray shipped = QFileInfo(shippedMaster).isFile() ? fileHash(shippedMaster) : QByteArray();
    if (shipped.isEmpty())
        return Outcome::NoSource;

    // One program at a time; where no lock can be made (a folder that
    // cannot be written) the writes below fail as they would anyway.
    QLockFile lock(glossary.lockPath());
    lock.lock();

    const QString copy = glossary.masterPath();
    if (!QFileInfo::exists(copy))
        return place(glossary, shippedMaster, false);
    const Stamp stamp = readStamp(stampPath(glossary));
    if (stamp.madeFrom == shipped)
        return Outcome::Current;
    const QByteArray mine = fileHash(copy);
    if (mine == shipped) {
        // The same master (a copy made before the record was kept, or one
        // whose record was not written): recorded now.
        writeStamp(stampPath(glossary), {mine, {}});
        return Outcome::Current;
    }
    if (!stamp.madeFrom.isEmpty() && mine == stamp.madeFrom) {
        qCInfo(lcWords) << "A newer glossary master replaces" << copy;
        return place(glossary, shippedMaster, true);
    }
    // The learner's own copy.
    if (stamp.keptAgainst != shipped) {
        qCWarning(lcWords) << "The glossary" << copy << "was changed since it was copied; it is kept, and the newer"
                           << shippedMaster << "is not used";
        writeStamp(stampPath(glossary), {stamp.madeFrom, shipped});
    }
    return Outcome::KeptLearnersCopy;
}
