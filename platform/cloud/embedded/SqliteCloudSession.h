#pragma once

#include "platform/cloud/sql/CloudSqlSession.h"

#include <QString>

#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// A connection to the embedded cloud file: WAL, so readers never wait for a
// writer and every process that opens the file shares it; writers wait
// their turn for up to ten seconds.
class SqliteCloudSession : public CloudSqlSession {
public:
    static constexpr int busyTimeoutMs = 10000;

    ~SqliteCloudSession() override;

    // Opens (creating it) the file; null with the reason in *error: "service
    // unavailable" when the file stayed busy, else "internal error".
    static std::unique_ptr<SqliteCloudSession> open(const QString& path, CloudError* error);

    bool begin(Transaction kind) override;
    bool commit() override;
    void rollback() override;
    bool exec(const char* sql, const QList<CloudSqlValue>& params = {},
              const RowHandler& onRow = {}) override;
    bool execScript(const QByteArray& sql) override;
    bool isBroken() const override { return false; }
    CloudError failure() const override;

    // Whether another connection committed since the last call (SQLite's
    // data version).
    bool changedElsewhere();

private:
    explicit SqliteCloudSession(sqlite3* db) : m_db(db) {}
    sqlite3_stmt* statement(const char* sql);
    void fail(int code);

    sqlite3* m_db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> m_statements;
    int m_failureCode = 0;
    QString m_failure;
    qint64 m_dataVersion = -1;
};
