/*
 * Holds an asset as a named file, as bytes in memory, or as a private file written from bytes.
 * Copies share one State, and an asset without one is empty. Bytes in memory reach a file only
 * when filePath is first asked for; readAll returns them directly.
 */
#include "platform/cloud/CloudAsset.h"

#include "platform/cloud/CloudAssetFile.h"

#include <QFile>
#include <QMutex>

// The mutex guards path and file, which filePath may fill in late. The bytes and inMemory are set
// before the asset is handed out and are then read without it.
struct CloudAsset::State {
    mutable QMutex mutex;
    QString path;
    QByteArray bytes;
    bool inMemory = false;
    // A private file of ours, removed with the last copy.
    std::shared_ptr<const CloudAssetFile> file;
};

CloudAsset::CloudAsset(const QString& filePath)
{
    if (filePath.isEmpty())
        return;
    m_state = std::make_shared<State>();
    m_state->path = filePath;
}

CloudAsset CloudAsset::withBytes(const QByteArray& bytes)
{
    CloudAsset asset;
    asset.m_state = std::make_shared<State>();
    // Keeps empty content distinct from the null array readAll returns on failure.
    asset.m_state->bytes = bytes.isNull() ? QByteArray("") : bytes;
    asset.m_state->inMemory = true;
    return asset;
}

CloudAsset CloudAsset::inPrivateFile(const QByteArray& bytes, QString* error)
{
    std::shared_ptr<const CloudAssetFile> file = CloudAssetFile::write(bytes, error);
    if (!file)
        return {};
    CloudAsset asset;
    asset.m_state = std::make_shared<State>();
    asset.m_state->path = file->path();
    asset.m_state->file = std::move(file);
    return asset;
}

QString CloudAsset::filePath() const
{
    if (!m_state)
        return QString();
    QMutexLocker locker(&m_state->mutex);
    // Written once under the lock, then reused. A failed write leaves the path empty, so the next
    // call tries again.
    if (m_state->path.isEmpty() && m_state->inMemory) {
        QString error;
        m_state->file = CloudAssetFile::write(m_state->bytes, &error);
        if (m_state->file)
            m_state->path = m_state->file->path();
    }
    return m_state->path;
}

bool CloudAsset::holdsBytes() const
{
    return m_state && m_state->inMemory;
}

QByteArray CloudAsset::readAll(QString* error) const
{
    if (holdsBytes())
        return m_state->bytes;
    const QString path = filePath();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                path.isEmpty() ? QStringLiteral("the asset names no file") : file.errorString();
        return {};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return {};
    }
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

bool operator==(const CloudAsset& a, const CloudAsset& b)
{
    if (a.m_state == b.m_state)
        return true;
    if (!a.m_state || !b.m_state)
        return false;
    if (a.holdsBytes() && b.holdsBytes())
        return a.m_state->bytes == b.m_state->bytes;
    // Files compare by path, not content; an asset in memory never equals one in a file.
    return !a.holdsBytes() && !b.holdsBytes() && a.filePath() == b.filePath();
}
