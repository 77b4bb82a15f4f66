/*
 * Keeps a list of temporary file paths, filled by creating or adopting files and emptied by
 * deleting them all.
 */
#include "base/OwnTempFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

QString OwnTempFiles::create(const QString &folder)
{
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("lindora-XXXXXX.tmp")));
    // Otherwise the QTemporaryFile would delete the file when this function returns.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const QString path = file.fileName();
    file.close();
    m_paths.append(path);
    return path;
}

void OwnTempFiles::adopt(const QString &path)
{
    // The duplicate check keeps a file from being listed twice.
    if (path.endsWith(QStringLiteral(".tmp"), Qt::CaseInsensitive) && !m_paths.contains(path))
        m_paths.append(path);
}

int OwnTempFiles::removeAll()
{
    int removed = 0;
    for (const QString &path : std::as_const(m_paths))
        if (QFile::remove(path))
            ++removed;
    m_paths.clear();
    return removed;
}
