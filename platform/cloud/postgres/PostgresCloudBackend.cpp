/*
 * Runs the SQL cloud store on a PostgreSQL server by supplying its sessions and its change signal.
 * A worker's takeSession() goes to the pool, which calls the opener given in the constructor when
 * it needs a connection; openPostgresSession() then connects, asks for the role, has
 * prepareSchema() make the role's schema and tables, and points search_path at them. Change
 * signals travel the other way, from the pool's listener through the relay to a watch. m_mutex
 * guards m_role and m_schemaReady, since several threads can open sessions at once.
 */
#include "platform/cloud/postgres/PostgresCloudBackend.h"

#include "platform/cloud/postgres/PostgresCloudSession.h"
#include "platform/cloud/sql/CloudSqlSchema.h"

#include <QDebug>

#include <libpq-fe.h>

// Eight workers: saves waiting for the write under way are written together
// in the next transaction, so more waiting saves share each flush to disk.
// The workers share the client's few connections.
PostgresCloudBackend::PostgresCloudBackend(const QString& address, SecretStore* secrets,
                                           CloudSqlStore::Options options,
                                           PostgresConnectionPool::Settings pool)
    : CloudSqlBackend(options, 8), m_connector(address, secrets),
      m_relay(std::make_shared<PostgresChangeWatch::Relay>())
{
    // Inside the constructor this call resolves to this class's own location(), which needs only
    // m_connector.
    setLocation(location());
    m_pool = std::make_shared<PostgresConnectionPool>(
        [this](CloudError* error, QString* channel) {
            // The opener uses this object, so the pool must not call it once the backend's members
            // are gone.
            std::unique_ptr<PostgresCloudSession> session = openPostgresSession(error);
            if (session) {
                // m_role was filled in by prepareSchema() during the open, so the channel can be
                // named only after a successful one.
                QMutexLocker locker(&m_mutex);
                *channel = PostgresConnector::channelFor(m_role);
            }
            return session;
        },
        clientID(), pool);
}

PostgresCloudBackend::~PostgresCloudBackend()
{
    // Workers are waited for first because they may still hold borrowed sessions. The pool is let
    // go next, while the connector and the mutex its opener uses still exist.
    waitForWorkers();
    m_pool.reset();
}

QString PostgresCloudBackend::location() const
{
    return m_connector.location();
}

std::unique_ptr<CloudSqlSession> PostgresCloudBackend::openSession(CloudError* error)
{
    return openPostgresSession(error);
}

std::unique_ptr<CloudSqlSession> PostgresCloudBackend::takeSession(CloudError* error)
{
    return m_pool->take(error);
}

void PostgresCloudBackend::giveBack(std::unique_ptr<CloudSqlSession> session)
{
    // Every session of this backend is one of the pool's.
    m_pool->giveBack(std::unique_ptr<PostgresCloudSession>(
        static_cast<PostgresCloudSession*>(session.release())));
}

std::unique_ptr<PostgresCloudSession> PostgresCloudBackend::openPostgresSession(CloudError* error)
{
    pg_conn* connection = m_connector.connect(error);
    if (!connection)
        return nullptr;
    // The session owns the connection from here on, so each early return below closes it.
    auto session = std::make_unique<PostgresCloudSession>(connection);
    QString role;
    if (!session->exec("SELECT current_user", {}, [&role](const CloudSqlRow& row) {
            role = row.text(0);
            return false;
        })) {
        *error = session->failure();
        return nullptr;
    }
    if (std::optional<CloudError> failed = prepareSchema(*session, role)) {
        *error = *failed;
        return nullptr;
    }
    // Set for the whole session, unlike the SET LOCAL in prepareSchema(), which ends with its
    // transaction and is skipped when the schema is already known to be ready.
    if (!session->execScript("SET search_path TO " + session->quoteIdentifier(role))) {
        *error = session->failure();
        return nullptr;
    }
    return session;
}

std::optional<CloudError> PostgresCloudBackend::prepareSchema(PostgresCloudSession& session,
                                                              const QString& role)
{
    // Held across the server round trips on purpose: when several connections open together, one
    // does the work and the others then leave at the check below.
    QMutexLocker locker(&m_mutex);
    if (m_schemaReady && m_role == role)
        return std::nullopt;
    const QByteArray schema = session.quoteIdentifier(role);
    // The error is copied before the rollback, because a connection lost during the rollback would
    // turn it into a network failure.
    auto fail = [&session]() {
        const CloudError error = session.failure();
        session.rollback();
        return std::optional<CloudError>(error);
    };
    // Other clients of the role may be making the schema at the same moment;
    // an advisory lock takes turns with them.
    if (!session.begin(CloudSqlSession::Transaction::Write) ||
        !session.exec("SELECT pg_advisory_xact_lock(hashtext('tessarine:' || $1))", {role}))
        return fail();
    // The advisory lock lasts until commit or rollback, so looking up the schema, making it and
    // making its tables happen in one turn.
    QString owner;
    bool found = false;
    if (!session.exec("SELECT r.rolname FROM pg_namespace n JOIN pg_roles r ON r.oid = "
                      "n.nspowner WHERE n.nspname = $1",
                      {role}, [&](const CloudSqlRow& row) {
                          owner = row.text(0);
                          found = true;
                          return false;
                      }))
        return fail();
    // A schema of this name under another owner is refused, since that owner would have access to
    // the records.
    if (found && owner != role) {
        session.rollback();
        return CloudError(CloudErrorCode::PermissionFailure,
                          QStringLiteral("%1: the schema %2 belongs to the role %3, not to %2")
                              .arg(location(), role, owner));
    }
    // A new schema grants nothing to other roles: only its owner reads it.
    if ((!found && !session.execScript("CREATE SCHEMA " + schema + " AUTHORIZATION " + schema)) ||
        !session.execScript("SET LOCAL search_path TO " + schema))
        return fail();
    static const CloudSqlSchema::Dialect dialect{
        "BYTEA",
        "SELECT 1 FROM pg_tables WHERE schemaname = current_schema() AND tablename = "
        "'cloud_meta'",
        {}};
    if (std::optional<CloudError> failed =
            CloudSqlSchema::ensureTables(session, dialect, location())) {
        // Schema creation is transactional in PostgreSQL, so this also undoes a CREATE SCHEMA from
        // above.
        session.rollback();
        return failed;
    }
    if (!session.commit())
        return session.failure();
    // Remembered only after the commit; after a failure the next connection tries the whole
    // preparation again.
    m_role = role;
    m_schemaReady = true;
    return std::nullopt;
}

// The payload is this client's ID, by which the pool of the same client recognises its own
// notification and ignores it.
bool PostgresCloudBackend::announceChange(CloudSqlSession& session)
{
    QString name;
    {
        QMutexLocker locker(&m_mutex);
        name = PostgresConnector::channelFor(m_role);
    }
    // Goes to the server with the commit.
    return session.execDeferred("SELECT pg_notify($1, $2)", {name, clientID()});
}

CloudBackend::Account PostgresCloudBackend::account()
{
    return storeAccount();
}

std::unique_ptr<CloudChangeWatch> PostgresCloudBackend::watchChanges()
{
    // The watch holds the pool weakly, so it doesn't keep the connections open and its callback
    // does nothing once the pool is gone.
    const std::weak_ptr<PostgresConnectionPool> pool = m_pool;
    auto watch = std::make_unique<PostgresChangeWatch>(m_relay, [pool] {
        if (const std::shared_ptr<PostgresConnectionPool> stillThere = pool.lock())
            stillThere->setChangeListener({});
    });
    std::shared_ptr<PostgresChangeWatch::Relay> relay = m_relay;
    // The pool has a single listener, so this replaces the previous one. The lambda shares
    // ownership of the relay, which keeps it valid during a late call.
    m_pool->setChangeListener([relay] { relay->notify(); });
    return watch;
}
