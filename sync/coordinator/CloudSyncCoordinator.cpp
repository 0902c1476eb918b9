/*
 * Takes sync from an account check to a running state and tears it down again. A usable account
 * leads to the user record, which makes the zone cache; that cache's change signal, once the app
 * zone is known, makes the clip-set cache and moves the state to Running. From then on zone
 * changes and pushes end in a fetch by the clip-set cache. Callbacks may arrive after the
 * coordinator is gone or has dropped its caches, so they hold a QPointer, and m_inert, once set,
 * is never cleared.
 */
#include "sync/coordinator/CloudSyncCoordinator.h"

#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/CloudNotification.h"
#include "platform/core/Alert.h"
#include "store/controller/ClipSetEditor.h"
#include "store/controller/SyncRecordStore.h"
#include "sync/cache/ZoneCacheChanges.h"
#include "sync/clipset/ClipSetLocalCache.h"
#include "sync/errors/SyncErrorHandling.h"
#include "sync/errors/SyncProblem.h"
#include "sync/zone/ZoneLocalCache.h"

#include <QDebug>
#include <QPointer>

namespace {

// Pauses between checks of an account that could not be reached: short at
// first, never longer than the last.
constexpr int kAccountRetryMs[] = {1000, 2000, 4000, 8000};

} // namespace

CloudSyncCoordinator::CloudSyncCoordinator(std::shared_ptr<CloudContainer> container,
                                           Services services, QObject* parent)
    : QObject(parent), m_container(std::move(container)), m_services(services)
{
    // Connected before the account check starts, because the zone cache made at its end reports
    // through this signal, and without it no clip-set cache would be made.
    connect(&m_cacheEvents, &LocalCacheEvents::zoneCacheChanged, this,
            &CloudSyncCoordinator::zoneCacheDidChange);
    m_accountRetry.setSingleShot(true);
    connect(&m_accountRetry, &QTimer::timeout, this, &CloudSyncCoordinator::checkAccount);
    checkAccount();
}

void CloudSyncCoordinator::checkAccount()
{
    QPointer<CloudSyncCoordinator> self(this);
    m_container->accountStatus(
        [self](CloudAccountStatus status, const std::optional<CloudError>& error) {
            if (!self || self->m_inert)
                return;
            const std::optional<CloudError> failed =
                handleSyncError(error, CloudOperationType::accountStatus, std::nullopt, true);
            // An unusable status without an error is turned into NotAuthenticated, so
            // accountFailed has an error to judge in both cases.
            if (failed || status != CloudAccountStatus::Available) {
                self->accountFailed(
                    failed ? *failed
                           : CloudError(CloudErrorCode::NotAuthenticated,
                                        QStringLiteral("The sync account can't be used.")));
                return;
            }
            self->m_container->fetchUserRecordID([self](const std::optional<CloudRecordID>& id,
                                                        const std::optional<CloudError>& error) {
                if (!self || self->m_inert)
                    return;
                handleSyncError(error, CloudOperationType::fetchUserRecordID, std::nullopt, false);
                // A retryable error starts the whole check again later, from the account status
                // on. Any other error goes to userRecordHandler as a failure, which ends this
                // coordinator's work.
                if (error && isRetryableSyncError(*error)) {
                    self->accountFailed(*error);
                    return;
                }
                self->userRecordHandler(!error, id,
                                        error ? describeSyncProblem(*error) : SyncProblem());
            });
        });
}

void CloudSyncCoordinator::accountFailed(const CloudError& error)
{
    const SyncProblem problem = describeSyncProblem(error);
    if (!problem.retryable) {
        userRecordHandler(false, std::nullopt, problem);
        return;
    }
    // A server that can't be reached, or has no free connection, may
    // answer later: it is asked again, with growing pauses. The user is
    // told once.
    const int pause = kAccountRetryMs[qMin(m_accountRetries, int(std::size(kAccountRetryMs)) - 1)];
    // Counted after the pause is chosen, so failures in a row wait 1, 2, 4, 8 and then 8 seconds
    // again: the fifth has a count of 4, which qMin cuts to index 3.
    ++m_accountRetries;
    setState(State::Waiting, problem.text());
    m_accountRetry.start(pause);
    // showAccountUnavailableAlert uses the same flag, so an outage that later turns into a final
    // failure changes the state but shows no second warning.
    if (!m_toldUnavailable) {
        m_toldUnavailable = true;
        m_services.alert.showWarning(QStringLiteral("Cloud account is unavailable."),
                                     problem.what + QStringLiteral("\n\n") + problem.toDo);
        m_services.clipSets.ensureDefaultClipSets();
    }
}

CloudSyncCoordinator::~CloudSyncCoordinator()
{
    // Releasing the pointer is not enough: clipSetCacheOrNil hands out shared ownership, so the
    // cache may outlive the coordinator and has to be stopped explicitly.
    if (m_clipSetCache)
        m_clipSetCache->stop();
}

ClipSetSyncCache* CloudSyncCoordinator::clipSetCache() const
{
    return m_clipSetCache.get();
}

QString CloudSyncCoordinator::stateText() const
{
    switch (m_state) {
    case State::Running:
        return QStringLiteral("Sync is running.");
    case State::Waiting:
        return m_problem.isEmpty() ? QStringLiteral("Sync is setting up.")
                                   : QStringLiteral("Sync is waiting: ") + m_problem;
    case State::Unavailable:
        return m_problem.isEmpty() ? QStringLiteral("Sync is unavailable.")
                                   : QStringLiteral("Sync is unavailable: ") + m_problem;
    case State::Off:
        return QStringLiteral("Sync is off.");
    }
    return QString();
}

void CloudSyncCoordinator::setState(State state, const QString& problem)
{
    // The problem text counts too: Waiting with a new text is announced again, while a repeated
    // Running with no text is not.
    if (state == m_state && problem == m_problem)
        return;
    // Both members are set before the signal, so a listener that calls stateText() gets the new
    // text.
    m_state = state;
    m_problem = problem;
    Q_EMIT stateChanged(state);
}

void CloudSyncCoordinator::userRecordHandler(bool success, const std::optional<CloudRecordID>& id,
                                             const SyncProblem& problem)
{
    if (!success) {
        showAccountUnavailableAlert(problem);
        m_services.clipSets.ensureDefaultClipSets();
        return;
    }
    m_accountRetries = 0;
    // A missing ID, or the one already in use, leaves the existing caches alone.
    if (!id || (m_userRecordID && *m_userRecordID == *id))
        return;
    m_userRecordID = id;
    // The user record stands for this user in this store: the rows' sync
    // marks of any other store count for nothing here.
    m_services.records.useSyncStore(id->recordName());
    // Made after useSyncStore, so the rows' sync marks already belong to this user before a
    // clip-set cache starts working with the same records.
    m_zoneCache = ZoneLocalCache::create(m_container, m_cacheEvents);
    QPointer<CloudSyncCoordinator> self(this);
    m_zoneCache->statusChanged = [self](const ZoneLocalCache::Status& status) {
        // Once the clip-set cache exists, its own trouble decides the state, and a waiting zone
        // cache must not overwrite that.
        if (self && !self->m_clipSetCache && status.state == ZoneLocalCache::State::Waiting)
            self->setState(State::Waiting, status.lastError);
    };
    // The empty problem clears any text left from account retries, so stateText() goes back to
    // "Sync is setting up."
    setState(State::Waiting);
}

void CloudSyncCoordinator::showAccountUnavailableAlert(const SyncProblem& problem)
{
    // The state is set before the caches go; reset() later finds Unavailable and keeps it, with
    // its explanation.
    setState(State::Unavailable, problem.text());
    if (!m_toldUnavailable) {
        m_toldUnavailable = true;
        m_services.alert.showWarning(QStringLiteral("Cloud account is unavailable."),
                                     problem.toDo.isEmpty()
                                         ? problem.what
                                         : problem.what + QStringLiteral("\n\n") + problem.toDo);
    }
    dropCaches();
}

void CloudSyncCoordinator::reset()
{
    dropCaches();
    // Stopped by its owner (sync switched off, or another store): off,
    // unless it had given up on the account.
    if (m_state != State::Unavailable)
        setState(State::Off);
}

void CloudSyncCoordinator::dropCaches()
{
    // Set first, so that callbacks and signals arriving during the teardown can't build a new
    // clip-set cache.
    m_inert = true;
    m_accountRetry.stop();
    m_userRecordID.reset();
    if (m_clipSetCache)
        m_clipSetCache->stop();
    m_clipSetCache.reset();
    if (m_zoneCache) {
        m_zoneCache->statusChanged = nullptr;
        m_zoneCache.reset();
        // Sent after the pointer is cleared: zoneCacheDidChange then takes its branch for no zone
        // cache, and other listeners see hasZoneCache() as false. A second call finds no zone
        // cache and sends nothing.
        Q_EMIT m_cacheEvents.zoneCacheChanged(ZoneCacheChanges{});
    }
}

bool CloudSyncCoordinator::isCacheReady() const
{
    if (!m_zoneCache) {
        qInfo() << "zoneCache shouldn't be nil";
        return false;
    }
    if (!m_clipSetCache) {
        qInfo() << "clipsetCache shouldn't be nil";
        return false;
    }
    return true;
}

void CloudSyncCoordinator::fetchClipSetChanges()
{
    if (m_clipSetCache)
        m_clipSetCache->fetchChanges();
}

void CloudSyncCoordinator::zoneCacheDidChange(const ZoneCacheChanges& changes)
{
    if (!m_zoneCache) {
        if (m_clipSetCache)
            m_clipSetCache->stop();
        m_clipSetCache.reset();
        return;
    }
    const bool hasZone =
        m_zoneCache->performReaderBlock([this] { return m_zoneCache->appZone().zone.has_value(); });
    if (!hasZone) {
        if (m_clipSetCache)
            m_clipSetCache->stop();
        m_clipSetCache.reset();
        if (!m_inert)
            setState(State::Waiting);
        return;
    }
    // The first news of a zone makes the cache and stops here, since a new cache begins with a
    // fetch of its own.
    if (!m_clipSetCache) {
        makeClipSetCache();
        return;
    }
    if (!changes.cloudDatabase)
        return;
    const std::shared_ptr<CloudDatabase> ownDB =
        m_zoneCache->performReaderBlock([this] { return m_zoneCache->appZone().database; });
    // A zone ID is compared only after the database scope matches, so changes reported for another
    // database don't touch this cache.
    if (!ownDB || changes.cloudDatabase->databaseScope() != ownDB->databaseScope())
        return;
    const CloudRecordZoneID zoneID = m_clipSetCache->zoneID();
    // Deletion is tested before change: a zone in both lists gets a new cache instead of a fetch
    // by the old one.
    if (changes.zoneIDsDeleted.contains(zoneID)) {
        m_clipSetCache->stop();
        m_clipSetCache.reset();
        makeClipSetCache();
        return;
    }
    if (changes.zoneIDsChanged.contains(zoneID))
        m_clipSetCache->fetchChanges();
}

void CloudSyncCoordinator::makeClipSetCache()
{
    const ZoneLocalCache::AppZone appZone =
        m_zoneCache->performReaderBlock([this] { return m_zoneCache->appZone(); });
    if (!appZone.zone || m_inert)
        return;
    m_clipSetCache =
        ClipSetLocalCache::create(m_container, appZone.database, *appZone.zone,
                                  {m_services.clips, m_services.clipSets, m_services.records},
                                  m_services.settings, m_cacheEvents);
    QPointer<CloudSyncCoordinator> self(this);
    m_clipSetCache->troubleChanged = [self] {
        if (self)
            self->showServerTrouble();
    };
    setState(State::Running);
}

void CloudSyncCoordinator::showServerTrouble()
{
    if (!m_clipSetCache || m_inert)
        return;
    const std::optional<CloudError> trouble = m_clipSetCache->trouble();
    // Cleared trouble brings Running back, and that change of state also triggers the catch-up
    // fetch set up by startPushesWhenRunning.
    if (!trouble) {
        setState(State::Running);
        return;
    }
    // The server is away or busy: sync waits, and says when it tries again.
    const SyncProblem problem = describeSyncProblem(*trouble);
    // Milliseconds are rounded up to whole seconds, at least 1: 1500 gives 2499 / 1000 = 2, and 0
    // gives 0, raised to 1.
    setState(State::Waiting,
             problem.text() + QStringLiteral(" Next try within %1 s.")
                                  .arg(qMax(1, (m_clipSetCache->retryPauseMs() + 999) / 1000)));
}

void CloudSyncCoordinator::updateWithNotificationUserInfo(const QVariantMap& userInfo)
{
    if (!m_zoneCache) {
        qInfo() << "updateWithNotificationUserInfo(_:): zoneCache shouldn't be nil";
        return;
    }
    if (!m_clipSetCache) {
        qInfo() << "updateWithNotificationUserInfo(_:): clipsetCache shouldn't be nil";
        reset();
        return;
    }
    const std::optional<CloudNotification> notification =
        CloudNotification::fromRemoteNotificationDictionary(userInfo);
    if (!notification || notification->subscriptionID().isEmpty()) {
        qInfo() << "subscription id not matchied";
        return;
    }
    if (notification->notificationType() != CloudNotification::Type::Database) {
        qInfo() << "igonring notification";
        return;
    }
    // A push for a subscription the zone cache doesn't know is dropped without a fetch.
    if (!m_zoneCache->databaseForSubscriptionID(notification->subscriptionID()))
        return;
    // Nothing from the push is passed on; it only prompts the cache to ask for changes.
    m_clipSetCache->fetchChanges();
}
