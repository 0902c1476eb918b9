#pragma once

#include "platform/cloud/CloudError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <variant>

// A value bound to, or read from, a statement: NULL, a 64-bit integer, text
// or bytes.
using CloudSqlValue = std::variant<std::monostate, qint64, QString, QByteArray>;

// One result row.
class CloudSqlRow {
public:
    explicit CloudSqlRow(QList<CloudSqlValue> columns) : m_columns(std::move(columns)) {}

    int size() const { return int(m_columns.size()); }
    bool isNull(int column) const;
    // The column as that type; zero, a null string or null bytes when the
    // column holds something else.
    qint64 integer(int column) const;
    QString text(int column) const;
    QByteArray bytes(int column) const;

private:
    QList<CloudSqlValue> m_columns;
};

// One connection to the database of a cloud backend, used by one thread at a
// time. Statements take their values as parameters $1, $2, … (never spliced
// into the text) and are written in the SQL both engines read.
class CloudSqlSession {
public:
    enum class Transaction {
        // Writes, serialised with every other writer of the database.
        Write,
        // Reads that all see one consistent state.
        Snapshot,
    };
    using RowHandler = std::function<bool(const CloudSqlRow& row)>;

    virtual ~CloudSqlSession() = default;

    virtual bool begin(Transaction kind) = 0;
    virtual bool commit() = 0;
    // Never fails: a broken connection has no transaction left anyway.
    virtual void rollback() = 0;
    // Runs one statement; each result row goes to onRow, which may stop the
    // rows by returning false. False on failure (failure() says why).
    virtual bool exec(const char* sql, const QList<CloudSqlValue>& params = {},
                      const RowHandler& onRow = {}) = 0;
    // Runs a statement of a write transaction whose rows nobody reads. The
    // session may send it without waiting for its outcome: a failure then
    // comes out of the next exec() or commit(), which fail, and the
    // transaction fails as a whole. Only for statements whose failure fails
    // the transaction anyway.
    virtual bool execDeferred(const char* sql, const QList<CloudSqlValue>& params = {})
    {
        return exec(sql, params);
    }
    // Runs statements without parameters or results (tables, settings),
    // not kept prepared. False on failure.
    virtual bool execScript(const QByteArray& sql) = 0;
    // Whether the connection itself is gone (the server went away).
    virtual bool isBroken() const = 0;
    // Looks, without waiting, whether an idle connection is still there
    // (the server may have closed it meanwhile).
    virtual bool checkAlive() { return !isBroken(); }
    // The last failure as a cloud error: "network failure" when the
    // connection broke, "service unavailable" when the database stayed busy,
    // else "internal error".
    virtual CloudError failure() const = 0;
};
