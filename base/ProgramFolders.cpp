#include "base/ProgramFolders.h"

#include "base/Log.h"

#include <QDir>

void ProgramFolders::createWorkFolders() const
{
    for (const QString &dir : {musicDir(), textfileDir()})
        if (!QDir(dir).exists() && !QDir().mkdir(dir))
            qCWarning(lcBase) << "cannot make the folder" << dir;
}
