#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class CloudAssetFolder;

// One private asset file (0600) in the process's private asset folder,
// removed when the object goes away. The folder lives while any of its files
// does.
class CloudAssetFile {
public:
    ~CloudAssetFile();
    CloudAssetFile(const CloudAssetFile&) = delete;
    CloudAssetFile& operator=(const CloudAssetFile&) = delete;

    // Writes the bytes to a new private file; null with the reason in *error
    // on failure (nothing is left behind).
    static std::shared_ptr<const CloudAssetFile> write(const QByteArray& bytes, QString* error);

    QString path() const { return m_path; }

private:
    CloudAssetFile(std::shared_ptr<CloudAssetFolder> folder, QString path);

    std::shared_ptr<CloudAssetFolder> m_folder;
    QString m_path;
};
