#pragma once

#include <QString>

#include <memory>

// The private folder (0700) of the process's asset files: under
// $XDG_RUNTIME_DIR, else the temporary folder, with a fresh random name. It
// is made when the first asset file needs it and removed, with whatever is
// left in it, when the last asset file is gone.
class CloudAssetFolder {
public:
    ~CloudAssetFolder();
    CloudAssetFolder(const CloudAssetFolder&) = delete;
    CloudAssetFolder& operator=(const CloudAssetFolder&) = delete;

    // The folder in use, or a new one; null with the reason in *error when
    // none can be made. Thread-safe.
    static std::shared_ptr<CloudAssetFolder> current(QString* error);

    QString path() const { return m_path; }

private:
    explicit CloudAssetFolder(QString path) : m_path(std::move(path)) {}

    QString m_path;
};
