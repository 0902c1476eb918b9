#pragma once

#include "platform/cloud/sql/CloudSqlSession.h"

#include <QString>

#include <memory>

struct pg_conn;

// A connection to the cloud database on a PostgreSQL server. Values travel
// in binary where it matters (bytes) and result rows stream one by one.
class PostgresCloudSession : public CloudSqlSession {
public:
    // Takes over an open connection.
    explicit PostgresCloudSession(pg_conn* connection);
    ~PostgresCloudSession() override;

    bool begin(Transaction kind) override;
    bool commit() override;
    void rollback() override;
    bool exec(const char* sql, const QList<CloudSqlValue>& params = {},
              const RowHandler& onRow = {}) override;
    bool execScript(const QByteArray& sql) override;
    bool isBroken() const override;
    bool checkAlive() override;
    CloudError failure() const override;

    // Quotes a name for statements built at run time (execScript()).
    QByteArray quoteIdentifier(const QString& identifier) const;
    // The SQLSTATE of the last failure ("42501"…), empty when none.
    QByteArray failureState() const { return m_state; }

    pg_conn* connection() const { return m_connection; }

private:
    bool execText(const QByteArray& sql, const QList<CloudSqlValue>& params,
                  const RowHandler& onRow);
    void fail(const QString& message, const QByteArray& state);

    pg_conn* m_connection = nullptr;
    // The server closed the connection while it was idle.
    bool m_closed = false;
    QString m_failure;
    QByteArray m_state;
};
