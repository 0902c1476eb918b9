/*
 * Tests how a zone cache starts up, retries, stops and finds the database of a push, using an
 * embedded backend that can be told to fail. The fixture puts that backend under a cloud service,
 * creates the cache on the service's container and records both its status changes and the changes
 * it announces. Most tests start the cache, wait until it is ready and has posted something, and
 * then compare the records. The work is asynchronous, so nothing may be read from the records
 * before such a wait.
 */
#include "CloudTestWorld.h"
#include "ConsoleCapture.h"
#include "Tools.h"
#include "tests/fakes/FaultyCloudBackend.h"

#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudService.h"
#include "sync/cache/LocalCacheEvents.h"
#include "sync/cache/ZoneCacheChanges.h"
#include "sync/zone/DatabaseSubscription.h"
#include "sync/zone/ZoneLocalCache.h"

#include <gtest/gtest.h>

namespace {

using Call = FaultyCloudBackend::Call;
using State = ZoneLocalCache::State;

const CloudRecordZoneID appZone{QStringLiteral("com.corvalstone.coredata.cloudkit")};

// A zone cache on the embedded backend of a fresh account, through a
// backend that fails on request; the changes it announces are kept.
class ZoneLocalCacheTest : public ::testing::Test {
protected:
    // Also called by hand, once for each step of the retry test, so it has to undo an earlier run.
    // The old cache goes first so that it can't post into the cleared lists, and the disconnect
    // keeps each change from being recorded twice.
    void SetUp() override
    {
        m_cache.reset();
        QObject::disconnect(&events, nullptr, &observer, nullptr);
        posted.clear();
        zoneAtPost.clear();
        statuses.clear();
        QString error;
        m_account = CloudTestWorld::instance().newAccount(CloudBackendKind::Embedded, &error);
        ASSERT_TRUE(error.isEmpty());
        m_backend =
            std::make_shared<FaultyCloudBackend>(CloudTestWorld::instance().backend(m_account));
        m_service = CloudTestWorld::instance().service(m_account);
        // Has to come before the container is requested, so that the cache's calls go through the
        // backend that can fail.
        m_service->setBackendFactory([this](const CloudConfiguration&) { return m_backend; });
        m_container = m_service->defaultContainer();
        QObject::connect(&events, &LocalCacheEvents::zoneCacheChanged, &observer,
                         [this](const ZoneCacheChanges& changes) {
                             posted.append(changes);
                             // What the observer sees when it reads the cache then.
                             if (m_cache)
                                 zoneAtPost.append(m_cache->performReaderBlock(
                                     [this] { return m_cache->appZone().zone.has_value(); }));
                         });
    }

    // The policy holds the first pause and the upper bound, in milliseconds. Status changes are
    // recorded from here on; whatever happened inside create() is not in the list.
    std::shared_ptr<ZoneLocalCache> start(ZoneLocalCache::RetryPolicy retry = {20, 80})
    {
        m_cache = ZoneLocalCache::create(m_container, events, retry);
        m_cache->statusChanged = [this](const ZoneLocalCache::Status& status) {
            statuses.append(status);
        };
        return m_cache;
    }

    bool ready() const
    {
        // Being ready is not enough, since the tests look at the first posted change right
        // afterwards.
        return m_cache && m_cache->status().state == State::Ready && !posted.isEmpty();
    }

    CloudTestWorld::Account m_account;
    std::shared_ptr<FaultyCloudBackend> m_backend;
    std::unique_ptr<CloudService> m_service;
    std::shared_ptr<CloudContainer> m_container;
    std::shared_ptr<ZoneLocalCache> m_cache;
    LocalCacheEvents events;
    QObject observer;
    // The changes of each zoneCacheChanged().
    QList<ZoneCacheChanges> posted;
    QList<bool> zoneAtPost;
    QList<ZoneLocalCache::Status> statuses;
};

TEST_F(ZoneLocalCacheTest, AFirstStartMakesTheZoneAndSaysSo)
{
    ConsoleCapture console;
    start();
    ASSERT_TRUE(waitFor([&] { return ready(); }, 20000));
    ASSERT_EQ(posted.size(), 1);
    const ZoneCacheChanges& changes = posted.first();
    ASSERT_TRUE(changes.cloudDatabase);
    // A zone that was just made is named together with its database, so an observer knows there is
    // something new to fetch.
    EXPECT_EQ(changes.zoneIDsChanged, QList<CloudRecordZoneID>{appZone});
    EXPECT_TRUE(changes.zoneIDsDeleted.isEmpty());
    EXPECT_EQ(changes.cloudDatabase->databaseScope(), CloudDatabase::Scope::Private);
    // Read from inside the notification: the zone must already be in the cache when observers hear
    // of it.
    EXPECT_EQ(zoneAtPost, QList<bool>{true});
    EXPECT_TRUE(console.lines().contains(QStringLiteral("Creating new zone is called")));

    // The subscription was saved with its alert.
    const CloudBackend::Subscriptions saved = m_backend->subscriptions();
    ASSERT_EQ(saved.subscriptions.size(), 1);
    EXPECT_EQ(saved.subscriptions.first().subscriptionID(), QStringLiteral("Private"));
    EXPECT_EQ(saved.subscriptions.first().notificationInfo().alertBody,
              QStringLiteral("Tessarine (Private) was changed!"));
    EXPECT_FALSE(saved.subscriptions.first().notificationInfo().shouldBadge);
}

TEST_F(ZoneLocalCacheTest, AStartOnAnAccountWithTheZoneFindsIt)
{
    start();
    ASSERT_TRUE(waitFor([&] { return ready(); }, 20000));
    // Ends the first cache but keeps the account and its backend, so the next start meets a zone
    // that already exists. The records are cleared with it, or ready() would be satisfied by the
    // old post.
    m_cache.reset();
    posted.clear();
    zoneAtPost.clear();

    ConsoleCapture console;
    start();
    ASSERT_TRUE(waitFor([&] { return ready(); }, 20000));
    ASSERT_EQ(posted.size(), 1);
    // A zone found, not made: the change names no zone.
    EXPECT_FALSE(posted.first().cloudDatabase);
    EXPECT_TRUE(posted.first().zoneIDsChanged.isEmpty());
    EXPECT_EQ(zoneAtPost, QList<bool>{true});
    EXPECT_TRUE(console.lines().contains(
        QStringLiteral("Zone array: [com.corvalstone.coredata.cloudkit]")));
    EXPECT_FALSE(console.lines().contains(QStringLiteral("Creating new zone is called")));
    // The list is read inside a reader block, as the observer in the fixture does.
    const QList<CloudRecordZone> zones =
        m_cache->performReaderBlock([&] { return m_cache->zones(); });
    EXPECT_EQ(zones.size(), 1);
}

// A failed step is tried again, with pauses that double up to their bound,
// and the status says so meanwhile.
struct FailedStep {
    const char* name;
    Call call;
    // Changes naming no zone posted while it fails (one per
    // failed zone step, none for a failed subscription).
    bool postsWhileFailing;
};

TEST_F(ZoneLocalCacheTest, AFailedStepIsTriedAgainWithBoundedPauses)
{
    const FailedStep steps[] = {
        {"subscription", Call::ModifySubscriptions, false},
        {"zone fetch", Call::FetchZones, true},
        {"zone creation", Call::ModifyZones, true},
    };
    for (const FailedStep& step : steps) {
        SCOPED_TRACE(step.name);
        SetUp();
        // Four failures and then a success make the five calls expected below.
        m_backend->failNext(
            step.call, CloudError(CloudErrorCode::NetworkFailure, QStringLiteral("offline")), 4);
        ConsoleCapture console;
        start({10, 40});
        // A failed subscription posts nothing, so that case ends with one post; the two zone steps
        // post once for each failure and end with five.
        const int failedPosts = step.postsWhileFailing ? 4 : 0;
        // The last notification is posted as the cache becomes ready.
        ASSERT_TRUE(waitFor([&] { return ready() && posted.size() >= failedPosts + 1; }, 20000));
        EXPECT_EQ(m_backend->calls(step.call), 5);
        QList<int> pauses;
        for (const ZoneLocalCache::Status& status : std::as_const(statuses))
            if (status.state == State::Waiting)
                pauses.append(status.retryInMs);
        // Starting at 10, the pause doubles to 20 and 40; the next doubling would give 80 and is
        // held at the bound of 40.
        EXPECT_EQ(pauses, (QList<int>{10, 20, 40, 40}));
        // Success sets the count back, so a later failure would start with the short pause again.
        EXPECT_EQ(m_cache->status().failures, 0);
        ASSERT_EQ(posted.size(), failedPosts + 1);
        for (int i = 0; i < failedPosts; ++i)
            EXPECT_FALSE(posted.at(i).cloudDatabase);
        EXPECT_TRUE(m_cache->performReaderBlock([&] { return m_cache->appZone().zone; }));
    }
}

TEST_F(ZoneLocalCacheTest, ADroppedCacheIsNotBroughtBackByItsRetry)
{
    // With 100 failures in store the subscription can't succeed during the test, so the cache
    // keeps going back to waiting.
    m_backend->failNext(Call::ModifySubscriptions,
                        CloudError(CloudErrorCode::NetworkFailure, QStringLiteral("offline")), 100);
    ConsoleCapture console;
    start({50, 50});
    ASSERT_TRUE(waitFor([&] { return m_cache->status().state == State::Waiting; }, 20000));
    // Dropped while a retry is pending. The retry must not keep the cache alive or call the
    // backend again.
    m_cache.reset();
    const int calls = m_backend->calls(Call::ModifySubscriptions);
    // The condition is never true, so this just lets 300 ms pass, six times the pause of 50 ms.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(m_backend->calls(Call::ModifySubscriptions), calls);
}

TEST_F(ZoneLocalCacheTest, APushFindsItsDatabaseByTheSubscriptionID)
{
    start();
    // Asked right after the start, without waiting: the lookup doesn't depend on the zones having
    // been fetched.
    EXPECT_EQ(m_cache->databaseForSubscriptionID(QStringLiteral("Private")),
              m_container->privateCloudDatabase());
    // "Shared" is a valid identifier, as the mapping below shows, but this cache has no database
    // for it and answers null, as it does for an empty one.
    EXPECT_EQ(m_cache->databaseForSubscriptionID(QStringLiteral("Shared")), nullptr);
    EXPECT_EQ(m_cache->databaseForSubscriptionID(QString()), nullptr);
    EXPECT_EQ(subscriptionIDForScope(CloudDatabase::Scope::Public), QStringLiteral("Public"));
    EXPECT_EQ(subscriptionIDForScope(CloudDatabase::Scope::Shared), QStringLiteral("Shared"));
    // An empty zone list has no app zone.
    auto fresh = ZoneLocalCache::create(m_container, events);
    // Checked straight after create(), before any fetch has filled the zone list.
    EXPECT_FALSE(fresh->appZone().zone.has_value());
    EXPECT_EQ(fresh->appZone().database, nullptr);
    // Lets the cache finish starting before the test ends, so that its requests are not cut off
    // halfway.
    waitFor([&] { return fresh->status().state == State::Ready; }, 20000);
}

} // namespace
