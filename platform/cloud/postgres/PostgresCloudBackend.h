#pragma once

#include "platform/cloud/postgres/PostgresChangeWatch.h"
#include "platform/cloud/postgres/PostgresConnectionPool.h"
#include "platform/cloud/postgres/PostgresConnector.h"
#include "platform/cloud/sql/CloudSqlBackend.h"

#include <QMutex>
#include <QString>

class PostgresCloudSession;
class SecretStore;

// The cloud on a PostgreSQL server, for several machines: the server's
// role is the account, and its records live in a schema of the role's own
// name, which only the role can read, made on first use. Row versions are
// the change tags and LISTEN/NOTIFY on the role's channel is the push. The
// password comes from the keyring (service "sync", the address's host:port
// and user), else from libpq's ~/.pgpass. The client holds one connection
// at rest, which also listens (PostgresConnectionPool).
class PostgresCloudBackend : public CloudSqlBackend {
public:
    PostgresCloudBackend(const QString& address, SecretStore* secrets,
                         CloudSqlStore::Options options = {},
                         PostgresConnectionPool::Settings pool = {});
    ~PostgresCloudBackend() override;

    Account account() override;
    std::unique_ptr<CloudChangeWatch> watchChanges() override;
    QString location() const override;

    // Connections to the server open now.
    int openConnections() const { return m_pool->openConnections(); }

protected:
    std::unique_ptr<CloudSqlSession> openSession(CloudError* error) override;
    std::unique_ptr<CloudSqlSession> takeSession(CloudError* error) override;
    void giveBack(std::unique_ptr<CloudSqlSession> session) override;
    bool announceChange(CloudSqlSession& session) override;

private:
    std::unique_ptr<PostgresCloudSession> openPostgresSession(CloudError* error);
    std::optional<CloudError> prepareSchema(PostgresCloudSession& session, const QString& role);

    PostgresConnector m_connector;
    QMutex m_mutex;
    QString m_role;
    bool m_schemaReady = false;
    std::shared_ptr<PostgresChangeWatch::Relay> m_relay;
    std::shared_ptr<PostgresConnectionPool> m_pool;
};
