#include "platform/cloud/postgres/PostgresConnector.h"

#include "platform/secrets/SecretStore.h"

#include <QCryptographicHash>
#include <QDebug>

#include <libpq-fe.h>

#include <vector>

namespace {

// libpq gives no code for a failed connection; its message tells a refused
// login from a server that can't be reached.
CloudError connectionError(pg_conn* connection, const QString& where)
{
    const QString message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    if (PQconnectionNeedsPassword(connection) ||
        message.contains(QLatin1String("authentication failed")) ||
        message.contains(QLatin1String("no password supplied")))
        return CloudError(CloudErrorCode::NotAuthenticated,
                          QStringLiteral("%1 refused the login: %2").arg(where, message));
    if (message.contains(QLatin1String("FATAL")))
        return CloudError(CloudErrorCode::PermissionFailure,
                          QStringLiteral("%1 refused the connection: %2").arg(where, message));
    return CloudError(CloudErrorCode::NetworkFailure,
                      QStringLiteral("%1 can't be reached: %2").arg(where, message));
}

} // namespace

PostgresConnector::PostgresConnector(const QString& address, SecretStore* secrets)
    : m_address(PostgresAddress::parse(address)), m_secrets(secrets),
      m_toldNoKeyring(std::make_shared<std::atomic<bool>>(false))
{}

QString PostgresConnector::location() const
{
    return QStringLiteral("the sync server %1").arg(m_address.display());
}

QString PostgresConnector::channelFor(const QString& role)
{
    const QByteArray name = role.toUtf8();
    if (name.size() <= 50)
        return QStringLiteral("tessarine:") + role;
    return QStringLiteral("tessarine:") +
           QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Md5).toHex());
}

QString PostgresConnector::lookUpPassword() const
{
    if (!m_secrets)
        return QString();
    const SecretStore::Lookup found =
        m_secrets->lookup({QStringLiteral("sync"), m_address.server(), m_address.user()});
    if (!found.error.isEmpty() && !m_toldNoKeyring->exchange(true))
        qWarning().noquote() << QStringLiteral("Cloud: %1 The password for %2 is taken from "
                                               "~/.pgpass if it has one.")
                                    .arg(found.error, location());
    return found.secret.value_or(QString());
}

pg_conn* PostgresConnector::connect(CloudError* error) const
{
    if (!m_address.isValid()) {
        *error = CloudError(CloudErrorCode::InvalidArguments, m_address.error());
        return nullptr;
    }
    QList<std::pair<QByteArray, QByteArray>> settings = m_address.keywords();
    auto setDefault = [&settings](const QByteArray& keyword, const QByteArray& value) {
        for (const auto& [key, given] : std::as_const(settings))
            if (key == keyword)
                return;
        settings.append({keyword, value});
    };
    setDefault("application_name", "Tessarine");
    setDefault("connect_timeout", "10");
    setDefault("keepalives", "1");
    setDefault("keepalives_idle", "15");
    setDefault("keepalives_interval", "5");
    setDefault("keepalives_count", "3");
    QByteArray password = lookUpPassword().toUtf8();
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [key, value] : std::as_const(settings)) {
        keywords.push_back(key.constData());
        values.push_back(value.constData());
    }
    if (!password.isEmpty()) {
        keywords.push_back("password");
        values.push_back(password.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    pg_conn* connection = PQconnectdbParams(keywords.data(), values.data(), 0);
    password.fill('\0');
    if (!connection) {
        *error = CloudError(CloudErrorCode::InternalError, QStringLiteral("out of memory"));
        return nullptr;
    }
    if (PQstatus(connection) != CONNECTION_OK) {
        *error = connectionError(connection, location());
        PQfinish(connection);
        return nullptr;
    }
    // The server's notices (and its goodbye when it shuts down) are not
    // printed: what matters reaches the console as one line of ours.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return connection;
}
