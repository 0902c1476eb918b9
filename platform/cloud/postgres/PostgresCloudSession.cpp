/*
 * Runs SQL over one libpq connection, batching statements in pipeline mode. send() prepares a
 * statement if needed and sends it; finishExchange() then marks the end and reads the answers
 * strictly in sending order, with m_queued recording which are still owed. exec() finishes the
 * exchange at once, while execDeferred() leaves its answer for a later call. execScript() and
 * rollback() use PQexec(), which pipeline mode forbids, so they go through leavePipeline() first.
 * Errors are stored by fail() and turned into a CloudError by failure().
 */
#include "platform/cloud/postgres/PostgresCloudSession.h"

#include <QtEndian>

#include <poll.h>
#include <sys/socket.h>

#include <libpq-fe.h>

namespace {

// Type OIDs of the values this layer sends and reads.
constexpr Oid boolOid = 16;
constexpr Oid byteaOid = 17;
constexpr Oid nameOid = 19;
constexpr Oid int8Oid = 20;
constexpr Oid int2Oid = 21;
constexpr Oid int4Oid = 23;
constexpr Oid textOid = 25;
constexpr Oid varcharOid = 1043;

// Decodes one field of a binary result. Integers arrive big-endian and are widened to qint64: the
// int2 bytes 01 02 give 258. A type not listed here reads as if it were NULL, so a query has to
// cast such a column to a listed type.
CloudSqlValue column(const PGresult* result, int row, int c)
{
    if (PQgetisnull(result, row, c))
        return std::monostate();
    const char* data = PQgetvalue(result, row, c);
    const int size = PQgetlength(result, row, c);
    switch (PQftype(result, c)) {
    case int8Oid:
        // The size check keeps the conversion from reading past the end of a shorter value.
        return size == 8 ? qint64(qFromBigEndian<qint64>(data)) : qint64(0);
    case int4Oid:
        return size == 4 ? qint64(qFromBigEndian<qint32>(data)) : qint64(0);
    case int2Oid:
        return size == 2 ? qint64(qFromBigEndian<qint16>(data)) : qint64(0);
    case boolOid:
        return qint64(size == 1 && data[0] ? 1 : 0);
    case textOid:
    case varcharOid:
    case nameOid:
        return QString::fromUtf8(data, size);
    case byteaOid:
        return QByteArray(data, size);
    default:
        return std::monostate();
    }
}

} // namespace

PostgresCloudSession::PostgresCloudSession(pg_conn* connection) : m_connection(connection) {}

PostgresCloudSession::~PostgresCloudSession()
{
    // Closing the connection also makes the server roll back a transaction left open.
    PQfinish(m_connection);
}

void PostgresCloudSession::fail(const QString& message, const QByteArray& state)
{
    // libpq ends its messages with a newline, which would otherwise show up inside longer
    // messages.
    m_failure = message.trimmed();
    m_state = state;
}

// m_closed is needed beside libpq's status, which can still say OK after this class has given up
// on the connection. It is never reset, so a broken session stays broken.
bool PostgresCloudSession::isBroken() const
{
    return m_closed || PQstatus(m_connection) != CONNECTION_OK;
}

bool PostgresCloudSession::checkAlive()
{
    // An idle connection has nothing to read: anything there is the server
    // saying goodbye, or the end of the connection.
    const int socket = PQsocket(m_connection);
    // The zero timeout makes this a glance at the socket, not a wait.
    pollfd ready{socket, POLLIN, 0};
    if (isBroken() || socket < 0 || ::poll(&ready, 1, 0) <= 0)
        return !isBroken();
    // This moves the waiting bytes into libpq's buffer. A notification among them is not lost:
    // PQnotifies() can still return it later.
    if (!PQconsumeInput(m_connection)) {
        fail(QString::fromUtf8(PQerrorMessage(m_connection)), QByteArray());
        return false;
    }
    char byte = 0;
    // A result of 0 means the other end closed the stream; -1 with nothing to read leaves the
    // connection alive. MSG_PEEK takes no byte away from libpq.
    if (::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
        m_closed = true;
        fail(QStringLiteral("the server closed the connection"), QByteArray());
    }
    return !isBroken();
}

CloudError PostgresCloudSession::failure() const
{
    // Checked first, because on a lost connection the SQLSTATE of an earlier statement no longer
    // says what is wrong.
    if (isBroken())
        return CloudError(CloudErrorCode::NetworkFailure,
                          QStringLiteral("the connection to the sync server was lost: ") +
                              m_failure);
    if (m_state == "42501")
        return CloudError(CloudErrorCode::PermissionFailure, m_failure);
    // Serialization failure, deadlock and lock not available are passing conditions, so they are
    // reported as unavailability and not as an internal error.
    if (m_state == "40001" || m_state == "40P01" || m_state == "55P03")
        return CloudError(CloudErrorCode::ServiceUnavailable, m_failure);
    return CloudError(CloudErrorCode::InternalError, m_failure);
}

// Wraps the name in double quotes and doubles those inside it: a"b becomes "a""b". If libpq can't
// quote it, the result is an empty quoted name, which the server rejects.
QByteArray PostgresCloudSession::quoteIdentifier(const QString& identifier) const
{
    const QByteArray utf8 = identifier.toUtf8();
    char* quoted = PQescapeIdentifier(m_connection, utf8.constData(), size_t(utf8.size()));
    if (!quoted)
        return QByteArray("\"\"");
    QByteArray result(quoted);
    PQfreemem(quoted);
    return result;
}

// Does nothing when the mode is already on, so a run of statements shares one pipeline.
bool PostgresCloudSession::enterPipeline()
{
    if (m_pipeline)
        return true;
    if (isBroken() || PQenterPipelineMode(m_connection) != 1) {
        fail(QString::fromUtf8(PQerrorMessage(m_connection)), QByteArray());
        return false;
    }
    m_pipeline = true;
    return true;
}

// Queues a Sent entry for a new preparation only. The caller must account for the execution's
// answer, either by queueing an empty Sent or by reading it as the last statement of
// finishExchange().
bool PostgresCloudSession::send(const char* sql, const QList<CloudSqlValue>& params)
{
    if (!enterPipeline())
        return false;
    const int count = int(params.size());
    const size_t n = size_t(count);
    std::vector<Oid> types(n, 0);
    // Owns the bytes that values points to, so it has to live until PQsendQueryPrepared() has
    // returned.
    std::vector<QByteArray> storage(n);
    std::vector<const char*> values(n, nullptr);
    std::vector<int> lengths(n, 0);
    std::vector<int> formats(n, 0);
    for (int i = 0; i < count; ++i) {
        const CloudSqlValue& value = params.at(i);
        if (const qint64* integer = std::get_if<qint64>(&value)) {
            types[size_t(i)] = int8Oid;
            // Integers travel as text with the int8 type, so 42 is sent as "42"; only byte arrays
            // use the binary format.
            storage[size_t(i)] = QByteArray::number(*integer);
        } else if (const QString* text = std::get_if<QString>(&value)) {
            types[size_t(i)] = textOid;
            storage[size_t(i)] = text->toUtf8();
        } else if (const QByteArray* bytes = std::get_if<QByteArray>(&value)) {
            types[size_t(i)] = byteaOid;
            // A null byte array is stored as an empty value. SQL NULL comes from the last branch,
            // which leaves the value pointer null.
            storage[size_t(i)] = bytes->isNull() ? QByteArray("") : *bytes;
            formats[size_t(i)] = 1;
        } else {
            continue; // NULL
        }
        values[size_t(i)] = storage[size_t(i)].constData();
        lengths[size_t(i)] = int(storage[size_t(i)].size());
    }

    // A statement is prepared under the types of its values (a NULL leaves
    // its type to the server).
    QByteArray key(sql);
    // The zero byte can't occur in the C string, so it separates the text from the types. The same
    // SQL given an integer once and a NULL once has type 20 and then 0, hence two prepared names.
    key.append('\0');
    key.append(reinterpret_cast<const char*>(types.data()), qsizetype(n * sizeof(Oid)));
    QByteArray name = m_prepared.value(key);
    if (name.isEmpty()) {
        name = "tessarine_" + QByteArray::number(++m_statementCount);
        if (!PQsendPrepare(m_connection, name.constData(), sql, count, types.data())) {
            fail(QString::fromUtf8(PQerrorMessage(m_connection)), QByteArray());
            return false;
        }
        // Recorded before the server has answered, so a second use in the same exchange already
        // finds the name; readResults() removes it again if the preparation fails.
        m_prepared.insert(key, name);
        m_queued.push_back(Sent{key});
    }
    if (!PQsendQueryPrepared(m_connection, name.constData(), count, values.data(), lengths.data(),
                             formats.data(), 1)) {
        fail(QString::fromUtf8(PQerrorMessage(m_connection)), QByteArray());
        return false;
    }
    return true;
}

// Reads up to the null result that ends one statement's answer. It must go on after an error or
// after the handler has had enough, or the leftovers would be taken for the next statement's
// answer.
bool PostgresCloudSession::readResults(const RowHandler& onRow, QByteArray* command,
                                       QByteArray* preparing)
{
    bool ok = true;
    bool wanted = true;
    while (PGresult* result = PQgetResult(m_connection)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE ||
            status == PGRES_NONFATAL_ERROR) {
            if (ok)
                fail(QString::fromUtf8(PQresultErrorMessage(result)),
                     QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)));
            ok = false;
        } else if (status == PGRES_PIPELINE_ABORTED) {
            // An earlier statement failed; its error is the one kept.
            ok = false;
        } else if (ok && wanted && onRow &&
                   (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK)) {
            // In single-row mode three rows arrive as three results of one row and a closing one
            // without rows; otherwise one result holds them all. The loop serves both.
            const int columns = PQnfields(result);
            for (int row = 0; row < PQntuples(result) && wanted; ++row) {
                QList<CloudSqlValue> values;
                values.reserve(columns);
                for (int c = 0; c < columns; ++c)
                    values.append(column(result, row, c));
                wanted = onRow(CloudSqlRow(std::move(values)));
            }
        }
        if (ok && command)
            *command = QByteArray(PQcmdStatus(result));
        PQclear(result);
    }
    // A statement that could not be prepared is prepared again next time.
    if (!ok && preparing && !preparing->isEmpty())
        m_prepared.remove(*preparing);
    return ok;
}

// For a deferred BEGIN followed by exec() of a new SELECT, m_queued holds three entries: BEGIN's
// preparation, its execution and the SELECT's preparation. The SELECT's execution is read last,
// with its rows, and then the end mark.
bool PostgresCloudSession::finishExchange(bool readLast, const RowHandler& onRow,
                                          QByteArray* lastCommand)
{
    const bool marked = PQpipelineSync(m_connection) == 1;
    bool failed = !marked;
    if (!marked)
        fail(QString::fromUtf8(PQerrorMessage(m_connection)), QByteArray());
    // After a failure the server skips the rest up to the end mark; the
    // first failure is the one kept.
    while (!m_queued.empty()) {
        Sent sent = std::move(m_queued.front());
        m_queued.pop_front();
        if (!readResults({}, nullptr, &sent.preparing))
            failed = true;
    }
    if (readLast) {
        // Single-row mode applies to the statement whose results come next, so it can be requested
        // only after the queued answers have been read.
        if (!failed && onRow)
            PQsetSingleRowMode(m_connection);
        if (!readResults(failed ? RowHandler() : onRow, lastCommand, nullptr))
            failed = true;
    }
    // The end mark, which nothing follows. Two empty answers in a row mean
    // the exchange lost its place: the connection is not used again.
    int empty = 0;
    while (marked && !isBroken()) {
        PGresult* result = PQgetResult(m_connection);
        if (!result) {
            if (++empty == 2) {
                m_closed = true;
                if (!failed)
                    fail(QStringLiteral("the server's answers were out of step"), QByteArray());
                failed = true;
            }
            continue;
        }
        empty = 0;
        const bool end = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
        PQclear(result);
        if (end)
            break;
    }
    // Nothing more can be read from a broken connection, so the pipeline state and the answers
    // still owed are dropped.
    if (isBroken()) {
        if (!failed)
            fail(QString::fromUtf8(PQerrorMessage(m_connection)), QByteArray());
        failed = true;
        m_pipeline = false;
        m_queued.clear();
    }
    return !failed;
}

// The answers are read first because libpq refuses to leave pipeline mode while any are pending.
// False can also mean that a deferred statement failed although the mode was left.
bool PostgresCloudSession::leavePipeline()
{
    if (!m_pipeline)
        return !isBroken();
    bool ok = true;
    if (!m_queued.empty())
        ok = finishExchange(false, {}, nullptr);
    if (m_pipeline && PQexitPipelineMode(m_connection) == 1)
        m_pipeline = false;
    return ok && !m_pipeline;
}

// Also settles the deferred statements sent before it, so false may stem from one of those and not
// from this SQL.
bool PostgresCloudSession::exec(const char* sql, const QList<CloudSqlValue>& params,
                                const RowHandler& onRow)
{
    if (!send(sql, params)) {
        leavePipeline();
        return false;
    }
    return finishExchange(true, onRow, nullptr);
}

// True says only that the statement was sent; its error appears in a later call that finishes the
// exchange.
bool PostgresCloudSession::execDeferred(const char* sql, const QList<CloudSqlValue>& params)
{
    if (!send(sql, params)) {
        leavePipeline();
        return false;
    }
    // Stands for the execution. A newly prepared statement therefore takes two of the 256 places.
    m_queued.push_back(Sent{});
    // The answers wait in the socket until read: bounded, so that the
    // server never waits on a full socket while this end still sends.
    if (m_queued.size() >= 256)
        return finishExchange(false, {}, nullptr);
    return true;
}

// Takes no parameters, so names put into the text must go through quoteIdentifier() first. The
// script is not run if a deferred statement before it failed.
bool PostgresCloudSession::execScript(const QByteArray& sql)
{
    if (!leavePipeline())
        return false;
    PGresult* result = PQexec(m_connection, sql.constData());
    // PQexec() can return null; libpq reports that as a fatal error, so it needs no case of its
    // own.
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        fail(QString::fromUtf8(PQresultErrorMessage(result)),
             QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)));
    PQclear(result);
    return ok;
}

// The read kind gives all its statements one snapshot, so rows read by separate queries fit
// together.
bool PostgresCloudSession::begin(Transaction kind)
{
    // Sent with the transaction's first statement that waits for an answer.
    return execDeferred(
        kind == Transaction::Write ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

bool PostgresCloudSession::commit()
{
    // A transaction that failed answers COMMIT with ROLLBACK, without an
    // error; one whose earlier statement failed in this exchange has its
    // COMMIT skipped.
    QByteArray command;
    bool committed = send("COMMIT", {}) && finishExchange(true, {}, &command);
    // A success with the tag "ROLLBACK" means nothing was saved, so it is turned into a failure
    // here.
    if (committed && command != "COMMIT") {
        fail(QStringLiteral("the transaction was rolled back"), QByteArray());
        committed = false;
    }
    // Brings the connection back to idle for its next use; rollback() keeps the failure stored
    // above.
    if (!committed)
        rollback();
    return committed;
}

void PostgresCloudSession::rollback()
{
    if (isBroken())
        return;
    // What is still queued belongs to the transaction being undone: its
    // failure is not this call's.
    const QString failure = m_failure;
    const QByteArray state = m_state;
    leavePipeline();
    m_failure = failure;
    m_state = state;
    // No ROLLBACK is sent when no transaction is open, for instance when BEGIN itself failed.
    if (!isBroken() && PQtransactionStatus(m_connection) != PQTRANS_IDLE) {
        PGresult* result = PQexec(m_connection, "ROLLBACK");
        PQclear(result);
    }
}
