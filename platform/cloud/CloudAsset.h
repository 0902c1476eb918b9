#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class CloudAssetFile;

// A file attached to a record field. A record to be saved names a local
// file, read whole when the save runs (a file that is gone by then fails
// that record with "asset file not found"). A fetched record's assets are
// private files (0600, in a private 0700 folder) that are removed once the
// last copy of the asset is gone; read them while you hold the record.
class CloudAsset {
public:
    CloudAsset() = default;
    // An asset of a file the caller owns; the caller removes it.
    explicit CloudAsset(const QString& filePath);
    explicit CloudAsset(const QUrl& fileUrl) : CloudAsset(fileUrl.toLocalFile()) {}

    // An asset of a new private file holding the bytes, removed when the
    // last copy of the asset is gone. Null with the reason in *error when
    // the file can't be written.
    static CloudAsset withBytes(const QByteArray& bytes, QString* error = nullptr);

    bool isNull() const { return m_path.isEmpty(); }
    QString filePath() const { return m_path; }
    QUrl fileUrl() const { return QUrl::fromLocalFile(m_path); }
    // Whether the file is one of ours, removed after use.
    bool ownsFile() const { return m_file != nullptr; }

    // The whole file; a null array with the reason in *error when it can't
    // be read.
    QByteArray readAll(QString* error = nullptr) const;

    friend bool operator==(const CloudAsset& a, const CloudAsset& b) { return a.m_path == b.m_path; }

private:
    friend class CloudAssetFile;
    QString m_path;
    std::shared_ptr<const CloudAssetFile> m_file;
};
