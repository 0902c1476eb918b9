/*
 * Brings the application's record zone into a local list by a chain of asynchronous cloud
 * operations: save the subscription, fetch the zone, and create it when the fetch finds none. Each
 * completion handler starts the next step or hands its own step to retryLater(), so only the
 * failed step runs again, not the whole chain. The handlers hold a shared pointer to the cache,
 * while a waiting retry holds a weak one. The zone list is changed inside writer blocks, and
 * m_status follows the chain through setState().
 */
#include "sync/zone/ZoneLocalCache.h"

#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/CloudFetchRecordZonesOperation.h"
#include "platform/cloud/CloudModifyRecordZonesOperation.h"
#include "platform/cloud/CloudOperationQueue.h"
#include "sync/cache/ZoneCacheChanges.h"
#include "sync/errors/SyncErrorHandling.h"
#include "sync/zone/DatabaseSubscription.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace {

CloudRecordZoneID appZoneID()
{
    return CloudRecordZoneID(QString(ZoneLocalCache::appZoneName));
}

void sortByName(QList<CloudRecordZone>& zones)
{
    std::stable_sort(zones.begin(), zones.end(),
                     [](const CloudRecordZone& a, const CloudRecordZone& b) {
                         return a.zoneID().zoneName() < b.zoneID().zoneName();
                     });
}

} // namespace

ZoneLocalCache::ZoneLocalCache(std::shared_ptr<CloudContainer> container, LocalCacheEvents& events,
                               RetryPolicy retry)
    : BaseLocalCache(events), m_container(std::move(container)), m_retry(retry)
{
    m_database.cloudDatabase = m_container->privateCloudDatabase();
}

ZoneLocalCache::~ZoneLocalCache() = default;

std::shared_ptr<ZoneLocalCache> ZoneLocalCache::create(std::shared_ptr<CloudContainer> container,
                                                       LocalCacheEvents& events, RetryPolicy retry)
{
    std::shared_ptr<ZoneLocalCache> cache(new ZoneLocalCache(std::move(container), events, retry));
    // Subscribing calls shared_from_this(), which needs an owning shared pointer, so it cannot
    // happen in the constructor.
    cache->subscribe();
    return cache;
}

// Outside Waiting the pause is zero. The failure count is cleared only at Ready: going from
// Waiting back to the retried step keeps it, and so does moving on to the next step, so the pauses
// go on growing until the zone is there.
void ZoneLocalCache::setState(State state)
{
    m_status.state = state;
    if (state != State::Waiting) {
        m_status.retryInMs = 0;
        if (state == State::Ready)
            m_status.failures = 0;
    }
    if (statusChanged)
        statusChanged(m_status);
}

void ZoneLocalCache::retryLater(const QString& why, std::function<void(ZoneLocalCache&)> step)
{
    // The pause doubles with each failure in a row, up to its bound.
    const int failures = m_status.failures + 1;
    // With the default policy the first failure waits 2000 ms, the second 4000 and the eighth
    // 256000; the ninth doubles to 512000 and is cut to 300000. The loop stops once the bound is
    // reached, so a long row of failures cannot overflow the pause.
    qint64 pause = m_retry.firstPauseMs;
    for (int i = 1; i < failures && pause < m_retry.longestPauseMs; ++i)
        pause *= 2;
    pause = std::min<qint64>(pause, m_retry.longestPauseMs);
    m_status.failures = failures;
    m_status.retryInMs = int(pause);
    m_status.lastError = why;
    // The failure itself has had its line; say once that it is tried again.
    if (failures == 1)
        qWarning().noquote() << QStringLiteral("Setting up the sync zone failed; it is tried "
                                               "again with growing pauses (the first in %1 s)")
                                    .arg(pause / 1000.0);
    // The count, pause and reason are set before this call because setState() hands the whole
    // status to statusChanged.
    setState(State::Waiting);
    // A dropped cache is not brought back by its timer.
    std::weak_ptr<ZoneLocalCache> weak = weak_from_this();
    // m_timers is the timer's context object, so destroying the cache also cancels the call. The
    // locked pointer keeps the cache alive while the step runs.
    QTimer::singleShot(int(pause), &m_timers, [weak, step = std::move(step)] {
        if (std::shared_ptr<ZoneLocalCache> self = weak.lock())
            step(*self);
    });
}

void ZoneLocalCache::subscribe()
{
    setState(State::Subscribing);
    const QString subscriptionID =
        subscriptionIDForScope(m_database.cloudDatabase->databaseScope());
    std::shared_ptr<ZoneLocalCache> self = shared_from_this();
    saveDatabaseSubscription(
        m_database.cloudDatabase, subscriptionID, &operationQueue(),
        [self](const std::optional<CloudError>& error) {
            // Only an error that handleSyncError() hands back counts as a failure; otherwise the
            // chain goes on to the fetch.
            const std::optional<CloudError> failed =
                handleSyncError(error, CloudOperationType::modifySubscriptions, std::nullopt, true);
            if (failed) {
                self->retryLater(failed->description(),
                                 [](ZoneLocalCache& cache) { cache.subscribe(); });
                return;
            }
            self->fetchAppZone();
        });
}

void ZoneLocalCache::fetchAppZone()
{
    std::shared_ptr<ZoneLocalCache> self = shared_from_this();
    // The change is announced for a failed try too, as fetchZone() then calls this with an empty
    // list. When the zone has to be made, createZone() announces it instead.
    fetchZone(m_database.cloudDatabase,
              [self](const QList<CloudRecordZone>&) { self->postZoneCacheChange(); });
}

void ZoneLocalCache::fetchZone(const std::shared_ptr<CloudDatabase>& database,
                               std::function<void(const QList<CloudRecordZone>&)> completion)
{
    setState(State::FetchingZone);
    auto operation =
        std::make_shared<CloudFetchRecordZonesOperation>(QList<CloudRecordZoneID>{appZoneID()});
    operation->setDatabase(database);
    std::shared_ptr<ZoneLocalCache> self = shared_from_this();
    operation->fetchRecordZonesCompletionBlock =
        [self, database,
         completion](const std::optional<CloudFetchRecordZonesOperation::Zones>& found,
                     const std::optional<CloudError>& error) {
            const std::optional<CloudError> failed =
                handleSyncError(error, CloudOperationType::fetchRecords, std::nullopt, false);
            if (failed || !found) {
                // The retry passes the same completion on, so it can run more than once: two
                // failed tries and a good one give two empty lists and then the zones.
                if (completion)
                    completion({});
                const QString why =
                    failed ? failed->description() : QStringLiteral("no zones were returned");
                self->retryLater(why, [database, completion](ZoneLocalCache& cache) {
                    cache.fetchZone(database, completion);
                });
                return;
            }
            const QList<CloudRecordZone> zones = found->values();
            QStringList names;
            for (const CloudRecordZone& zone : zones)
                names.append(zone.zoneID().zoneName());
            qWarning().noquote() << QStringLiteral("Zone array: [%1]").arg(names.join(", "));
            // An answer without an error but with no zones means that the zone does not exist yet.
            if (zones.isEmpty()) {
                self->createZone(database);
                return;
            }
            // The merge comes first because Ready says that the list holds the app zone.
            self->performWriterBlock([self, zones] { self->mergeZones(zones); });
            self->setState(State::Ready);
            if (completion)
                completion(zones);
        };
    operationQueue().addOperation(operation);
}

void ZoneLocalCache::createZone(const std::shared_ptr<CloudDatabase>& database)
{
    qWarning().noquote() << "Creating new zone is called";
    setState(State::CreatingZone);
    auto operation = std::make_shared<CloudModifyRecordZonesOperation>(
        QList<CloudRecordZone>{CloudRecordZone(appZoneID())}, QList<CloudRecordZoneID>());
    operation->setDatabase(database);
    std::shared_ptr<ZoneLocalCache> self = shared_from_this();
    operation->modifyRecordZonesCompletionBlock =
        [self, database](const std::optional<QList<CloudRecordZone>>& saved, const auto&,
                         const std::optional<CloudError>& error) {
            const std::optional<CloudError> failed =
                handleSyncError(error, CloudOperationType::modifyZones, std::nullopt, true);
            // No error is not enough: a reply without a saved zone is a failure as well and is
            // tried again.
            if (!failed && saved && !saved->isEmpty()) {
                const CloudRecordZone zone = saved->constFirst();
                self->performWriterBlock([self, zone] { self->addZone(zone); });
                self->postZoneCacheChange(ZoneCacheChanges{database, {}, {appZoneID()}});
                self->setState(State::Ready);
                return;
            }
            self->postZoneCacheChange();
            self->retryLater(failed ? failed->description()
                                    : QStringLiteral("the server made no zone"),
                             [database](ZoneLocalCache& cache) { cache.createZone(database); });
        };
    operationQueue().addOperation(operation);
}

void ZoneLocalCache::mergeZones(const QList<CloudRecordZone>& fetched)
{
    const qsizetype before = m_database.zones.size();
    for (const CloudRecordZone& zone : fetched) {
        // Zones are compared by ID and the kept one wins, so fetching a zone again adds nothing.
        // The search covers zones appended in this loop, so a duplicate within the fetched list is
        // dropped too.
        const bool known = std::any_of(
            m_database.zones.cbegin(), m_database.zones.cend(),
            [&zone](const CloudRecordZone& kept) { return kept.zoneID() == zone.zoneID(); });
        if (!known)
            m_database.zones.append(zone);
    }
    // The loop only appends, so an unchanged size means that the list is still in name order.
    if (m_database.zones.size() != before)
        sortByName(m_database.zones);
}

void ZoneLocalCache::addZone(const CloudRecordZone& zone)
{
    mergeZones({zone});
}

ZoneLocalCache::AppZone ZoneLocalCache::appZone() const
{
    for (const CloudRecordZone& zone : m_database.zones)
        if (zone.zoneID().zoneName() == appZoneName)
            return {m_database.cloudDatabase, zone};
    // Neither the database nor the zone is set here, so callers can test either.
    return {};
}

std::shared_ptr<CloudDatabase>
ZoneLocalCache::databaseForSubscriptionID(const QString& subscriptionID) const
{
    if (subscriptionIDForScope(m_database.cloudDatabase->databaseScope()) == subscriptionID)
        return m_database.cloudDatabase;
    return nullptr;
}
