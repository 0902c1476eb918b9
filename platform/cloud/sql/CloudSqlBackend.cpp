/*
 * Carries backend calls to the SQL store on borrowed connections. Most calls hand withSession() a
 * pair of functions: one runs a store method on the connection, the other wraps the error in the
 * same result type when no connection can be had. Record changes take a detour: modifyRecords()
 * queues them in the group commit, whose writing thread comes back through modifyRecordBatch()
 * with the whole batch. Worker threads share the idle connections and the outage flag, both
 * guarded by m_mutex. setLocation() has to run before the first store call, since it creates the
 * store.
 */
#include "platform/cloud/sql/CloudSqlBackend.h"

#include <QDebug>
#include <QUuid>

// The group commit's callback holds a bare pointer to this object and isn't called until a request
// is run, by which time setLocation() must have made the store.
CloudSqlBackend::CloudSqlBackend(CloudSqlStore::Options options, int workers)
    : m_clientID(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_options(options),
      m_recordWrites([this](const QList<CloudSqlGroupCommit::Request>& requests) {
          return modifyRecordBatch(requests);
      })
{
    m_pool.setMaxThreadCount(workers);
    // A worker thread left idle for 30 seconds (30000 ms) ends; the pool starts a new one on
    // demand.
    m_pool.setExpiryTimeout(30000);
}

CloudSqlBackend::~CloudSqlBackend()
{
    // Running work may still use m_idle and m_mutex, which are declared after m_pool and so
    // destroyed before it. A subclass's overrides are already gone here, so it has to have called
    // waitForWorkers() in its own destructor.
    m_pool.waitForDone();
}

void CloudSqlBackend::setLocation(const QString& location)
{
    m_store = std::make_unique<CloudSqlStore>(
        m_options, [this](CloudSqlSession& session) { return announceChange(session); }, location);
}

void CloudSqlBackend::submit(std::function<void()> work)
{
    m_pool.start(std::move(work));
}

std::unique_ptr<CloudSqlSession> CloudSqlBackend::takeSession(CloudError* error)
{
    {
        // The lock ends with this block, so a slow openSession() doesn't hold up threads that take
        // or return connections. The connection given back last is tried first; one that fails
        // checkAlive() is destroyed.
        QMutexLocker locker(&m_mutex);
        while (!m_idle.empty()) {
            std::unique_ptr<CloudSqlSession> session = std::move(m_idle.back());
            m_idle.pop_back();
            if (session->checkAlive())
                return session;
        }
    }
    return openSession(error);
}

void CloudSqlBackend::giveBack(std::unique_ptr<CloudSqlSession> session)
{
    // Returning here closes the matter: the pointer was passed by value, so a broken connection is
    // destroyed with it.
    if (!session || session->isBroken())
        return;
    QMutexLocker locker(&m_mutex);
    m_idle.push_back(std::move(session));
}

void CloudSqlBackend::noteFailure(const CloudError& error)
{
    // Other errors don't speak of an outage and leave m_failing as it is.
    if (!error.is(CloudErrorCode::NetworkFailure) &&
        !error.is(CloudErrorCode::NetworkUnavailable) &&
        !error.is(CloudErrorCode::ServiceUnavailable))
        return;
    QMutexLocker locker(&m_mutex);
    if (m_failing)
        return;
    m_failing = true;
    qWarning().noquote() << QStringLiteral("Cloud: %1 can't be used now (%2); retrying at each "
                                           "request")
                                .arg(location(), error.message());
}

void CloudSqlBackend::noteSuccess()
{
    QMutexLocker locker(&m_mutex);
    if (!m_failing)
        return;
    m_failing = false;
    qWarning().noquote() << QStringLiteral("Cloud: %1 can be reached again").arg(location());
}

template <typename Result>
Result CloudSqlBackend::withSession(const std::function<Result(CloudSqlSession&)>& fn,
                                    const std::function<Result(const CloudError&)>& fail)
{
    CloudError error;
    std::unique_ptr<CloudSqlSession> session = takeSession(&error);
    if (!session) {
        noteFailure(error);
        return fail(error);
    }
    // The result is passed on even when the connection broke during fn, so an error in it is fn's
    // own; fail serves just the case without a connection.
    Result result = fn(*session);
    if (session->isBroken()) {
        noteFailure(session->failure());
    } else {
        // An intact connection counts as a reachable database, even if the result holds an error
        // such as a refused record.
        noteSuccess();
        giveBack(std::move(session));
    }
    return result;
}

CloudBackend::Account CloudSqlBackend::storeAccount()
{
    // The user record stands for this user in this store: another store
    // (another server, role or folder, or one made anew) is another
    // account, whose records were never this one's.
    return withSession<Account>(
        [this](CloudSqlSession& s) {
            Account account;
            CloudError error;
            const QString identifier = m_store->storeIdentifier(s, &error);
            if (identifier.isEmpty()) {
                account.error = error;
                return account;
            }
            account.status = CloudAccountStatus::Available;
            // isValidName() refuses a leading underscore, so no name it accepts can equal this
            // one.
            account.userRecordName = QStringLiteral("_") + identifier;
            return account;
        },
        [](const CloudError& e) {
            Account account;
            account.error = e;
            return account;
        });
}

CloudBackend::ZoneFetch CloudSqlBackend::fetchZones(const QList<CloudRecordZoneID>& zoneIDs)
{
    return withSession<ZoneFetch>(
        [&](CloudSqlSession& s) { return m_store->fetchZones(s, zoneIDs); },
        [](const CloudError& e) {
            return ZoneFetch{{}, {}, e};
        });
}

CloudBackend::ZoneModify CloudSqlBackend::modifyZones(const QList<CloudRecordZone>& save,
                                                      const QList<CloudRecordZoneID>& remove)
{
    return withSession<ZoneModify>(
        [&](CloudSqlSession& s) { return m_store->modifyZones(s, save, remove); },
        [](const CloudError& e) {
            return ZoneModify{{}, {}, {}, e};
        });
}

CloudBackend::SubscriptionModify
CloudSqlBackend::modifySubscriptions(const QList<CloudSubscription>& save,
                                     const QStringList& remove)
{
    return withSession<SubscriptionModify>(
        [&](CloudSqlSession& s) { return m_store->modifySubscriptions(s, save, remove); },
        [](const CloudError& e) {
            return SubscriptionModify{{}, {}, {}, e};
        });
}

CloudBackend::Subscriptions CloudSqlBackend::subscriptions()
{
    return withSession<Subscriptions>([&](CloudSqlSession& s) { return m_store->subscriptions(s); },
                                      [](const CloudError& e) {
                                          return Subscriptions{{}, e};
                                      });
}

CloudBackend::RecordModify CloudSqlBackend::modifyRecords(const QList<CloudRecord>& save,
                                                          const QList<CloudRecordID>& remove,
                                                          bool atomic)
{
    return m_recordWrites.run({save, remove, atomic});
}

QList<CloudBackend::RecordModify>
CloudSqlBackend::modifyRecordBatch(const QList<CloudSqlStore::RecordRequest>& requests)
{
    return withSession<QList<RecordModify>>(
        [&](CloudSqlSession& s) { return m_store->modifyRecordBatch(s, requests); },
        [&requests](const CloudError& e) {
            // One copy of the error per request: the group commit hands out results by position,
            // and a request without one would get an empty Result instead of this error.
            return QList<RecordModify>(requests.size(), RecordModify{{}, {}, {}, e});
        });
}

CloudBackend::ZoneChanges CloudSqlBackend::fetchZoneChanges(const CloudRecordZoneID& zoneID,
                                                            const CloudServerChangeToken& since)
{
    return withSession<ZoneChanges>(
        [&](CloudSqlSession& s) { return m_store->fetchZoneChanges(s, zoneID, since); },
        [&since](const CloudError& e) {
            // Handing back the caller's own token keeps its position, so a later fetch can start
            // from the same place.
            return ZoneChanges{{}, {}, since, std::nullopt, e};
        });
}
