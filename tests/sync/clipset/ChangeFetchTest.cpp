#include "CloudTestWorld.h"
#include "StoreTestFixture.h"
#include "SyncMachine.h"
#include "Tools.h"
#include "sync/cache/LocalCacheEvents.h"

#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/CloudChangeWatch.h"
#include "platform/cloud/CloudReference.h"
#include "platform/cloud/CloudService.h"
#include "store/controller/OfflineDeletionQueues.h"
#include "sync/clipset/ClipSetLocalCache.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const CloudRecordZoneID appZone{QStringLiteral("com.corvalstone.coredata.cloudkit")};

// What the server's answer to a change fetch suffers.
enum class Fault { None, Request, Zone };

// A backend that passes every call on, but can spoil the change fetch.
class FaultyBackend : public CloudBackend {
public:
    FaultyBackend(std::shared_ptr<CloudBackend> inner, Fault fault)
        : m_inner(std::move(inner)), m_fault(fault)
    {}

    void submit(std::function<void()> work) override { m_inner->submit(std::move(work)); }
    Account account() override { return m_inner->account(); }
    ZoneFetch fetchZones(const QList<CloudRecordZoneID>& zoneIDs) override
    {
        return m_inner->fetchZones(zoneIDs);
    }
    ZoneModify modifyZones(const QList<CloudRecordZone>& save,
                           const QList<CloudRecordZoneID>& remove) override
    {
        return m_inner->modifyZones(save, remove);
    }
    SubscriptionModify modifySubscriptions(const QList<CloudSubscription>& save,
                                           const QStringList& remove) override
    {
        return m_inner->modifySubscriptions(save, remove);
    }
    Subscriptions subscriptions() override { return m_inner->subscriptions(); }
    RecordModify modifyRecords(const QList<CloudRecord>& save, const QList<CloudRecordID>& remove,
                               bool atomic) override
    {
        return m_inner->modifyRecords(save, remove, atomic);
    }
    ZoneChanges fetchZoneChanges(const CloudRecordZoneID& zoneID,
                                 const CloudServerChangeToken& since) override
    {
        ZoneChanges changes = m_inner->fetchZoneChanges(zoneID, since);
        if (m_fault == Fault::Request)
            changes.error = CloudError(CloudErrorCode::NetworkFailure, QStringLiteral("cut off"));
        else if (m_fault == Fault::Zone)
            changes.zoneError =
                CloudError(CloudErrorCode::ServiceUnavailable, QStringLiteral("busy"));
        return changes;
    }
    std::unique_ptr<CloudChangeWatch> watchChanges() override { return nullptr; }
    QString location() const override { return m_inner->location(); }

private:
    std::shared_ptr<CloudBackend> m_inner;
    Fault m_fault;
};

CloudRecordID id(const char* name)
{
    return CloudRecordID(QString::fromLatin1(name), appZone);
}

// A new embedded account holding the app zone, and its database as another
// machine writes to it.
void openAccountWithZone(CloudTestWorld::Account& account, std::shared_ptr<CloudDatabase>& server)
{
    QString error;
    account = CloudTestWorld::instance().newAccount(CloudBackendKind::Embedded, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    server = std::make_shared<CloudDatabase>(CloudDatabase::Scope::Private,
                                             CloudTestWorld::instance().backend(account));
    ASSERT_FALSE(CloudTestOps::createZone(server, appZone).has_value());
}

CloudRecord clipRecord(const char* name, const QString& text, qint64 hash,
                       const CloudRecordID& parent,
                       CloudReference::Action action = CloudReference::Action::DeleteSelf)
{
    CloudRecord record(QStringLiteral("Clip"), id(name));
    record.setValue(QStringLiteral("clipText"), CloudValue(text));
    record.setValue(QStringLiteral("hashKey"), CloudValue(hash));
    record.setValue(QStringLiteral("osType"), CloudValue(qint64(2)));
    record.setValue(QStringLiteral("isSystemClip"), CloudValue(false));
    record.setValue(QStringLiteral("createdDate"), CloudValue(QDateTime::currentDateTimeUtc()));
    record.setValue(QStringLiteral("clipset"), CloudReference(parent, action));
    return record;
}

RemoteClip remoteClip(const QString& recordName, const QString& text, qint64 hash)
{
    RemoteClip clip;
    clip.recordName = recordName;
    clip.hashKey = hash;
    clip.osType = 2;
    clip.clipText = text;
    clip.createdDate = QDateTime::currentDateTimeUtc().addDays(-1);
    clip.updatedDate = clip.createdDate;
    return clip;
}

// A whole-zone fetch removes here only what it has seen gone: rows synced
// before whose records the server no longer has. A fetch that failed, or
// one that had to leave records for later (a clip whose set is unknown, an
// unreadable record), removes nothing, here or on the server, and never
// treats a clip of another set with the same data as the orphan's.
TEST(ChangeFetchTest, OnlyAnErrorFreeWholeFetchRemovesRowsDeletedElsewhere)
{
    LocalCacheEvents cacheEvents;
    const struct {
        const char* name;
        Fault fault;
        bool orphan;
        bool unreadable;
        bool complete;
    } cases[] = {
        {"clean", Fault::None, false, false, true},
        {"request fails", Fault::Request, false, false, false},
        {"zone fails", Fault::Zone, false, false, false},
        {"a clip whose set is unknown", Fault::None, true, false, false},
        {"an unreadable record", Fault::None, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloudTestWorld::Account account;
        std::shared_ptr<CloudDatabase> server;
        ASSERT_NO_FATAL_FAILURE(openAccountWithZone(account, server));

        // Here: rows synced before whose records are gone from the server,
        // and a clip of this machine with the orphan's data.
        SyncMachine machine(QStringLiteral("A"), account);
        ClipStore& store = machine.store();
        store.addOrUpdateClipSet(RemoteClipSet{QStringLiteral("GONE-SET"), QStringLiteral("Gone"),
                                               QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC),
                                               QDateTime::fromMSecsSinceEpoch(1001, Qt::UTC)});
        ASSERT_TRUE(store.addOrUpdateClip(
            remoteClip(QStringLiteral("GONE-CLIP"), QStringLiteral("gone"), 1),
            QStringLiteral("GONE-SET")));
        store.addOrUpdateClipSet(RemoteClipSet{QStringLiteral("KEEP-SET"), QStringLiteral("Kept"),
                                               QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC),
                                               QDateTime::fromMSecsSinceEpoch(5001, Qt::UTC)});
        ASSERT_TRUE(store.addOrUpdateClip(
            remoteClip(QStringLiteral("GONE-CLIP-2"), QStringLiteral("gone too"), 2),
            QStringLiteral("KEEP-SET")));
        store.addNewClip(QStringLiteral("History"),
                         StoreTestFixture::textDictionary(QStringLiteral("orphan")),
                         QStringLiteral("orphan"));
        const QString localOrphanText = QStringLiteral("orphan");
        const qint64 orphanHash = machine.clipWithText(localOrphanText).hashKey.value_or(0);
        ASSERT_NE(orphanHash, 0);

        // On the server: a set with one clip, and what the case adds.
        CloudRecord kept(QStringLiteral("Clipset"), id("KEEP-SET"));
        kept.setValue(QStringLiteral("name"), CloudValue(QStringLiteral("Kept")));
        kept.setValue(QStringLiteral("createdDate"),
                      CloudValue(QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC)));
        QList<CloudRecord> records{
            kept, clipRecord("KEEP-CLIP", QStringLiteral("kept"), 7, kept.recordID())};
        if (c.orphan)
            // (A plain reference: the server takes it without its target.)
            records << clipRecord("ORPHAN", QStringLiteral("orphan"), orphanHash, id("NO-SUCH-SET"),
                                  CloudReference::Action::None);
        if (c.unreadable) {
            CloudRecord bad = clipRecord("BAD", QStringLiteral("bad"), 9, kept.recordID());
            bad.removeValue(QStringLiteral("hashKey"));
            records << bad;
        }
        const auto saved = CloudTestOps::modifyRecords(server, records, {}, false);
        ASSERT_FALSE(saved.error.has_value()) << saved.error->description().toStdString();

        const auto database = std::make_shared<CloudDatabase>(
            CloudDatabase::Scope::Private,
            std::make_shared<FaultyBackend>(CloudTestWorld::instance().backend(account), c.fault));
        auto cache = ClipSetLocalCache::create(nullptr, database, CloudRecordZone(appZone),
                                               {store, store, store}, *machine.services.settings,
                                               cacheEvents);
        std::optional<bool> complete;
        cache->fetchFinished = [&](bool done) { complete = done; };
        ASSERT_TRUE(waitFor([&] { return complete.has_value(); }, 20000));
        cache->stop();
        EXPECT_EQ(*complete, c.complete);

        const Picture here = machine.picture();
        const bool goneRowsKept =
            here.contains(pictureLine(QStringLiteral("Gone"), {QStringLiteral("gone")}));
        EXPECT_EQ(goneRowsKept, !c.complete) << here.join(QLatin1String(" | ")).toStdString();
        EXPECT_EQ(!machine.clipWithText(QStringLiteral("gone too")).clipText.isEmpty(),
                  !c.complete);
        // The clip with the orphan's data, in another set, stays.
        EXPECT_FALSE(machine.clipWithText(localOrphanText).clipText.isEmpty());
        // Nothing was deleted on the server.
        const CloudTestOps::Changes after = CloudTestOps::fetchChanges(server, appZone);
        for (const CloudRecord& record : records)
            EXPECT_TRUE(after.record(record.recordID().recordName()).has_value())
                << record.recordID().recordName().toStdString();
    }
}

} // namespace

// Sync switched off (or its coordinator replaced) while a fetch is on its
// way: the changes that arrive afterwards are not applied, and neither the
// store nor the settings are touched, which may already be gone with their
// owner.
TEST(ChangeFetchTest, AFetchArrivingAfterTheCacheStoppedTouchesNothing)
{
    LocalCacheEvents cacheEvents;
    CloudTestWorld::Account account;
    std::shared_ptr<CloudDatabase> server;
    ASSERT_NO_FATAL_FAILURE(openAccountWithZone(account, server));
    CloudRecord set(QStringLiteral("Clipset"), id("LATE-SET"));
    set.setValue(QStringLiteral("name"), CloudValue(QStringLiteral("Late")));
    set.setValue(QStringLiteral("createdDate"), CloudValue(QDateTime::currentDateTimeUtc()));
    QList<CloudRecord> records{set};
    for (int i = 0; i < 200; ++i) {
        const QByteArray name = "LATE-CLIP-" + QByteArray::number(i);
        records << clipRecord(name.constData(), QStringLiteral("late %1").arg(i), 100 + i,
                              set.recordID());
    }
    const auto saved = CloudTestOps::modifyRecords(server, records, {}, false);
    ASSERT_FALSE(saved.error.has_value()) << saved.error->description().toStdString();

    auto machine = std::make_unique<SyncMachine>(QStringLiteral("A"), account);
    const auto database = std::make_shared<CloudDatabase>(
        CloudDatabase::Scope::Private, CloudTestWorld::instance().backend(account));
    auto cache = ClipSetLocalCache::create(nullptr, database, CloudRecordZone(appZone),
                                           {machine->store(), machine->store(), machine->store()},
                                           *machine->services.settings, cacheEvents);
    bool finished = false;
    cache->fetchFinished = [&](bool) { finished = true; };
    cache->stop();
    machine.reset();
    // Long enough for the fetch to come back and its steps to run.
    waitFor([] { return false; }, 2000);
    EXPECT_FALSE(finished);
}

// Sync switched off while saves and deletions are on their way: their
// answers, which still come, touch neither the store nor the settings (the
// next push sends those rows again), and a queued deletion's confirmation
// is not run.
TEST(ChangeFetchTest, PushAnswersArrivingAfterTheCacheStoppedTouchNothing)
{
    LocalCacheEvents cacheEvents;
    CloudTestWorld::Account account;
    std::shared_ptr<CloudDatabase> server;
    ASSERT_NO_FATAL_FAILURE(openAccountWithZone(account, server));
    CloudRecord set(QStringLiteral("Clipset"), id("PUSH-SET"));
    set.setValue(QStringLiteral("name"), CloudValue(QStringLiteral("Pushed")));
    set.setValue(QStringLiteral("createdDate"), CloudValue(QDateTime::currentDateTimeUtc()));
    const QList<CloudRecord> records{
        set, clipRecord("PUSH-SAVED", QStringLiteral("saved late"), 11, set.recordID()),
        clipRecord("PUSH-DELETED", QStringLiteral("deleted late"), 12, set.recordID())};
    const auto saved = CloudTestOps::modifyRecords(server, records, {}, false);
    ASSERT_FALSE(saved.error.has_value()) << saved.error->description().toStdString();

    SyncMachine machine(QStringLiteral("A"), account);
    const auto database = std::make_shared<CloudDatabase>(
        CloudDatabase::Scope::Private, CloudTestWorld::instance().backend(account));
    auto cache = ClipSetLocalCache::create(nullptr, database, CloudRecordZone(appZone),
                                           {machine.store(), machine.store(), machine.store()},
                                           *machine.services.settings, cacheEvents);
    std::optional<bool> complete;
    cache->fetchFinished = [&](bool done) { complete = done; };
    ASSERT_TRUE(waitFor([&] { return complete.has_value(); }, 20000));
    ASSERT_TRUE(*complete);
    const Clip toSave = machine.clipWithText(QStringLiteral("saved late"));
    const Clip toDelete = machine.clipWithText(QStringLiteral("deleted late"));
    ASSERT_TRUE(toSave.isStored());
    ASSERT_TRUE(toDelete.isStored());

    // Changed here since its last save: the save on its way would mark it
    // sent again.
    machine.store().setClipSyncState(toSave.id(), false, toSave.recordName);
    cache->saveClip(*machine.store().clip(toSave.id()));
    cache->deleteClip(toDelete);
    bool queuedConfirmed = false;
    cache->deleteQueuedRecord(QStringLiteral("PUSH-QUEUED"), [&] { queuedConfirmed = true; });
    ASSERT_EQ(cache->pendingOperations(), 3);
    cache->stop();
    // Every answer came back.
    ASSERT_TRUE(waitFor([&] { return cache->pendingOperations() == 0; }, 20000));
    waitFor([] { return false; }, 200);

    EXPECT_FALSE(machine.store().clip(toSave.id())->syncStatus);
    EXPECT_TRUE(machine.store().clip(toDelete.id()).has_value());
    EXPECT_FALSE(queuedConfirmed);
    EXPECT_TRUE(getOfflineDeletedClips(*machine.services.settings).isEmpty());
    // The deletion itself reached the server.
    EXPECT_FALSE(CloudTestOps::fetchChanges(server, appZone)
                     .record(QStringLiteral("PUSH-DELETED"))
                     .has_value());
}

// A fetch asked for as the spacing between fetches runs out still happens,
// however the clock moves while the ask is looked at, and so do the fetches
// asked for after it: a machine never stops receiving.
TEST(ChangeFetchTest, AnAskAsTheSpacingRunsOutIsNotLost)
{
    LocalCacheEvents cacheEvents;
    CloudTestWorld::Account account;
    std::shared_ptr<CloudDatabase> server;
    ASSERT_NO_FATAL_FAILURE(openAccountWithZone(account, server));
    SyncMachine machine(QStringLiteral("A"), account);
    const auto database = std::make_shared<CloudDatabase>(
        CloudDatabase::Scope::Private, CloudTestWorld::instance().backend(account));
    // A clock the test moves; while `ticking`, every reading is 2 ms after
    // the one before.
    qint64 now = 1'000'000;
    bool ticking = false;
    auto clock = [&now, &ticking] {
        if (ticking)
            now += 2;
        return now;
    };
    auto cache = ClipSetLocalCache::create(nullptr, database, CloudRecordZone(appZone),
                                           {machine.store(), machine.store(), machine.store()},
                                           *machine.services.settings, cacheEvents, clock);
    int finished = 0;
    cache->fetchFinished = [&finished](bool) { ++finished; };
    ASSERT_TRUE(waitFor([&finished] { return finished >= 1; }, 20000));

    CloudRecord set(QStringLiteral("Clipset"), id("SPACED-SET"));
    set.setValue(QStringLiteral("name"), CloudValue(QStringLiteral("Spaced")));
    set.setValue(QStringLiteral("createdDate"), CloudValue(QDateTime::currentDateTimeUtc()));
    const auto first = CloudTestOps::modifyRecords(
        server, {set, clipRecord("SPACED-1", QStringLiteral("spaced one"), 701, set.recordID())},
        {}, false);
    ASSERT_FALSE(first.error.has_value()) << first.error->description().toStdString();

    // The ask comes 499 ms after the last fetch began; the clock passes the
    // 500 ms spacing while it is looked at.
    now += 497;
    ticking = true;
    cache->fetchChanges();
    EXPECT_TRUE(waitFor(
        [&machine] {
            return !machine.clipWithText(QStringLiteral("spaced one")).clipText.isEmpty();
        },
        10000));

    // A later ask, well after the spacing, brings a later copy.
    ticking = false;
    now += 10'000;
    const auto second = CloudTestOps::modifyRecords(
        server, {clipRecord("SPACED-2", QStringLiteral("spaced two"), 702, set.recordID())}, {},
        false);
    ASSERT_FALSE(second.error.has_value()) << second.error->description().toStdString();
    cache->fetchChanges();
    EXPECT_TRUE(waitFor(
        [&machine] {
            return !machine.clipWithText(QStringLiteral("spaced two")).clipText.isEmpty();
        },
        10000));
    cache->stop();
}
