/*
 * Sends each drive operation either to a local folder or to a WebDAV share server. A new file goes
 * where the settings point at that moment, while work on a stored file follows its URL: a file URL
 * belongs to the local folder, anything else to the server. Files stored locally therefore stay
 * within reach after a server is set. The server drive is built anew for the call from
 * serverSettings(), so a changed address or user counts from the next operation on.
 */
#include "platform/drive/ConfiguredDrive.h"

#include "platform/core/Settings.h"
#include "platform/drive/ShareServerSecrets.h"
#include "platform/secrets/SecretStore.h"

namespace {

const QString kServerAddress = QStringLiteral("ShareServerAddress");
const QString kPublicAddress = QStringLiteral("SharePublicAddress");
const QString kServerUser = QStringLiteral("ShareServerUser");

} // namespace

ConfiguredDrive::ConfiguredDrive(Settings& settings, SecretStore* secrets, QString localFolder)
    : m_settings(settings), m_secrets(secrets), m_local(std::move(localFolder))
{}

bool ConfiguredDrive::usesServer() const
{
    // An address of nothing but spaces counts as unset and selects the local folder.
    return !m_settings.stringForKey(kServerAddress).trimmed().isEmpty();
}

namespace {

// server.user must be filled in before this call, because the password's key is made from it. A
// secret that isn't found becomes an empty string.
void readSecrets(SecretStore& secrets, const QString& address, WebDavDrive::Settings& server)
{
    server.password = secrets.lookup(ShareServerSecrets::passwordKey(address, server.user))
                          .secret.value_or(QString());
    server.linkSecret =
        secrets.lookup(ShareServerSecrets::linkSecretKey(address)).secret.value_or(QString());
}

} // namespace

WebDavDrive::Settings ConfiguredDrive::serverSettings(Secrets secrets) const
{
    WebDavDrive::Settings server;
    const QString address = m_settings.stringForKey(kServerAddress).trimmed();
    server.serverAddress = QUrl(address);
    const QString publicAddress = m_settings.stringForKey(kPublicAddress).trimmed();
    // Without a public address, links are built on the server address itself.
    server.publicAddress = QUrl(publicAddress.isEmpty() ? address : publicAddress);
    server.user = m_settings.stringForKey(kServerUser);
    // With Secrets::Skip or no secret store, the password and link secret keep their defaults, so
    // the result serves only for questions that don't need them.
    if (m_secrets && secrets == Secrets::Read)
        readSecrets(*m_secrets, address, server);
    return server;
}

QString ConfiguredDrive::serverProblem() const
{
    // Runs the check at once, so the secrets are looked up during this call.
    return serverProblemCheck()();
}

// Splits the check in two: the settings are read now, the secrets only when the returned function
// runs. The function holds copies and not this object, so it may outlive the drive, but the secret
// store must still exist when it is called.
std::function<QString()> ConfiguredDrive::serverProblemCheck() const
{
    if (!usesServer())
        return [] { return QString(); };
    if (!m_secrets) {
        return [] {
            return QStringLiteral("There is no keyring to hold the share server's password.");
        };
    }
    // Trimmed as in serverSettings(), so that both look up the secrets under the same address.
    const QString address = m_settings.stringForKey(kServerAddress).trimmed();
    return [secrets = m_secrets, address, server = serverSettings(Secrets::Skip)] {
        WebDavDrive::Settings complete = server;
        readSecrets(*secrets, address, complete);
        return WebDavDrive::problemOf(complete);
    };
}

bool ConfiguredDrive::isAvailable() const
{
    // With a server set, each call looks up the secrets again; nothing is remembered between
    // calls.
    return usesServer() ? serverProblem().isEmpty() : m_local.isAvailable();
}

DriveShare::StoredFile ConfiguredDrive::storeFile(const QString& sourcePath,
                                                  const QString& folderName,
                                                  const QString& fileName, const Transfer& transfer)
{
    if (!usesServer())
        return m_local.storeFile(sourcePath, folderName, fileName, transfer);
    return WebDavDrive(serverSettings()).storeFile(sourcePath, folderName, fileName, transfer);
}

DriveShare::Link ConfiguredDrive::publishLink(const QUrl& storedFile,
                                              const QDateTime& expirationDate)
{
    // The URL decides here, not the current setting, so a file stored locally can still be
    // published after a switch to a server.
    if (storedFile.isLocalFile())
        return m_local.publishLink(storedFile, expirationDate);
    return WebDavDrive(serverSettings()).publishLink(storedFile, expirationDate);
}

bool ConfiguredDrive::holdsStoredFile(const QUrl& storedFile) const
{
    if (storedFile.isLocalFile())
        return m_local.holdsStoredFile(storedFile);
    // Which server holds it is a matter of the address alone.
    return usesServer() && WebDavDrive(serverSettings(Secrets::Skip)).holdsStoredFile(storedFile);
}

QString ConfiguredDrive::removeStoredFile(const QUrl& storedFile)
{
    if (storedFile.isLocalFile())
        return m_local.removeStoredFile(storedFile);
    // Reached when the file was stored on a server whose address has since been cleared.
    // toDisplayString() keeps a password in the URL out of the message.
    if (!usesServer())
        return QStringLiteral("No share server is set to remove %1 from.")
            .arg(storedFile.toDisplayString());
    return WebDavDrive(serverSettings()).removeStoredFile(storedFile);
}
