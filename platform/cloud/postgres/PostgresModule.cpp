// The postgres module's entry points (see BackendModule and
// PostgresServerModule).

#include "platform/cloud/postgres/PostgresCloudBackend.h"

#include <libpq-fe.h>

// C linkage keeps the name as written, so it can be looked up by text. The signature must match
// Factory in makePostgresCloudBackend(), as no compiler compares the two. The caller owns the
// backend.
extern "C" __attribute__((visibility("default"))) CloudBackend*
tessarine_make_postgres_backend(const QString& address, SecretStore* secrets,
                                const CloudSqlStore::Options& options)
{
    return new PostgresCloudBackend(address, secrets, options);
}

extern "C" __attribute__((visibility("default"))) bool
tessarine_parse_postgres_address(const QString& text,
                                 QList<std::pair<QByteArray, QByteArray>>* keywords, QString* error)
{
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(text.trimmed().toUtf8().constData(), &message);
    if (!options) {
        *error = message ? QString::fromUtf8(message).trimmed() : QStringLiteral("out of memory");
        PQfreemem(message);
        return false;
    }
    // libpq lists the keywords it knows, set or not, and ends with a null keyword. Unset and empty
    // values are skipped, so "host=db port=" yields host alone.
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (option->val && *option->val)
            keywords->append({QByteArray(option->keyword), QByteArray(option->val)});
    }
    PQconninfoFree(options);
    return true;
}
