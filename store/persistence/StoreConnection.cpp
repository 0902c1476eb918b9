/*
 * Wraps SQLite's C interface so that destructors release handles, borrowed statements and
 * transactions. StoreConnection::prepare() lends a compiled statement from a cache keyed by its
 * SQL text; a StoreStatement binds values, steps through rows, reads columns and hands the
 * statement back through giveBack() when it is destroyed. The connection's set of borrowed
 * statements keeps one compiled statement from serving two users at once. A StoreStatement must be
 * gone before its connection, since its destructor calls into it. Failures are kept as text, not
 * thrown, and StoreTransaction rolls back unless commit() succeeds.
 */
#include "store/persistence/StoreConnection.h"

#include "store/persistence/StoreCheckpointer.h"

#include <sqlite3.h>

namespace {

// Gives the message with its code, such as "database is locked (5)". With a handle the text is
// that of the connection's latest call, so this has to run before another call replaces it;
// without one the code's general text is used.
QString describe(sqlite3* db, int code)
{
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(message)).arg(code);
}

} // namespace

// ---------------------------------------------------------------------------
// StoreStatement

StoreStatement::StoreStatement(StoreConnection* connection, sqlite3_stmt* statement, QString error)
    : m_connection(connection), m_statement(statement), m_error(std::move(error))
{}

StoreStatement::StoreStatement(StoreStatement&& other) noexcept
    : m_connection(other.m_connection), m_statement(other.m_statement),
      m_error(std::move(other.m_error)), m_mismatch(std::move(other.m_mismatch))
{
    // The moved-from object must not hand the statement back too: with both pointers null its
    // destructor does nothing.
    other.m_statement = nullptr;
    other.m_connection = nullptr;
}

StoreStatement::~StoreStatement()
{
    if (m_statement && m_connection)
        m_connection->giveBack(m_statement);
}

StoreStatement& StoreStatement::bindNull(int index)
{
    if (m_statement)
        sqlite3_bind_null(m_statement, index);
    return *this;
}

StoreStatement& StoreStatement::bind(int index, qint64 value)
{
    // Without a statement a bind does nothing, so a chain of binds after a failed prepare() is
    // harmless and the failure shows in next() or run(). Bind before the first step: SQLite
    // refuses new values on a statement that has been stepped and not reset.
    if (m_statement)
        sqlite3_bind_int64(m_statement, index, value);
    return *this;
}

StoreStatement& StoreStatement::bind(int index, const QString& value)
{
    if (!m_statement)
        return *this;
    if (value.isNull()) {
        sqlite3_bind_null(m_statement, index);
    } else {
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because utf8 is
        // gone at the end of this block.
        sqlite3_bind_text64(m_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    return *this;
}

StoreStatement& StoreStatement::bind(int index, const QByteArray& value)
{
    if (!m_statement)
        return *this;
    if (value.isNull())
        sqlite3_bind_null(m_statement, index);
    else
        // The bytes stay owned by the caller's array until the step, so
        // SQLite may keep the pointer without a copy.
        sqlite3_bind_blob64(m_statement, index, value.constData(), sqlite3_uint64(value.size()),
                            SQLITE_TRANSIENT);
    return *this;
}

StoreStatement& StoreStatement::bind(int index, const QDateTime& value)
{
    if (!value.isValid())
        return bindNull(index);
    // One second past the start of 1970 in UTC is stored as 1000, and date() turns 1000 back into
    // the same moment.
    return bind(index, value.toMSecsSinceEpoch());
}

StoreStatement& StoreStatement::bind(int index, const std::optional<qint64>& value)
{
    if (!value)
        return bindNull(index);
    return bind(index, *value);
}

bool StoreStatement::next()
{
    // An error stays for the life of this object, so no later call steps the statement again.
    if (!m_statement || failed())
        return false;
    // Mismatches are gathered for one row at a time; read typeMismatch() before stepping on.
    m_mismatch.clear();
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code != SQLITE_DONE)
        m_error = describe(sqlite3_db_handle(m_statement), code);
    return false;
}

bool StoreStatement::run()
{
    if (!m_statement)
        return false;
    // Rows are discarded; only the end or a failure stops the loop. Calling run() again after
    // success executes the statement once more with the same bindings.
    while (next()) {
    }
    return !failed();
}

// Columns count from 0, while bind() indexes count from 1.
int StoreStatement::columnType(int column) const
{
    return m_statement ? sqlite3_column_type(m_statement, column) : SQLITE_NULL;
}

bool StoreStatement::isNull(int column) const
{
    return columnType(column) == SQLITE_NULL;
}

// Takes SQLite's own conversion and notes no mismatch: NULL reads as 0 and the text '12' as 12.
// Use optionalInteger() where absence matters.
qint64 StoreStatement::integer(int column) const
{
    return m_statement ? sqlite3_column_int64(m_statement, column) : 0;
}

void StoreStatement::noteMismatch(int column)
{
    const QString name = QString::fromUtf8(sqlite3_column_name(m_statement, column));
    // Names pile up in reading order: a bad title followed by bad tags gives "title, tags".
    m_mismatch = m_mismatch.isEmpty() ? name : m_mismatch + QStringLiteral(", ") + name;
}

std::optional<qint64> StoreStatement::optionalInteger(int column)
{
    const int type = columnType(column);
    if (type == SQLITE_NULL)
        return std::nullopt;
    if (type != SQLITE_INTEGER) {
        noteMismatch(column);
        return std::nullopt;
    }
    return sqlite3_column_int64(m_statement, column);
}

QString StoreStatement::text(int column)
{
    // The type is asked before the value is read, because reading can convert the value and leave
    // its reported type undefined.
    const int type = columnType(column);
    if (type == SQLITE_NULL)
        return {};
    if (type != SQLITE_TEXT) {
        noteMismatch(column);
        return {};
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // The size is asked after the text, so it counts the bytes of the UTF-8 form just fetched.
    // Both are copied into the result, as SQLite's pointer lasts only until the next step or
    // reset.
    const int size = sqlite3_column_bytes(m_statement, column);
    return QString::fromUtf8(bytes ? bytes : "", size);
}

QDateTime StoreStatement::date(int column)
{
    const std::optional<qint64> ms = optionalInteger(column);
    if (!ms)
        return {};
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
}

bool StoreStatement::boolean(int column)
{
    const std::optional<qint64> value = optionalInteger(column);
    // NULL and a mismatched type both read as false; an integer other than 0, such as 2, reads as
    // true.
    return value && *value != 0;
}

QByteArray StoreStatement::blob(int column)
{
    const int type = columnType(column);
    if (type == SQLITE_NULL)
        return {};
    if (type != SQLITE_BLOB) {
        noteMismatch(column);
        return {};
    }
    const void* bytes = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    if (!bytes)
        return QByteArray(""); // a zero-length blob is a value, not an absence
    return QByteArray(static_cast<const char*>(bytes), size);
}

// ---------------------------------------------------------------------------
// StoreConnection

StoreConnection::StoreConnection(sqlite3* db, Mode mode, QString path)
    : m_db(db), m_mode(mode), m_path(std::move(path))
{}

StoreConnection::~StoreConnection()
{
    // The commit hook goes first, so that no commit can report to a checkpointer that is being
    // destroyed; the reset then waits for the worker to end.
    if (m_checkpointer) {
        StoreCheckpointer::unwatch(m_db);
        m_checkpointer.reset();
    }
    for (auto& [sql, statement] : m_cache)
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

std::unique_ptr<StoreConnection> StoreConnection::open(const QString& path, Mode mode,
                                                       QString* error)
{
    sqlite3* db = nullptr;
    const int flags = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                              : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_PRIVATECACHE;
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        if (error)
            *error = describe(db, code);
        // SQLite can hand out a handle even when opening fails. It is closed here, after its
        // message has been read.
        sqlite3_close_v2(db);
        return nullptr;
    }
    // With extended codes off, calls return primary codes, so comparisons such as the one with
    // SQLITE_ERROR in readBlob() hold.
    sqlite3_extended_result_codes(db, 0);
    return std::unique_ptr<StoreConnection>(new StoreConnection(db, mode, path));
}

void StoreConnection::checkpointInBackground()
{
    // A read-only connection commits nothing to checkpoint, and a second call keeps the worker
    // already running.
    if (m_mode != Mode::ReadWrite || m_checkpointer)
        return;
    m_checkpointer = std::make_unique<StoreCheckpointer>(m_path);
    m_checkpointer->watch(m_db);
}

bool StoreConnection::execute(const char* sql, QString* error)
{
    char* message = nullptr;
    // Runs several statements separated by semicolons and stops at the first that fails; those
    // before it keep their effect unless a transaction surrounds them.
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("%1 (%2)")
                         .arg(QString::fromUtf8(message ? message : sqlite3_errstr(code)))
                         .arg(code);
        sqlite3_free(message);
        return false;
    }
    return true;
}

StoreStatement StoreConnection::prepare(const char* sql)
{
    const std::string key(sql);
    auto found = m_cache.find(key);
    // A cached statement still in use can't be shared, since a second user would reset its rows
    // and bindings. Such a nested use compiles a statement of its own below, which stays out of
    // the cache.
    if (found != m_cache.end() && !m_borrowed.contains(found->second)) {
        m_borrowed.insert(found->second);
        return StoreStatement(this, found->second, {});
    }
    sqlite3_stmt* statement = nullptr;
    const int code =
        sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement);
        // The result has no connection, so nothing is given back, and its error text makes
        // failed() true from the start.
        return StoreStatement(nullptr, nullptr, describe(m_db, code));
    }
    if (found == m_cache.end())
        m_cache.emplace(key, statement);
    m_borrowed.insert(statement);
    return StoreStatement(this, statement, {});
}

void StoreConnection::giveBack(sqlite3_stmt* statement)
{
    m_borrowed.erase(statement);
    // Ends the read or write the statement may still hold open; clearing the bindings then frees
    // the copied values and keeps them from leaking into the next use.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const char* sql = sqlite3_sql(statement);
    auto found = m_cache.find(std::string(sql ? sql : ""));
    if (found == m_cache.end() || found->second != statement)
        sqlite3_finalize(statement); // a second, nested use of the same SQL
}

qint64 StoreConnection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int StoreConnection::changes() const
{
    return sqlite3_changes(m_db);
}

QString StoreConnection::lastError() const
{
    return describe(m_db, sqlite3_errcode(m_db));
}

int StoreConnection::lastErrorCode() const
{
    // The low byte is the primary code: 261, a special case of busy, becomes 5, SQLITE_BUSY.
    return sqlite3_errcode(m_db) & 0xff;
}

bool StoreConnection::inTransaction() const
{
    // SQLite leaves autocommit mode at BEGIN and returns to it at COMMIT or ROLLBACK, including a
    // rollback it makes by itself.
    return sqlite3_get_autocommit(m_db) == 0;
}

QByteArray StoreConnection::readBlob(const char* table, const char* column, qint64 rowId,
                                     QString* error)
{
    sqlite3_blob* handle = nullptr;
    const int code = sqlite3_blob_open(m_db, "main", table, column, rowId, 0, &handle);
    if (code != SQLITE_OK) {
        // A missing row is no error of the store: the value is just absent.
        if (error && code != SQLITE_ERROR)
            *error = describe(m_db, code);
        sqlite3_blob_close(handle);
        return {};
    }
    const int size = sqlite3_blob_bytes(handle);
    // The buffer can start unfilled because the read covers its whole size, and a failed read
    // discards it.
    QByteArray bytes(size, Qt::Uninitialized);
    const int readCode = size > 0 ? sqlite3_blob_read(handle, bytes.data(), size, 0) : SQLITE_OK;
    sqlite3_blob_close(handle);
    if (readCode != SQLITE_OK) {
        if (error)
            *error = describe(m_db, readCode);
        return {};
    }
    // An empty stored value gives an empty but non-null array, so callers can tell it from a
    // missing one.
    return size > 0 ? bytes : QByteArray("");
}

// ---------------------------------------------------------------------------
// StoreTransaction

StoreTransaction::StoreTransaction(StoreConnection& connection) : m_connection(connection)
{
    // IMMEDIATE takes the write lock at the start, so a busy store shows here and not halfway
    // through the work. Inside another transaction BEGIN fails and m_open stays false, so this
    // object's destructor leaves the outer one alone.
    m_open = m_connection.execute("BEGIN IMMEDIATE", &m_error);
}

StoreTransaction::~StoreTransaction()
{
    if (m_open)
        rollback();
}

bool StoreTransaction::commit()
{
    if (!m_open)
        return false;
    if (!m_connection.execute("COMMIT", &m_error)) {
        // ROLLBACK is run without an error string, so error() still tells why the commit failed.
        rollback();
        return false;
    }
    m_open = false;
    return true;
}

void StoreTransaction::rollback()
{
    // Some failures, such as a full disk, can make SQLite roll back by itself; another ROLLBACK
    // would then only fail.
    if (m_connection.inTransaction())
        m_connection.execute("ROLLBACK");
    m_open = false;
}
