#include "store/folders/BackupFolderUrl.h"

#include <QDir>
#include <QUrl>

QString folderUrlString(const QString& folderPath)
{
    QString path = QDir::cleanPath(folderPath);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}
