/*
 * Accepts a temporary folder only if its path is absolute and exists as a folder, otherwise uses
 * /tmp.
 */
#include "platform/core/TemporaryFolder.h"

#include <QDir>
#include <QFileInfo>

bool isUsableTemporaryBase(const QString& path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
}

QString systemTemporaryFolder()
{
    const QString folder = QDir::tempPath();
    return isUsableTemporaryBase(folder) ? folder : QStringLiteral("/tmp");
}
