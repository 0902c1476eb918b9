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

CloudSqlValue column(const PGresult* result, int row, int c)
{
    if (PQgetisnull(result, row, c))
        return std::monostate();
    const char* data = PQgetvalue(result, row, c);
    const int size = PQgetlength(result, row, c);
    switch (PQftype(result, c)) {
    case int8Oid:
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
    PQfinish(m_connection);
}

void PostgresCloudSession::fail(const QString& message, const QByteArray& state)
{
    m_failure = message.trimmed();
    m_state = state;
}

bool PostgresCloudSession::isBroken() const
{
    return m_closed || PQstatus(m_connection) != CONNECTION_OK;
}

bool PostgresCloudSession::checkAlive()
{
    // An idle connection has nothing to read: anything there is the server
    // saying goodbye, or the end of the connection.
    const int socket = PQsocket(m_connection);
    pollfd ready{socket, POLLIN, 0};
    if (isBroken() || socket < 0 || ::poll(&ready, 1, 0) <= 0)
        return !isBroken();
    if (!PQconsumeInput(m_connection)) {
        fail(QString::fromUtf8(PQerrorMessage(m_connection)), QByteArray());
        return false;
    }
    char byte = 0;
    if (::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
        m_closed = true;
        fail(QStringLiteral("the server closed the connection"), QByteArray());
    }
    return !isBroken();
}

CloudError PostgresCloudSession::failure() const
{
    if (isBroken())
        return CloudError(CloudErrorCode::NetworkFailure,
                          QStringLiteral("the connection to the sync server was lost: ") +
                              m_failure);
    if (m_state == "42501")
        return CloudError(CloudErrorCode::PermissionFailure, m_failure);
    if (m_state == "40001" || m_state == "40P01" || m_state == "55P03")
        return CloudError(CloudErrorCode::ServiceUnavailable, m_failure);
    return CloudError(CloudErrorCode::InternalError, m_failure);
}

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

bool PostgresCloudSession::exec(const char* sql, const QList<CloudSqlValue>& params,
                                const RowHandler& onRow)
{
    return execText(QByteArray::fromRawData(sql, qstrlen(sql)), params, onRow);
}

bool PostgresCloudSession::execText(const QByteArray& sql, const QList<CloudSqlValue>& params,
                                    const RowHandler& onRow)
{
    const int count = int(params.size());
    const size_t n = size_t(count);
    std::vector<Oid> types(n, 0);
    std::vector<QByteArray> storage(n);
    std::vector<const char*> values(n, nullptr);
    std::vector<int> lengths(n, 0);
    std::vector<int> formats(n, 0);
    for (int i = 0; i < count; ++i) {
        const CloudSqlValue& value = params.at(i);
        if (const qint64* integer = std::get_if<qint64>(&value)) {
            types[size_t(i)] = int8Oid;
            storage[size_t(i)] = QByteArray::number(*integer);
        } else if (const QString* text = std::get_if<QString>(&value)) {
            types[size_t(i)] = textOid;
            storage[size_t(i)] = text->toUtf8();
        } else if (const QByteArray* bytes = std::get_if<QByteArray>(&value)) {
            types[size_t(i)] = byteaOid;
            storage[size_t(i)] = bytes->isNull() ? QByteArray("") : *bytes;
            formats[size_t(i)] = 1;
        } else {
            continue; // NULL
        }
        values[size_t(i)] = storage[size_t(i)].constData();
        lengths[size_t(i)] = int(storage[size_t(i)].size());
    }
    const QByteArray text(sql.constData(), sql.size()); // NUL-terminated copy
    if (!PQsendQueryParams(m_connection, text.constData(), count, types.data(), values.data(),
                           lengths.data(), formats.data(), 1)) {
        fail(QString::fromUtf8(PQerrorMessage(m_connection)), QByteArray());
        return false;
    }
    if (onRow)
        PQsetSingleRowMode(m_connection);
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
        } else if (ok && wanted && onRow &&
                   (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK)) {
            const int columns = PQnfields(result);
            for (int row = 0; row < PQntuples(result) && wanted; ++row) {
                QList<CloudSqlValue> values;
                values.reserve(columns);
                for (int c = 0; c < columns; ++c)
                    values.append(column(result, row, c));
                wanted = onRow(CloudSqlRow(std::move(values)));
            }
        }
        PQclear(result);
    }
    if (ok && isBroken()) {
        fail(QString::fromUtf8(PQerrorMessage(m_connection)), QByteArray());
        ok = false;
    }
    return ok;
}

bool PostgresCloudSession::execScript(const QByteArray& sql)
{
    PGresult* result = PQexec(m_connection, sql.constData());
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        fail(QString::fromUtf8(PQresultErrorMessage(result)),
             QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)));
    PQclear(result);
    return ok;
}

bool PostgresCloudSession::begin(Transaction kind)
{
    return exec(kind == Transaction::Write ? "BEGIN"
                                           : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

bool PostgresCloudSession::commit()
{
    // A transaction that failed answers COMMIT with ROLLBACK, without an
    // error.
    PGresult* result = PQexec(m_connection, "COMMIT");
    const bool committed =
        PQresultStatus(result) == PGRES_COMMAND_OK && qstrcmp(PQcmdStatus(result), "COMMIT") == 0;
    if (!committed)
        fail(QString::fromUtf8(PQresultErrorMessage(result)).isEmpty()
                 ? QStringLiteral("the transaction was rolled back")
                 : QString::fromUtf8(PQresultErrorMessage(result)),
             QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)));
    PQclear(result);
    if (!committed)
        rollback();
    return committed;
}

void PostgresCloudSession::rollback()
{
    if (isBroken())
        return;
    if (PQtransactionStatus(m_connection) != PQTRANS_IDLE) {
        PGresult* result = PQexec(m_connection, "ROLLBACK");
        PQclear(result);
    }
}
