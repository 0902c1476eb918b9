#pragma once

#include "platform/cloud/sql/CloudSqlStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

class CloudBackend;
class SecretStore;

// The PostgreSQL backend and libpq are in the postgres module, loaded only
// when sync uses a server (or its address is read). These reach it.

// The backend of the server at `address` (PostgresCloudBackend). Without
// the module, a backend whose every call fails with the reason.
std::shared_ptr<CloudBackend> makePostgresCloudBackend(const QString& address, SecretStore* secrets,
                                                       const CloudSqlStore::Options& options);

// The keywords a connection address sets, with their values, as libpq reads
// it (a URI or key=value text). False with libpq's message (or the module's
// problem) when it can't be read.
bool parsePostgresConnectionInfo(const QString& text,
                                 QList<std::pair<QByteArray, QByteArray>>* keywords,
                                 QString* error);
