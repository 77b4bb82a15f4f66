#pragma once

#include <QString>
#include <QStringList>

// The ".tmp" work files that the program itself creates in the temporary
// folder. Only these are removed at exit; other files in the folder belong to
// someone else and are left alone.
//
// User-interface thread only.
class OwnTempFiles
{
public:
    // A fresh name in folder, of the form "lindora-XXXXXX.tmp", created empty
    // and remembered. Empty when no file could be created.
    QString create(const QString &folder);

    // Remembers a ".tmp" file that some other part of the program made.
    void adopt(const QString &path);

    // Deletes the remembered files that still exist; returns how many went.
    int removeAll();

    const QStringList &paths() const { return m_paths; }

private:
    QStringList m_paths;
};
