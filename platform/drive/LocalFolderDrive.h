#pragma once

#include "platform/drive/DriveShare.h"

// The drive when no share server is set: a folder on this computer. A copy's
// link is its own file:// URL, so it opens on this computer only. Copies lie
// in folders directly under the drive's folder; nothing outside it is ever
// removed.
class LocalFolderDrive : public DriveShare {
public:
    explicit LocalFolderDrive(QString folder);

    bool isAvailable() const override;
    StoredFile storeFile(const QString& sourcePath, const QString& folderName,
                         const QString& fileName, const Transfer& transfer = {}) override;
    Link publishLink(const QUrl& storedFile, const QDateTime& expirationDate) override;
    bool holdsStoredFile(const QUrl& storedFile) const override;
    QString removeStoredFile(const QUrl& storedFile) override;

    QString folder() const { return m_folder; }

private:
    const QString m_folder;
};
