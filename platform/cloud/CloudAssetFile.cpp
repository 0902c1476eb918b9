/*
 * Writes bytes to a freshly named file and ties that file to an owner object: write() creates it
 * and returns the owner, whose destructor removes it.
 */
#include "platform/cloud/CloudAssetFile.h"

#include "platform/cloud/CloudAssetFolder.h"

#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One write() may take fewer bytes than asked, so this goes on from the count done so far; empty
// input succeeds without a call.
bool writeWhole(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

CloudAssetFile::CloudAssetFile(std::shared_ptr<CloudAssetFolder> folder, QString path)
    : m_folder(std::move(folder)), m_path(std::move(path))
{}

CloudAssetFile::~CloudAssetFile()
{
    // Members are destroyed after this body, so the file goes before the hold on its folder is
    // released.
    QFile::remove(m_path);
}

std::shared_ptr<const CloudAssetFile> CloudAssetFile::write(const QByteArray& bytes, QString* error)
{
    std::shared_ptr<CloudAssetFolder> folder = CloudAssetFolder::current(error);
    if (!folder)
        return nullptr;
    const QString path =
        folder->path() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray local = QFile::encodeName(path);
    // O_EXCL makes open() fail on a path that already exists, so no existing file is reused.
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    const bool written = writeWhole(fd, bytes);
    // close() can change errno, so the reason of a failed write is kept first.
    const int savedErrno = errno;
    // close() stands first in the test so that the descriptor is closed after a failed write too.
    if (::close(fd) != 0 || !written) {
        ::unlink(local.constData());
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(written ? errno : savedErrno));
        return nullptr;
    }
    return std::shared_ptr<const CloudAssetFile>(new CloudAssetFile(folder, path));
}
