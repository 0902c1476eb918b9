/*
 * Reaches the postgres module through functions looked up by name, so that callers need no direct
 * link to it. Both functions here ask for an entry point, call it when it is there, and otherwise
 * pass on the module's problem in the form their callers expect: a backend or an error text.
 */
#include "platform/cloud/postgres/PostgresServerModule.h"

#include "platform/cloud/UnavailableCloudBackend.h"
#include "platform/modules/BackendModule.h"

namespace {

const QString kModule = QStringLiteral("postgres");

} // namespace

std::shared_ptr<CloudBackend> makePostgresCloudBackend(const QString& address, SecretStore* secrets,
                                                       const CloudSqlStore::Options& options)
{
    using Factory = CloudBackend*(const QString&, SecretStore*, const CloudSqlStore::Options&);
    // The lookup goes by name only: Factory has to change together with the module's function. The
    // shared pointer takes over the raw one.
    if (Factory* make =
            BackendModule::function<Factory>(kModule, "tessarine_make_postgres_backend"))
        return std::shared_ptr<CloudBackend>(make(address, secrets, options));
    return std::make_shared<UnavailableCloudBackend>(
        QStringLiteral("sync through a server is not available: ") +
            BackendModule::problem(kModule),
        options);
}

bool parsePostgresConnectionInfo(const QString& text,
                                 QList<std::pair<QByteArray, QByteArray>>* keywords, QString* error)
{
    using Parse = bool(const QString&, QList<std::pair<QByteArray, QByteArray>>*, QString*);
    if (Parse* parse = BackendModule::function<Parse>(kModule, "tessarine_parse_postgres_address"))
        return parse(text, keywords, error);
    *error = BackendModule::problem(kModule);
    return false;
}
