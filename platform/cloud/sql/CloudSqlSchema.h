#pragma once

#include "platform/cloud/CloudError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class CloudSqlSession;

// The tables of a cloud database, the same for both engines but for the
// name of the bytes type. Made in one transaction when the database is new;
// the version in cloud_meta says which layout a database has.
namespace CloudSqlSchema {

inline constexpr QLatin1StringView version{"1"};

// What differs between the engines.
struct Dialect {
    // The type of byte strings ("BLOB", "BYTEA").
    QByteArray bytesType;
    // A query with a row when the table cloud_meta exists where the
    // session looks.
    const char* metaTableQuery;
    // Tables of the engine's own.
    QList<QByteArray> extraTables;
};

// Inside a write transaction: makes the tables when there are none, else
// checks that they are of this version ("incompatible version" when not,
// and nothing is changed). `location` names the database in the error.
std::optional<CloudError> ensureTables(CloudSqlSession& session, const Dialect& dialect,
                                       const QString& location);

} // namespace CloudSqlSchema
