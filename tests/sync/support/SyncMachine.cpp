/*
 * Drives one simulated machine of a sync test and turns what it or the server holds into sorted
 * lines that can be compared directly. The store and the cloud service last as long as the
 * machine, apart from a restart or a change of account, while the coordinator exists only while
 * sync is on. Pushes from the service are passed to the coordinator once its cache is ready.
 * Restarting and changing the account both stop sync first, replace what they need to, and start
 * it again only if it was running.
 */
#include "SyncMachine.h"
#include "Tools.h"

#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudReference.h"
#include "platform/cloud/CloudService.h"
#include "sync/clipset/ClipSetLocalCache.h"
#include "sync/coordinator/SyncPushes.h"
#include "sync/zone/ZoneLocalCache.h"

namespace {
const CloudRecordZoneID appZone{QStringLiteral("com.corvalstone.coredata.cloudkit")};
}

// The texts are taken by value, so sorting them leaves the caller's list alone.
QString pictureLine(const QString& set, QStringList texts)
{
    texts.sort();
    return set + QStringLiteral(": ") + texts.join(QLatin1Char(','));
}

Picture picture(std::map<QString, QStringList> sets)
{
    // try_emplace() adds the set only when the caller didn't name it. Given just "Work" with b and
    // a, the result is "Favorites: ", "History: " and "Work: a,b".
    sets.try_emplace(QStringLiteral("History"));
    sets.try_emplace(QStringLiteral("Favorites"));
    Picture lines;
    for (const auto& [name, texts] : sets)
        lines << pictureLine(name, texts);
    lines.sort();
    return lines;
}

Picture serverPicture(const std::shared_ptr<CloudDatabase>& database)
{
    const CloudTestOps::Changes changes = CloudTestOps::fetchChanges(database, appZone);
    // Sets are read in a first pass and clips in a second, so the result doesn't depend on the
    // order in which the server returns them.
    std::map<QString, QString> setNames;
    std::map<QString, QStringList> texts;
    for (const CloudRecord& record : changes.changed)
        if (record.recordType() == QLatin1String("Clipset")) {
            setNames[record.recordID().recordName()] =
                record.value(QStringLiteral("name")).string().value_or(QString());
            // The bare lookup creates an empty entry; without it a set that has no clips would get
            // no line.
            texts[record.recordID().recordName()];
        }
    for (const CloudRecord& record : changes.changed)
        if (record.recordType() == QLatin1String("Clip")) {
            const auto parent = record.value(QStringLiteral("clipset")).reference();
            // A clip without a parent is grouped under "?". Like a clip whose set is gone, it
            // shows up as "<no set>" instead of vanishing from the picture.
            const QString key = parent ? parent->recordID().recordName() : QStringLiteral("?");
            texts[key] << record.value(QStringLiteral("clipText")).string().value_or(QString());
        }
    Picture lines;
    for (const auto& [key, list] : texts)
        lines << pictureLine(setNames.count(key) ? setNames[key] : QStringLiteral("<no set>"),
                             list);
    lines.sort();
    return lines;
}

SyncMachine::SyncMachine(const QString& name, const CloudTestWorld::Account& account) : m_name(name)
{
    services.openSettings(m_home.filePath(QStringLiteral("settings.plist")));
    services.storeFolder = m_home.filePath(QStringLiteral("store"));
    services.openStore();
    m_service = CloudTestWorld::instance().service(account);
    listenToPushes();
}

void SyncMachine::listenToPushes()
{
    QObject::connect(m_service.get(), &CloudService::remoteNotificationReceived, &m_context,
                     [this](const QVariantMap& userInfo) {
                         // Counted before the check, so pushes that arrive while sync is off are
                         // included.
                         ++pushes;
                         if (sync && sync->isCacheReady())
                             sync->updateWithNotificationUserInfo(userInfo);
                     });
}

void SyncMachine::useAccount(const CloudTestWorld::Account& account)
{
    // Read before stopSync(), which clears sync. The old service may be replaced only after the
    // stop, and the new one needs its own connection for pushes.
    const bool wasSyncing = sync != nullptr;
    stopSync();
    m_service = CloudTestWorld::instance().service(account);
    listenToPushes();
    if (wasSyncing)
        startSync();
}

SyncMachine::~SyncMachine()
{
    stopSync();
}

void SyncMachine::startSync()
{
    stopSync();
    sync = std::make_shared<CloudSyncCoordinator>(
        m_service->defaultContainer(),
        CloudSyncCoordinator::Services{*services.store, *services.store, *services.store,
                                       *services.settings, *services.alert});
    startPushesWhenRunning(*sync, *m_service);
    services.store->setNetworkReachable(true);
    services.store->setSyncCoordinator(sync);
}

void SyncMachine::stopSync()
{
    // A stopped cache lives until the completions of its requests in flight
    // have run; they are let run, so that nothing of this machine outlives it.
    std::weak_ptr<ClipSetLocalCache> clipSets;
    std::weak_ptr<ZoneLocalCache> zones;
    // The caches can be reached only through the coordinator, so the weak references are taken
    // before it is reset. With sync off both stay empty, count as expired, and the wait at the end
    // returns at once.
    if (sync) {
        clipSets = sync->clipSetCacheOrNil();
        zones = sync->zoneCacheOrNil();
        sync->reset();
    }
    sync.reset();
    if (services.store)
        services.store->setSyncCoordinator(nullptr);
    waitFor([&] { return clipSets.expired() && zones.expired(); }, 3000);
}

void SyncMachine::restart()
{
    const bool wasSyncing = sync != nullptr;
    stopSync();
    services.closeStore();
    services.openStore();
    if (wasSyncing)
        startSync();
}

bool SyncMachine::settled() const
{
    if (!sync)
        return true;
    // While sync is on but has no cache yet, the machine is not settled, so a test can't mistake
    // the time before the first fetch for rest.
    const auto cache = sync->clipSetCacheOrNil();
    return cache && !cache->isFetching() && cache->pendingOperations() == 0;
}

Picture SyncMachine::picture()
{
    Picture lines;
    for (const ClipSet& set : services.store->fetchAllClipSets()) {
        QStringList texts;
        for (const Clip& clip : services.store->cliplist(set))
            texts << clip.clipText;
        lines << pictureLine(set.name, texts);
    }
    lines.sort();
    return lines;
}

// Returns the first match, or a default Clip when no clip has this text.
Clip SyncMachine::clipWithText(const QString& text)
{
    for (const Clip& clip : services.store->fetchAllClips())
        if (clip.clipText == text)
            return clip;
    return Clip();
}
