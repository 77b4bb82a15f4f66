#pragma once

#include <QString>

// What start-up found missing or broken among the things the program needs to
// explain and speak words. The program keeps working without each of them;
// the learner is told once why meanings are poor or nothing is heard.
struct MissingData
{
    bool dictionary = false; // the dictionary file: missing, empty, cut short, not a database, or outdated
    bool dataFolder = false; // no per-user data folder (no usable home), so no glossary either
    bool glossary = false; // the glossary's letter files cannot be read
    bool sound = false; // no sound device
    // The program is installed: the learner's Music and Textfile folders are
    // in the per-user data folder too, and the data comes with the package.
    bool installed = false;

    bool any() const { return dictionary || dataFolder || glossary || sound; }
};

// The notice for the learner, in Chinese with short English glosses: one line
// for each thing that is missing and what it means, then how to restore it.
// Empty when nothing is missing.
QString missingDataNotice(const MissingData &missing);
