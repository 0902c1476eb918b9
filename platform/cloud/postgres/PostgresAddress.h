#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// The sync server's address as the user set it: a libpq connection URI
// ("postgresql://user@host:port/database") or key=value string. An address
// that holds a password is refused: the password belongs in the keyring (or
// libpq's ~/.pgpass), never in the settings.
class PostgresAddress {
public:
    static PostgresAddress parse(const QString& address);

    bool isValid() const { return m_error.isEmpty(); }
    // Why the address can't be used.
    QString error() const { return m_error; }

    // The connection keywords the address sets, without a password.
    QList<std::pair<QByteArray, QByteArray>> keywords() const { return m_keywords; }
    QString user() const { return m_user; }
    // "host:port", the keyring's "server" of the password.
    QString server() const { return m_host + QLatin1Char(':') + m_port; }
    // user@host:port/database, for console lines.
    QString display() const;

private:
    QList<std::pair<QByteArray, QByteArray>> m_keywords;
    QString m_user;
    QString m_host;
    QString m_port;
    QString m_database;
    QString m_error;
};
