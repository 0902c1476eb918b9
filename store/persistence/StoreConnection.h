#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

class StoreCheckpointer;
class StoreConnection;

// One prepared statement of a connection, borrowed from the connection's
// cache. Values are always bound as parameters (1-based), never spliced into
// the SQL text. The statement is reset and its bindings cleared when the
// object goes away, so it can be taken again.
class StoreStatement {
public:
    StoreStatement(StoreStatement&& other) noexcept;
    StoreStatement& operator=(StoreStatement&&) = delete;
    StoreStatement(const StoreStatement&) = delete;
    ~StoreStatement();

    bool isValid() const { return m_statement != nullptr; }

    StoreStatement& bindNull(int index);
    StoreStatement& bind(int index, qint64 value);
    StoreStatement& bind(int index, int value) { return bind(index, qint64(value)); }
    StoreStatement& bind(int index, bool value) { return bind(index, qint64(value ? 1 : 0)); }
    // A null string binds NULL; an empty string binds ''.
    StoreStatement& bind(int index, const QString& value);
    // A null byte array binds NULL.
    StoreStatement& bind(int index, const QByteArray& value);
    // An invalid date binds NULL; a valid one its milliseconds since 1970.
    StoreStatement& bind(int index, const QDateTime& value);
    StoreStatement& bind(int index, const std::optional<qint64>& value);

    // Runs one step: true while a row is available. A failure is recorded
    // in error() and ends the stepping.
    bool next();
    // Runs the statement to its end; false on failure (error() says why).
    bool run();
    QString error() const { return m_error; }
    bool failed() const { return !m_error.isEmpty(); }

    int columnType(int column) const; // the SQLite fundamental type code
    bool isNull(int column) const;
    qint64 integer(int column) const;
    // The column read only when it holds a value of the expected type;
    // anything else reads as absent and is reported by typeMismatch().
    std::optional<qint64> optionalInteger(int column);
    QString text(int column);
    QDateTime date(int column);
    bool boolean(int column);
    QByteArray blob(int column);
    // Columns whose stored type was not the one expected since the last
    // step (a damaged or hand-edited row), for one console line.
    QString typeMismatch() const { return m_mismatch; }

private:
    friend class StoreConnection;
    StoreStatement(StoreConnection* connection, sqlite3_stmt* statement, QString error);
    void noteMismatch(int column);

    StoreConnection* m_connection = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    QString m_error;
    QString m_mismatch;
};

// One SQLite connection. The read-write connection belongs to the GUI
// thread; every worker opens a read-only connection of its own (one that
// stages a large archive, a read-write one: StagedArchives).
class StoreConnection {
public:
    enum class Mode { ReadWrite, ReadOnly };

    ~StoreConnection();
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

    // Opens (creating it in read-write mode) the database file. Nothing is
    // read yet: a file that is not a database shows at the first statement.
    static std::unique_ptr<StoreConnection> open(const QString& path, Mode mode, QString* error);

    Mode mode() const { return m_mode; }
    QString path() const { return m_path; }

    // Runs SQL without parameters (schema, pragmas); false on failure.
    bool execute(const char* sql, QString* error = nullptr);
    // A statement from the cache; invalid (with the reason in error()) when
    // the SQL can't be prepared.
    StoreStatement prepare(const char* sql);

    qint64 lastInsertId() const;
    int changes() const;
    QString lastError() const;
    // The primary result code of the last failure (SQLITE_BUSY, SQLITE_NOTADB…).
    int lastErrorCode() const;
    bool inTransaction() const;

    // The whole stored blob of one row, read through SQLite's incremental
    // blob reader; a null array when the row or its value is missing.
    QByteArray readBlob(const char* table, const char* column, qint64 rowId, QString* error);

    // The write-ahead log goes into the database file on a worker from now
    // on, never inside one of this connection's commits.
    void checkpointInBackground();

private:
    friend class StoreStatement;
    StoreConnection(sqlite3* db, Mode mode, QString path);
    void giveBack(sqlite3_stmt* statement);

    sqlite3* m_db = nullptr;
    Mode m_mode;
    QString m_path;
    std::unordered_map<std::string, sqlite3_stmt*> m_cache;
    std::unordered_set<sqlite3_stmt*> m_borrowed;
    std::unique_ptr<StoreCheckpointer> m_checkpointer;
};

// BEGIN IMMEDIATE … COMMIT, rolled back when the object goes away without a
// successful commit: a failed operation leaves the store as it was.
class StoreTransaction {
public:
    explicit StoreTransaction(StoreConnection& connection);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    bool commit();
    void rollback();

private:
    StoreConnection& m_connection;
    bool m_open = false;
    QString m_error;
};
