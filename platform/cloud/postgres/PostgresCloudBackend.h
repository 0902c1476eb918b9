#pragma once

#include "platform/cloud/postgres/PostgresConnector.h"
#include "platform/cloud/sql/CloudSqlBackend.h"

#include <QMutex>
#include <QString>

class SecretStore;

// The cloud on a PostgreSQL server, for several machines: the server's
// role is the account, and its records live in a schema of the role's own
// name, which only the role can read, made on first use. Row versions are
// the change tags and LISTEN/NOTIFY on the role's channel is the push. The
// password comes from the keyring (service "sync", the address's host:port
// and user), else from libpq's ~/.pgpass.
class PostgresCloudBackend : public CloudSqlBackend {
public:
    PostgresCloudBackend(const QString& address, SecretStore* secrets,
                         CloudSqlStore::Options options = {});
    ~PostgresCloudBackend() override;

    Account account() override;
    std::unique_ptr<CloudChangeWatch> watchChanges() override;
    QString location() const override;

protected:
    std::unique_ptr<CloudSqlSession> openSession(CloudError* error) override;
    bool announceChange(CloudSqlSession& session) override;

private:
    std::optional<CloudError> prepareSchema(class PostgresCloudSession& session,
                                            const QString& role);

    PostgresConnector m_connector;
    QMutex m_mutex;
    QString m_role;
    bool m_schemaReady = false;
};
