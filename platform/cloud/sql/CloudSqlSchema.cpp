/*
 * Creates the tables of a new cloud database or checks the layout version of an existing one.
 * ensureTables() first asks the dialect's query whether cloud_meta is there, and that answer alone
 * picks the branch. An existing database is only read, so a mismatch leaves it untouched. A new
 * one gets the shared tables, then the engine's own, and last the version row that later calls
 * compare with.
 */
#include "platform/cloud/sql/CloudSqlSchema.h"

#include "platform/cloud/sql/CloudSqlSession.h"

namespace {

// Run in this order, since foreign keys need their parent table: cloud_zones before cloud_records,
// cloud_records before cloud_assets and cloud_references. Deleting a zone cascades to its records
// and tombstones, and deleting a record to its assets and outgoing references. The target of a
// reference has no foreign key, so it may name a record without a row.
const char* const tables[] = {
    "CREATE TABLE cloud_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE cloud_zones (zone TEXT PRIMARY KEY, incarnation TEXT NOT NULL, "
    "change_seq BIGINT NOT NULL, purged_seq BIGINT NOT NULL, created_ms BIGINT NOT NULL)",
    "CREATE TABLE cloud_records (zone TEXT NOT NULL REFERENCES cloud_zones (zone) ON DELETE "
    "CASCADE, name TEXT NOT NULL, type TEXT NOT NULL, version BIGINT NOT NULL, seq BIGINT NOT "
    "NULL, created_ms BIGINT NOT NULL, modified_ms BIGINT NOT NULL, fields %BYTES% NOT NULL, "
    "PRIMARY KEY (zone, name))",
    "CREATE INDEX cloud_records_by_seq ON cloud_records (zone, seq)",
    "CREATE TABLE cloud_assets (zone TEXT NOT NULL, name TEXT NOT NULL, field TEXT NOT NULL, "
    "data %BYTES% NOT NULL, PRIMARY KEY (zone, name, field), FOREIGN KEY (zone, name) "
    "REFERENCES cloud_records (zone, name) ON DELETE CASCADE)",
    "CREATE TABLE cloud_references (zone TEXT NOT NULL, name TEXT NOT NULL, target TEXT NOT "
    "NULL, PRIMARY KEY (zone, name, target), FOREIGN KEY (zone, name) REFERENCES cloud_records "
    "(zone, name) ON DELETE CASCADE)",
    "CREATE INDEX cloud_references_by_target ON cloud_references (zone, target)",
    "CREATE TABLE cloud_tombstones (zone TEXT NOT NULL REFERENCES cloud_zones (zone) ON DELETE "
    "CASCADE, name TEXT NOT NULL, type TEXT NOT NULL, seq BIGINT NOT NULL, deleted_ms BIGINT NOT "
    "NULL, PRIMARY KEY (zone, name))",
    "CREATE INDEX cloud_tombstones_by_seq ON cloud_tombstones (zone, seq)",
    "CREATE INDEX cloud_tombstones_by_age ON cloud_tombstones (deleted_ms)",
    "CREATE TABLE cloud_subscriptions (id TEXT PRIMARY KEY, type BIGINT NOT NULL, alert_body "
    "TEXT, should_badge BIGINT NOT NULL)",
};

} // namespace

std::optional<CloudError> CloudSqlSchema::ensureTables(CloudSqlSession& session,
                                                       const Dialect& dialect,
                                                       const QString& location)
{
    bool hasMeta = false;
    if (!session.exec(dialect.metaTableQuery, {}, [&hasMeta](const CloudSqlRow&) {
            hasMeta = true;
            return false;
        }))
        return session.failure();
    if (hasMeta) {
        QString found;
        if (!session.exec("SELECT value FROM cloud_meta WHERE key = 'schema_version'", {},
                          [&found](const CloudSqlRow& row) {
                              found = row.text(0);
                              return false;
                          }))
            return session.failure();
        // A cloud_meta table without a version row leaves `found` null, which also differs from
        // the version and is reported as "none".
        if (found != version)
            return CloudError(CloudErrorCode::IncompatibleVersion,
                              QStringLiteral("%1 holds cloud data of another version (%2); it "
                                             "is left as it is")
                                  .arg(location, found.isEmpty() ? QStringLiteral("none") : found));
        return std::nullopt;
    }
    QList<QByteArray> statements;
    // With bytesType "BLOB", "data %BYTES% NOT NULL" becomes "data BLOB NOT NULL"; statements
    // without the placeholder pass through unchanged.
    for (const char* table : tables)
        statements.append(QByteArray(table).replace("%BYTES%", dialect.bytesType));
    statements += dialect.extraTables;
    for (const QByteArray& statement : std::as_const(statements))
        if (!session.execScript(statement))
            return session.failure();
    // Without this row the next call would find cloud_meta and refuse the database.
    if (!session.exec("INSERT INTO cloud_meta (key, value) VALUES ('schema_version', $1)",
                      {QString(version)}))
        return session.failure();
    return std::nullopt;
}
