#pragma once

#include <QString>

// The program folder (the folder that holds the program file) and the files
// and folders the program keeps beside it.
struct ProgramFolders
{
    QString programDir;

    QString dictionaryFile() const { return programDir + QStringLiteral("/ecb.dat"); }
    // The glossary master as set-up builds it; start-up copies it into the
    // program's data folder when it is not there yet.
    QString glossarySource() const { return programDir + QStringLiteral("/tarnel.dat"); }
    QString musicDir() const { return programDir + QStringLiteral("/Music"); }
    QString textfileDir() const { return programDir + QStringLiteral("/Textfile"); }

    // Creates "Music" and then "Textfile" when missing; existing folders are
    // left as they are. A folder that cannot be made is skipped.
    void createWorkFolders() const;
};
