#include "platform/cloud/postgres/PostgresAddress.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

PostgresAddress PostgresAddress::parse(const QString& text)
{
    PostgresAddress address;
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(text.trimmed().toUtf8().constData(), &message);
    if (!options) {
        address.m_error = QStringLiteral("The sync server address can't be read: %1")
                              .arg(message ? QString::fromUtf8(message).trimmed()
                                           : QStringLiteral("out of memory"));
        PQfreemem(message);
        return address;
    }
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (!option->val || !*option->val)
            continue;
        const QByteArray keyword(option->keyword);
        if (keyword == "password") {
            address.m_error = QStringLiteral(
                "The sync server address holds a password, which would end up in the settings "
                "file. Remove it from the address and keep the password in the keyring (or in "
                "~/.pgpass).");
            PQconninfoFree(options);
            address.m_keywords.clear();
            return address;
        }
        address.m_keywords.append({keyword, QByteArray(option->val)});
        const QString value = QString::fromUtf8(option->val);
        if (keyword == "user")
            address.m_user = value;
        else if (keyword == "host")
            address.m_host = value;
        else if (keyword == "hostaddr" && address.m_host.isEmpty())
            address.m_host = value;
        else if (keyword == "port")
            address.m_port = value;
        else if (keyword == "dbname")
            address.m_database = value;
    }
    PQconninfoFree(options);
    // libpq's own defaults, so the keyring entry names what is used.
    if (address.m_user.isEmpty()) {
        if (const passwd* entry = ::getpwuid(::getuid()))
            address.m_user = QString::fromLocal8Bit(entry->pw_name);
    }
    if (address.m_host.isEmpty())
        address.m_host = QStringLiteral("localhost");
    if (address.m_port.isEmpty())
        address.m_port = QStringLiteral("5432");
    if (address.m_database.isEmpty())
        address.m_database = address.m_user;
    return address;
}

QString PostgresAddress::display() const
{
    return QStringLiteral("%1@%2/%3").arg(m_user, server(), m_database);
}
