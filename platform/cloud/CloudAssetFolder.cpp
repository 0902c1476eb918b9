/*
 * Hands out one folder shared by its holders: current() returns the live one or makes a new
 * directory, and the destructor deletes the directory with its contents.
 */
#include "platform/cloud/CloudAssetFolder.h"

#include "platform/core/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <cstring>

CloudAssetFolder::~CloudAssetFolder()
{
    QDir(m_path).removeRecursively();
}

std::shared_ptr<CloudAssetFolder> CloudAssetFolder::current(QString* error)
{
    // The folder is shared by every asset file alive; a new one is made once
    // they are all gone.
    static QMutex mutex;
    // A weak pointer, since a strong one here would keep the folder alive until the process ends.
    static std::weak_ptr<CloudAssetFolder> folder;
    QMutexLocker locker(&mutex);
    // Checked under the mutex, which is held until the new folder is stored, so two threads can't
    // each make one.
    if (std::shared_ptr<CloudAssetFolder> alive = folder.lock())
        return alive;

    QString parent = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!isUsableTemporaryBase(parent))
        parent = systemTemporaryFolder();
    QByteArray pattern = QFile::encodeName(parent + QStringLiteral("/Tessarine-cloud-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        if (error)
            *error = QStringLiteral("can't make a private folder in %1: %2")
                         .arg(parent, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    // mkdtemp() has replaced the X's inside the buffer, so pattern now holds the real name.
    auto made = std::shared_ptr<CloudAssetFolder>(new CloudAssetFolder(QFile::decodeName(pattern)));
    folder = made;
    return made;
}
