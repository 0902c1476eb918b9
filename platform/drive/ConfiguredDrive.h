#pragma once

#include "platform/drive/DriveShare.h"
#include "platform/drive/LocalFolderDrive.h"
#include "platform/drive/WebDavDrive.h"

#include <functional>

class SecretStore;
class Settings;

// The drive the settings choose, asked again at every call so that a change
// in the preferences counts at once: the share server of
// "ShareServerAddress" (with "SharePublicAddress", "ShareServerUser" and the
// keyring's secrets) when that is set, else the local folder. Copies in
// either stay removable whichever is chosen now.
class ConfiguredDrive : public DriveShare {
public:
    // secrets may be null (no keyring): a share server then cannot be used.
    ConfiguredDrive(Settings& settings, SecretStore* secrets, QString localFolder);

    // Whether a share server is set (then links open from anywhere).
    bool usesServer() const;
    // Why files cannot be shared through the server that is set (one
    // sentence), or empty. Reads the keyring.
    QString serverProblem() const;
    // The same answer in two steps: the settings are read now, the keyring
    // when the returned call runs. That call may wait for the keyring; run
    // it on a worker (it holds no reference to this drive).
    std::function<QString()> serverProblemCheck() const;
    LocalFolderDrive& localFolder() { return m_local; }

    bool isAvailable() const override;
    StoredFile storeFile(const QString& sourcePath, const QString& folderName,
                         const QString& fileName, const Transfer& transfer = {}) override;
    Link publishLink(const QUrl& storedFile, const QDateTime& expirationDate) override;
    bool holdsStoredFile(const QUrl& storedFile) const override;
    QString removeStoredFile(const QUrl& storedFile) override;

private:
    enum class Secrets { Read, Skip };
    // The settings of the share server; its secrets come from the keyring
    // only when asked for.
    WebDavDrive::Settings serverSettings(Secrets secrets = Secrets::Read) const;

    Settings& m_settings;
    SecretStore* m_secrets;
    LocalFolderDrive m_local;
};
