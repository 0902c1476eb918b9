/*
 * Splits a connection address into keywords, and works out the user, host, port and database that
 * name the server on screen and in the keyring. parse() reports failure through the returned
 * object, so callers check isValid() first. Defaults fill only the named fields, never keywords().
 */
#include "platform/cloud/postgres/PostgresAddress.h"

#include "platform/cloud/postgres/PostgresServerModule.h"

#include <pwd.h>
#include <unistd.h>

PostgresAddress PostgresAddress::parse(const QString& text)
{
    PostgresAddress address;
    // libpq reads the address; an empty one sets nothing, which needs no
    // module.
    QList<std::pair<QByteArray, QByteArray>> values;
    QString message;
    // Blank text skips the parser and yields a valid address made of defaults.
    if (!text.trimmed().isEmpty() && !parsePostgresConnectionInfo(text, &values, &message)) {
        address.m_error = QStringLiteral("The sync server address can't be read: %1").arg(message);
        return address;
    }
    for (const auto& [keyword, value] : values) {
        if (keyword == "password") {
            address.m_error = QStringLiteral(
                "The sync server address holds a password, which would end up in the settings "
                "file. Remove it from the address and keep the password in the keyring (or in "
                "~/.pgpass).");
            // Drops the keywords gathered before the password turned up, so a refused address
            // hands out none.
            address.m_keywords.clear();
            return address;
        }
        address.m_keywords.append({keyword, value});
        const QString decoded = QString::fromUtf8(value);
        // host wins over hostaddr in either order: hostaddr fills m_host only while it is empty,
        // and a later host overwrites it.
        if (keyword == "user")
            address.m_user = decoded;
        else if (keyword == "host")
            address.m_host = decoded;
        else if (keyword == "hostaddr" && address.m_host.isEmpty())
            address.m_host = decoded;
        else if (keyword == "port")
            address.m_port = decoded;
        else if (keyword == "dbname")
            address.m_database = decoded;
    }
    // libpq's own defaults, so the keyring entry names what is used.
    if (address.m_user.isEmpty()) {
        if (const passwd* entry = ::getpwuid(::getuid()))
            address.m_user = QString::fromLocal8Bit(entry->pw_name);
    }
    if (address.m_host.isEmpty())
        address.m_host = QStringLiteral("localhost");
    if (address.m_port.isEmpty())
        address.m_port = QStringLiteral("5432");
    // Must come after the user's default, which it copies: "host=db user=app" displays as
    // app@db:5432/app.
    if (address.m_database.isEmpty())
        address.m_database = address.m_user;
    return address;
}

QString PostgresAddress::display() const
{
    // The three-argument arg() replaces all markers in one pass, so a "%1" inside a value is left
    // as it is.
    return QStringLiteral("%1@%2/%3").arg(m_user, server(), m_database);
}
