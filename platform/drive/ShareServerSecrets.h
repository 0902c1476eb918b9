#pragma once

#include "platform/secrets/SecretStore.h"

#include <QString>
#include <QUrl>

// Where the share server's secrets lie in the keyring. The settings hold the
// addresses and the user ("ShareServerAddress", "SharePublicAddress",
// "ShareServerUser"); the two secrets never leave the keyring:
//
// - the WebDAV password of "ShareServerUser" at "ShareServerAddress":
//   service "share-server-password", server = host:port of
//   "ShareServerAddress", user = "ShareServerUser";
// - the secret that signs the public links (the one written into the share
//   server's nginx configuration): service "share-link-secret", server =
//   host:port of "ShareServerAddress", no user.
//
// The Sync pane stores both; the share provider reads them. Both go through
// these functions so that writer and reader always agree on the key.
namespace ShareServerSecrets {

inline constexpr const char* kPasswordService = "share-server-password";
inline constexpr const char* kLinkSecretService = "share-link-secret";

inline constexpr const char* kPasswordLabel = "Tessarine share server password";
inline constexpr const char* kLinkSecretLabel = "Tessarine share link secret";

// host:port of a server address ("https://files.example/dav/" ->
// "files.example:443"); empty when the address has no host.
inline QString serverOf(const QString& serverAddress)
{
    const QUrl url(serverAddress.trimmed());
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    const int fallback =
        url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443;
    return url.host().toLower() + u':' + QString::number(url.port(fallback));
}

inline SecretKey passwordKey(const QString& serverAddress, const QString& user)
{
    return SecretKey{QString::fromLatin1(kPasswordService), serverOf(serverAddress), user};
}

inline SecretKey linkSecretKey(const QString& serverAddress)
{
    return SecretKey{QString::fromLatin1(kLinkSecretService), serverOf(serverAddress), QString()};
}

} // namespace ShareServerSecrets
