#pragma once

#include <QString>

class Glossary;

// Keeps the learner's copy of the glossary master (tarnel.dat in the
// per-user data folder) in step with the master the program ships, without
// ever losing a copy the learner changed.
//
// Next to the copy, "tarnel.master" records the SHA-256 of the copy as it
// was made, and that of the shipped master with what identifies its file
// (device, file number, size, times), so that a start that finds the same
// shipped file need not read it through again. At each start:
// - no copy yet: the shipped master is copied in;
// - the shipped master is the one the copy was made from: nothing to do;
// - a newer master was shipped (an upgrade) and the copy is as it was made:
//   the copy is replaced by the new master;
// - the copy was changed since it was made (or was made by a program that
//   kept no record, and differs from the shipped master): the learner's copy
//   stays, and this is logged once for each shipped master.
// A copy put in place marks the letter files for a split from scratch, so
// that they are rebuilt from it by Glossary::SplitGlossary(). Replacing goes
// through SafeFile: the old copy stays whole until the new one is complete.
// Safe against other copies of the program starting at the same time.
class GlossaryMaster
{
public:
    // clang-format off
    enum class Outcome {
        NoFolder,         // no per-user data folder: nothing to keep in step
        NoSource,         // no readable shipped master: the copy stays as it is
        Copied,           // first run: the shipped master was copied in
        Current,          // the copy is in step with the shipped master
        Upgraded,         // the copy was replaced by a newer shipped master
        KeptLearnersCopy, // the learner's changed copy was kept
        Failed,           // the new master could not be put in place; the old copy stays
    };
    // clang-format on

    static Outcome update(const Glossary &glossary, const QString &shippedMaster);
    // The same at a given time (milliseconds since the epoch): a shipped
    // master changed in the last few seconds before it is always read.
    static Outcome update(const Glossary &glossary, const QString &shippedMaster, qint64 now);

    // The record of the master the copy was made from, in glossary's folder.
    static QString stampPath(const Glossary &glossary);
};
