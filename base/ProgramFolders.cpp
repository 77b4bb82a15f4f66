#include "base/ProgramFolders.h"

#include <QDir>

void ProgramFolders::createWorkFolders() const
{
    for (const QString &dir : {musicDir(), textfileDir()})
        if (!QDir(dir).exists())
            QDir().mkdir(dir);
}
