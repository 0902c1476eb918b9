#include "platform/cloud/CloudAsset.h"

#include "platform/cloud/CloudAssetFile.h"

#include <QFile>

CloudAsset::CloudAsset(const QString& filePath) : m_path(filePath) {}

CloudAsset CloudAsset::withBytes(const QByteArray& bytes, QString* error)
{
    return CloudAssetFile::write(bytes, error);
}

QByteArray CloudAsset::readAll(QString* error) const
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = m_path.isEmpty() ? QStringLiteral("the asset names no file")
                                      : file.errorString();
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
