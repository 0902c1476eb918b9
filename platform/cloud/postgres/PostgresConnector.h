#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/postgres/PostgresAddress.h"

#include <QString>

#include <atomic>
#include <memory>

class SecretStore;
struct pg_conn;

// Opens connections to the sync server: the address's settings, libpq
// defaults for time-outs and keepalives, and the password from the keyring
// (service "sync", the address's host:port and user) when it has one; else
// libpq looks in ~/.pgpass. The password goes straight to libpq. Copies
// share the note that the keyring is missing, which is printed once.
class PostgresConnector {
public:
    PostgresConnector(const QString& address, SecretStore* secrets);

    const PostgresAddress& address() const { return m_address; }
    // "the sync server user@host:port/database", for console lines.
    QString location() const;

    // A new connection, or null with the error, in words for the user:
    // "invalid arguments" for an address that can't be used, "not
    // authenticated" for a missing or refused password, "service
    // unavailable" for a server without a free connection (or not ready
    // yet), "permission failure" for another refusal of the server,
    // "network failure" when the server can't be reached.
    pg_conn* connect(CloudError* error) const;

    // The notification channel of a role's changes (at most 63 bytes).
    static QString channelFor(const QString& role);

private:
    // The keyring's password; problem says why the keyring couldn't be read.
    QString lookUpPassword(QString* problem) const;

    PostgresAddress m_address;
    SecretStore* m_secrets;
    std::shared_ptr<std::atomic<bool>> m_toldNoKeyring;
};
