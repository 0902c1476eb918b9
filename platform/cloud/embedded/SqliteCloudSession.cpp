/*
 * Wraps one SQLite connection. open() sets it up and retries while others hold the file; exec()
 * then takes a cached prepared statement, binds the parameters, passes rows to the handler and
 * resets the statement for its next use. Errors in these calls go through fail(), and failure()
 * later turns the stored code into a CloudError. The connection is opened without SQLite's own
 * mutex, so two threads must not use a session at the same time.
 */
#include "platform/cloud/embedded/SqliteCloudSession.h"

#include <QDeadlineTimer>
#include <QFile>

#include <sqlite3.h>

SqliteCloudSession::~SqliteCloudSession()
{
    // A connection with unfinalized statements would linger after sqlite3_close_v2, so they go
    // first.
    for (auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

std::unique_ptr<SqliteCloudSession> SqliteCloudSession::open(const QString& path, CloudError* error)
{
    sqlite3* db = nullptr;
    const int code =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        if (error)
            *error = CloudError(CloudErrorCode::InternalError,
                                QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
        // A failed open usually still yields a handle that has to be closed; closing null does
        // nothing.
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // From here the session owns db, so the early return below closes it too.
    std::unique_ptr<SqliteCloudSession> session(new SqliteCloudSession(db));
    // NORMAL keeps the file consistent whatever happens to the process; only
    // a power cut may lose the last commits. Connections that find a new
    // file together all turn it to WAL: SQLite refuses all but one at once
    // instead of letting them wait (waiting there could deadlock), and the
    // one finishes in a moment, so the others try again.
    const QDeadlineTimer deadline(busyTimeoutMs);
    while (!session->execScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                                "PRAGMA foreign_keys=ON;")) {
        // Only a busy file is worth another try; other errors end the loop at once.
        if (!session->failure().is(CloudErrorCode::ServiceUnavailable) || deadline.hasExpired()) {
            if (error)
                *error = session->failure();
            return nullptr;
        }
        sqlite3_sleep(5);
    }
    return session;
}

void SqliteCloudSession::fail(int code)
{
    // Must follow the failing call directly, as the next call on the connection replaces SQLite's
    // message.
    m_failureCode = code;
    m_failure = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(m_db))).arg(code);
}

CloudError SqliteCloudSession::failure() const
{
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    const int primary = m_failureCode & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return CloudError(CloudErrorCode::ServiceUnavailable,
                          QStringLiteral("the cloud file stayed busy: ") + m_failure);
    return CloudError(CloudErrorCode::InternalError, m_failure);
}

sqlite3_stmt* SqliteCloudSession::statement(const char* sql)
{
    // The key is the pointer, not the text. Callers must pass strings that stay in place unchanged
    // for the session's life, such as literals; a reused buffer would fetch the wrong statement.
    auto found = m_statements.find(sql);
    if (found != m_statements.end())
        return found->second;
    sqlite3_stmt* prepared = nullptr;
    const int code =
        sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
    // A failed prepare is not cached, so a query on a table that doesn't exist yet can succeed
    // later.
    if (code != SQLITE_OK) {
        fail(code);
        return nullptr;
    }
    m_statements.emplace(sql, prepared);
    return prepared;
}

bool SqliteCloudSession::exec(const char* sql, const QList<CloudSqlValue>& params,
                              const RowHandler& onRow)
{
    // The statement is shared by all calls with this sql, so a row handler must not run the same
    // sql again. Only the first statement in the text is compiled; several need execScript().
    sqlite3_stmt* stmt = statement(sql);
    if (!stmt)
        return false;
    for (qsizetype i = 0; i < params.size(); ++i) {
        // SQLite treats $1 as a name, not a position, so the index is looked up: params[0] binds
        // to "$1". A parameter the text doesn't mention gives index 0 and is skipped.
        const QByteArray name = "$" + QByteArray::number(i + 1);
        const int index = sqlite3_bind_parameter_index(stmt, name.constData());
        if (index == 0)
            continue;
        const CloudSqlValue& value = params.at(i);
        if (const qint64* integer = std::get_if<qint64>(&value)) {
            sqlite3_bind_int64(stmt, index, *integer);
        } else if (const QString* text = std::get_if<QString>(&value)) {
            // This buffer dies at the end of the branch, before the statement runs, so
            // SQLITE_TRANSIENT makes SQLite take a copy.
            const QByteArray utf8 = text->toUtf8();
            sqlite3_bind_text64(stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (const QByteArray* bytes = std::get_if<QByteArray>(&value)) {
            sqlite3_bind_blob64(stmt, index, bytes->constData(), sqlite3_uint64(bytes->size()),
                                SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(stmt, index);
        }
    }
    bool ok = true;
    for (;;) {
        const int code = sqlite3_step(stmt);
        if (code == SQLITE_DONE)
            break;
        if (code != SQLITE_ROW) {
            fail(code);
            ok = false;
            break;
        }
        // Without a handler the rows are dropped, but stepping goes on so that the statement
        // completes.
        if (!onRow)
            continue;
        QList<CloudSqlValue> columns;
        const int count = sqlite3_column_count(stmt);
        columns.reserve(count);
        for (int c = 0; c < count; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                columns.append(qint64(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_TEXT:
                columns.append(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                      sqlite3_column_bytes(stmt, c)));
                break;
            case SQLITE_BLOB: {
                const void* data = sqlite3_column_blob(stmt, c);
                const int size = sqlite3_column_bytes(stmt, c);
                // SQLite returns a null pointer for an empty blob; this keeps it an empty byte
                // array, distinct from NULL.
                columns.append(data ? QByteArray(static_cast<const char*>(data), size)
                                    : QByteArray(""));
                break;
            }
            case SQLITE_FLOAT:
                // The fraction is cut toward zero: 2.9 becomes 2.
                columns.append(qint64(sqlite3_column_double(stmt, c)));
                break;
            default:
                columns.append(std::monostate());
            }
        }
        // A handler that returns false ends the reading early, and exec() still reports success.
        if (!onRow(CloudSqlRow(std::move(columns))))
            break;
    }
    // Resetting ends the statement's read and frees it for reuse. Clearing matters because
    // bindings survive a reset and would otherwise carry over to the next call.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

bool SqliteCloudSession::execScript(const QByteArray& sql)
{
    const int code = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        fail(code);
    return code == SQLITE_OK;
}

bool SqliteCloudSession::begin(Transaction kind)
{
    // IMMEDIATE takes the write lock up front, where the busy timeout applies. A plain BEGIN that
    // reads first can be refused at its first write without waiting, if another connection has
    // committed since.
    return exec(kind == Transaction::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

bool SqliteCloudSession::commit()
{
    if (exec("COMMIT"))
        return true;
    // A failed COMMIT can leave the transaction open. rollback() bypasses fail(), so failure()
    // still gives the reason for the COMMIT.
    rollback();
    return false;
}

void SqliteCloudSession::rollback()
{
    // Autocommit is off only inside a transaction. SQLite ends some transactions itself after an
    // error, and then there is nothing left to roll back.
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteCloudSession::changedElsewhere()
{
    // Starts from the old version, so a failed query counts as no change. The first call finds -1,
    // stores the version and returns false; after that, 3 followed by 5 gives true, and another 5
    // gives false.
    qint64 version = m_dataVersion;
    exec("PRAGMA data_version", {}, [&version](const CloudSqlRow& row) {
        version = row.integer(0);
        return false;
    });
    const bool changed = m_dataVersion >= 0 && version != m_dataVersion;
    m_dataVersion = version;
    return changed;
}
