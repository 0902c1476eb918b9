/*
 * Turns a server address and a keyring lookup into an open libpq connection, or into an error in
 * words for the user. connect() settles the address first, then the defaults, then the password,
 * and hands them to libpq as two parallel arrays; when libpq fails, connectionError() sorts the
 * message text into an error code. channelFor() stands apart and depends on the role alone, so
 * equal roles give equal channels. After construction the one thing that changes is the shared
 * flag behind the keyring warning.
 */
#include "platform/cloud/postgres/PostgresConnector.h"

#include "platform/secrets/SecretStore.h"

#include <QCryptographicHash>
#include <QDebug>

#include <libpq-fe.h>

#include <vector>

namespace {

// What libpq says went wrong, without its "connection to server at … failed:"
// preamble and its hints on further lines.
QString libpqReason(const QString& message)
{
    // For example, 'connection to server at "db", port 5432 failed: FATAL:  role "ann" does not
    // exist' loses everything through "failed: " (8 characters), then "FATAL:" (6), and leaves
    // 'role "ann" does not exist'. Text without either mark is kept as it is.
    QString reason = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    const int failed = reason.indexOf(QLatin1String("failed: "));
    if (failed >= 0)
        reason = reason.mid(failed + 8).trimmed();
    if (reason.startsWith(QLatin1String("FATAL:")))
        reason = reason.mid(6).trimmed();
    return reason;
}

// libpq gives no code for a failed connection; its message tells a refused
// login, a server that is full or starting, and one that can't be reached
// apart. Messages name the server and the user, never a password.
CloudError connectionError(pg_conn* connection, const PostgresAddress& address, bool passwordGiven,
                           const QString& keyringProblem)
{
    const QString message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    const QString server = address.server();
    const QString user = address.user();
    const QString reason = libpqReason(message);
    // Searches the whole message, not the shortened reason, which has lost the "FATAL" that a
    // later test looks for.
    const auto says = [&message](const char* words) {
        return message.contains(QLatin1String(words));
    };
    // Has to come before the general password test, or a missing password would be reported as a
    // refused one. A wrong password that libpq found in ~/.pgpass doesn't stop here: libpq had one
    // to offer, so the next test catches it by "authentication failed".
    if (!passwordGiven && (PQconnectionNeedsPassword(connection) || says("no password supplied")))
        return CloudError(
            CloudErrorCode::NotAuthenticated,
            keyringProblem.isEmpty()
                ? QStringLiteral("There is no password of %1 for the sync server %2 in the "
                                 "keyring (nor in ~/.pgpass).")
                      .arg(user, server)
                : QStringLiteral("The password of %1 for the sync server %2 can't be read: %3")
                      .arg(user, server, keyringProblem));
    if (PQconnectionNeedsPassword(connection) || says("authentication failed") ||
        says("no password supplied"))
        return CloudError(
            CloudErrorCode::NotAuthenticated,
            QStringLiteral("The sync server %1 refused the password of %2.").arg(server, user));
    // SQLSTATE 53300: every connection slot is taken (the server's, or
    // those the role may have). A busy server, not a refusal: it is asked
    // again later.
    if (says("too many clients") || says("too many connections") ||
        says("remaining connection slots are reserved"))
        return CloudError(CloudErrorCode::ServiceUnavailable,
                          QStringLiteral("The sync server %1 has no free connection (%2); its "
                                         "administrator can raise max_connections.")
                              .arg(server, reason));
    // SQLSTATE 57P03: starting, stopping or recovering.
    if (says("the database system is"))
        return CloudError(CloudErrorCode::ServiceUnavailable,
                          QStringLiteral("The sync server %1 does not take connections yet (%2).")
                              .arg(server, reason));
    // Must stay below the narrower tests: a full or starting server also answers with FATAL and
    // would turn into a permission failure. What is left after this has no answer from the server
    // in it, such as a refused port or a time-out.
    if (says("FATAL"))
        return CloudError(
            CloudErrorCode::PermissionFailure,
            QStringLiteral("The sync server %1 refused the connection: %2").arg(server, reason));
    return CloudError(
        CloudErrorCode::NetworkFailure,
        QStringLiteral("The sync server %1 can't be reached: %2").arg(server, reason));
}

} // namespace

// A bad address is not reported here; connect() does that. The secret store is not owned, so it
// has to outlive this connector and its copies; it may be null, which means no keyring.
PostgresConnector::PostgresConnector(const QString& address, SecretStore* secrets)
    : m_address(PostgresAddress::parse(address)), m_secrets(secrets),
      m_toldNoKeyring(std::make_shared<std::atomic<bool>>(false))
{}

QString PostgresConnector::location() const
{
    return QStringLiteral("the sync server %1").arg(m_address.display());
}

// PostgreSQL cuts identifiers at 63 bytes. The prefix takes 10, so a role of up to 50 bytes gives
// at most 60; a longer one becomes 32 hex digits, 42 in all. Bytes count, not characters: 30
// two-byte letters make 60 bytes and are hashed.
QString PostgresConnector::channelFor(const QString& role)
{
    const QByteArray name = role.toUtf8();
    if (name.size() <= 50)
        return QStringLiteral("tessarine:") + role;
    return QStringLiteral("tessarine:") +
           QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Md5).toHex());
}

// Empty when there is no store, no entry or no readable keyring. Only the last sets the problem,
// which is how connectionError() tells "no password" from "can't be read".
QString PostgresConnector::lookUpPassword(QString* problem) const
{
    if (!m_secrets)
        return QString();
    const SecretStore::Lookup found =
        m_secrets->lookup({QStringLiteral("sync"), m_address.server(), m_address.user()});
    if (!found.error.isEmpty()) {
        *problem = found.error;
        // exchange() hands back the old value, so one caller alone sees false, even with copies on
        // several threads.
        if (!m_toldNoKeyring->exchange(true))
            qWarning().noquote() << QStringLiteral("Cloud: %1 The password for %2 is taken from "
                                                   "~/.pgpass if it has one.")
                                        .arg(found.error, location());
    }
    return found.secret.value_or(QString());
}

// Blocks until libpq has connected or given up. The caller owns the connection and ends it with
// PQfinish(); error must not be null and is written only on failure.
pg_conn* PostgresConnector::connect(CloudError* error) const
{
    if (!m_address.isValid()) {
        *error = CloudError(CloudErrorCode::InvalidArguments, m_address.error());
        return nullptr;
    }
    QList<std::pair<QByteArray, QByteArray>> settings = m_address.keywords();
    // The address wins over a default: with connect_timeout=3 in it, the 10 below is dropped.
    auto setDefault = [&settings](const QByteArray& keyword, const QByteArray& value) {
        for (const auto& [key, given] : std::as_const(settings))
            if (key == keyword)
                return;
        settings.append({keyword, value});
    };
    setDefault("application_name", "Tessarine");
    setDefault("connect_timeout", "10");
    // On an idle connection a vanished server is noticed after about 15 + 3 × 5 = 30 seconds.
    setDefault("keepalives", "1");
    setDefault("keepalives_idle", "15");
    setDefault("keepalives_interval", "5");
    setDefault("keepalives_count", "3");
    QString keyringProblem;
    QByteArray password = lookUpPassword(&keyringProblem).toUtf8();
    const bool passwordGiven = !password.isEmpty();
    // These hold bare pointers into settings and password, so neither may change before
    // PQconnectdbParams() returns.
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [key, value] : std::as_const(settings)) {
        keywords.push_back(key.constData());
        values.push_back(value.constData());
    }
    // Comes last because libpq takes the last value of a repeated keyword. An empty password is
    // left out, which leaves libpq to its own search.
    if (!password.isEmpty()) {
        keywords.push_back("password");
        values.push_back(password.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    pg_conn* connection = PQconnectdbParams(keywords.data(), values.data(), 0);
    // libpq has its own copy by now, so this one can be wiped.
    password.fill('\0');
    if (!connection) {
        *error = CloudError(CloudErrorCode::InternalError, QStringLiteral("out of memory"));
        return nullptr;
    }
    // A failed connection is still an object: its message must be read before PQfinish() frees it.
    if (PQstatus(connection) != CONNECTION_OK) {
        *error = connectionError(connection, m_address, passwordGiven, keyringProblem);
        PQfinish(connection);
        return nullptr;
    }
    // The server's notices (and its goodbye when it shuts down) are not
    // printed: what matters reaches the console as one line of ours.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return connection;
}
