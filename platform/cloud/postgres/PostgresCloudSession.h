#pragma once

#include "platform/cloud/sql/CloudSqlSession.h"

#include <QHash>
#include <QString>

#include <deque>
#include <memory>

struct pg_conn;

// A connection to the cloud database on a PostgreSQL server. Values travel
// in binary where it matters (bytes) and result rows stream one by one.
// Statements are prepared once per connection and sent in libpq's pipeline
// mode: a transaction's BEGIN and the statements whose rows nobody reads go
// out with the next statement that waits for its answer, so a save costs a
// few round trips to the server rather than one per statement.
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
    bool execDeferred(const char* sql, const QList<CloudSqlValue>& params = {}) override;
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
    // A statement sent whose results were not read yet.
    struct Sent {
        // The name it is being prepared under; empty for an execution.
        QByteArray preparing;
    };

    bool enterPipeline();
    // Sends the statement (preparing it first when it is new); false when
    // it could not be sent.
    bool send(const char* sql, const QList<CloudSqlValue>& params);
    // Marks the end of what was sent and reads the results of the queued
    // statements, then, when wanted, of one more statement (to onRow), then
    // the end mark. False when any of them failed (the first failure kept).
    // lastCommand gets the last statement's command tag ("COMMIT"…).
    bool finishExchange(bool readLast, const RowHandler& onRow, QByteArray* lastCommand);
    // Reads one statement's results (its rows to onRow while it wants
    // them); false when it failed.
    bool readResults(const RowHandler& onRow, QByteArray* command, QByteArray* preparing);
    // Reads what is queued, then leaves pipeline mode (for PQexec()).
    bool leavePipeline();
    void fail(const QString& message, const QByteArray& state);

    pg_conn* m_connection = nullptr;
    // The server closed the connection while it was idle.
    bool m_closed = false;
    QString m_failure;
    QByteArray m_state;
    bool m_pipeline = false;
    std::deque<Sent> m_queued;
    // Statement text and parameter types -> the name it is prepared under.
    QHash<QByteArray, QByteArray> m_prepared;
    int m_statementCount = 0;
};
