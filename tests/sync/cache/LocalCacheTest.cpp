/*
 * Tests how a BaseLocalCache orders its work and announces changes. Writer blocks are queued and
 * run later, while a reader returns its result at once, after the writers queued ahead of it.
 * Change notifications take their place in the same order and reach observers as LocalCacheEvents
 * signals. The tests therefore queue work, use waitFor until its effect shows, and then check
 * values or logs that the blocks left behind. A fixed wait on a condition that stays false gives
 * unwanted work the time to show up.
 */
#include "Tools.h"

#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/CloudChangeWatch.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/CloudModifyRecordsOperation.h"
#include "platform/cloud/CloudOperationQueue.h"
#include "sync/cache/BaseLocalCache.h"
#include "sync/cache/LocalCacheEvents.h"
#include "sync/cache/ZoneCacheChanges.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A cache with one field, guarded as the sync caches guard theirs.
class CounterCache : public BaseLocalCache {
public:
    using BaseLocalCache::BaseLocalCache;
    int value = 0;
    QStringList log;
};

// The cache is built on a reference to events, so events is declared first: it is constructed
// before the cache and destroyed after it.
class LocalCacheTest : public ::testing::Test {
protected:
    LocalCacheEvents events;
    QObject observer;
    CounterCache cache{events};
};

TEST_F(LocalCacheTest, TheChangeSignalComesOnTheGuiThreadAfterTheWritesBeforeIt)
{
    // Empty until the signal arrives, which lets the wait below tell "not yet" from any value
    // read.
    std::optional<int> seen;
    QThread* seenOn = nullptr;
    QObject::connect(&events, &LocalCacheEvents::zoneCacheChanged, &observer,
                     [&](const ZoneCacheChanges& changes) {
                         // A post without arguments carries no database and no zones.
                         EXPECT_FALSE(changes.cloudDatabase);
                         EXPECT_TRUE(changes.zoneIDsChanged.isEmpty());
                         seenOn = QThread::currentThread();
                         // Reading through the cache inside the slot shows that the write queued
                         // before the post has been applied.
                         seen = cache.performReaderBlock([&] { return cache.value; });
                     });
    cache.performWriterBlock([&] { cache.value = 7; });
    cache.postZoneCacheChange();
    EXPECT_EQ(cache.value, 0); // writer blocks run later
    ASSERT_TRUE(waitFor([&] { return seen.has_value(); }));
    EXPECT_EQ(*seen, 7);
    EXPECT_EQ(seenOn, QCoreApplication::instance()->thread());
}

TEST_F(LocalCacheTest, EachChangeComesOnItsOwnSignalAndNoneOnceTheEventsAreGone)
{
    QStringList seen;
    QObject::connect(&events, &LocalCacheEvents::zoneCacheChanged, &observer,
                     [&] { seen << QStringLiteral("zone"); });
    QObject::connect(&events, &LocalCacheEvents::clipSetsChanged, &observer,
                     [&] { seen << QStringLiteral("clip sets"); });
    cache.postClipSetsChange();
    cache.postZoneCacheChange();
    ASSERT_TRUE(waitFor([&] { return seen.size() == 2; }));
    // The list compares order as well: the signals come in the order of the posts, though they are
    // different signals.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("clip sets"), QStringLiteral("zone")}));

    auto gone = std::make_unique<LocalCacheEvents>();
    bool reached = false;
    QObject::connect(gone.get(), &LocalCacheEvents::clipSetsChanged, &observer,
                     [&] { reached = true; });
    CounterCache orphan{*gone};
    orphan.postClipSetsChange();
    // The events go while the post is still queued, so the queue meets it with no events object
    // left.
    gone.reset();
    bool drained = false;
    // This writer stands behind the post; once it has run, the queue has passed the post without
    // harm.
    orphan.performWriterBlock([&] { drained = true; });
    ASSERT_TRUE(waitFor([&] { return drained; }));
    // A further 100 ms, in case the signal were to come late.
    waitFor([] { return false; }, 100);
    EXPECT_FALSE(reached);
}

TEST_F(LocalCacheTest, AReaderRunsAfterTheWritersQueuedBeforeIt)
{
    cache.performWriterBlock([&] { cache.log << QStringLiteral("first"); });
    cache.performWriterBlock([&] { cache.log << QStringLiteral("second"); });
    // No waitFor is needed here: the reader itself brings the two queued writers to completion
    // before it returns.
    const QStringList read = cache.performReaderBlock([&] { return cache.log; });
    EXPECT_EQ(read, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

// The value goes 1, 2, 3. The inner reader sees 1, the state of the unfinished writer; had the
// inner writer run in place, it would see 3 and the final value would be 2.
TEST_F(LocalCacheTest, AReaderInsideAWriterNeverWaitsForIt)
{
    std::optional<int> readInside;
    cache.performWriterBlock([&] {
        cache.value = 1;
        // A writer queued from inside runs after this one, not inside it.
        cache.performWriterBlock([&] { cache.value = 3; });
        readInside = cache.performReaderBlock([&] { return cache.value; });
        cache.value = 2;
    });
    ASSERT_TRUE(waitFor([&] { return readInside.has_value(); }));
    EXPECT_EQ(*readInside, 1);
    // This reader is outside any writer, so it comes after the queued one that sets 3.
    EXPECT_EQ(cache.performReaderBlock([&] { return cache.value; }), 3);
}

// A writer in steps lets the event loop turn between its steps (a timer
// fires), and the writers queued after it wait for its last step; a reader
// meanwhile sees the state so far.
TEST_F(LocalCacheTest, AWriterInStepsLetsTheLoopTurnAndKeepsItsPlace)
{
    int ticks = 0;
    std::optional<QStringList> between;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // A reader between the first steps reads what is there now.
        if (!between && cache.log.size() == 1)
            between = cache.performReaderBlock([&] { return cache.log; });
    });
    // An interval of 0 fires on each turn of the event loop, so ticks grows whenever the loop gets
    // control.
    timer.start(0);
    QList<int> ticksAtStep;
    // The block is one step, called again until it returns true: here on the third call, when the
    // log holds three entries.
    cache.performWriterSteps([&] {
        cache.log << QStringLiteral("step");
        ticksAtStep << ticks;
        return cache.log.size() == 3;
    });
    // Queued before the steps have finished, so it would land between them if the steps gave up
    // their place.
    cache.performWriterBlock([&] { cache.log << QStringLiteral("after"); });
    ASSERT_TRUE(waitFor([&] { return cache.log.size() == 4; }));
    EXPECT_EQ(cache.log, (QStringList{"step", "step", "step", "after"}));
    ASSERT_TRUE(between.has_value());
    // The reader must have seen at least one step, and not the writer that waits behind them.
    EXPECT_FALSE(between->isEmpty());
    EXPECT_FALSE(between->contains(QStringLiteral("after")));
    ASSERT_EQ(ticksAtStep.size(), 3);
    // Equal counts would mean that two steps ran without the loop turning between them.
    EXPECT_GT(ticksAtStep[1], ticksAtStep[0]);
    EXPECT_GT(ticksAtStep[2], ticksAtStep[1]);
}

TEST_F(LocalCacheTest, TwoCachesNeverBlockEachOther)
{
    // Shares the events with the fixture's cache but has a queue of its own.
    CounterCache other(events);
    other.performWriterBlock([&] { other.value = 5; });
    std::optional<int> readOther;
    // A reader of one cache inside a writer of the other: it still runs the other's queued writer
    // first, and so reads 5 and not 0.
    cache.performWriterBlock(
        [&] { readOther = other.performReaderBlock([&] { return other.value; }); });
    ASSERT_TRUE(waitFor([&] { return readOther.has_value(); }));
    EXPECT_EQ(*readOther, 5);
}

TEST_F(LocalCacheTest, AReaderFromAWorkerThreadRunsOnTheGuiThread)
{
    cache.performWriterBlock([&] { cache.value = 11; });
    // Written on the worker thread and polled on this one, hence atomic; -1 stands for no read
    // yet.
    std::atomic<int> read{-1};
    std::atomic<bool> onGuiThread{false};
    QThread* gui = QThread::currentThread();
    std::thread worker([&] {
        read = cache.performReaderBlock([&] {
            onGuiThread = QThread::currentThread() == gui;
            return cache.value;
        });
    });
    // The wait must come before the join: the reader's block runs on this thread, so joining first
    // would leave both threads waiting for each other.
    ASSERT_TRUE(waitFor([&] { return read.load() != -1; }));
    worker.join();
    EXPECT_EQ(read.load(), 11);
    EXPECT_TRUE(onGuiThread.load());
}

// A backend whose work never runs: operations stay pending.
class StalledBackend : public CloudBackend {
public:
    // Keeps the work without running it, so an operation handed to this backend does not finish.
    void submit(std::function<void()> work) override { held.push_back(std::move(work)); }
    Account account() override { return {}; }
    ZoneFetch fetchZones(const QList<CloudRecordZoneID>&) override { return {}; }
    ZoneModify modifyZones(const QList<CloudRecordZone>&, const QList<CloudRecordZoneID>&) override
    {
        return {};
    }
    SubscriptionModify modifySubscriptions(const QList<CloudSubscription>&,
                                           const QStringList&) override
    {
        return {};
    }
    Subscriptions subscriptions() override { return {}; }
    RecordModify modifyRecords(const QList<CloudRecord>&, const QList<CloudRecordID>&,
                               bool) override
    {
        return {};
    }
    ZoneChanges fetchZoneChanges(const CloudRecordZoneID&, const CloudServerChangeToken&) override
    {
        return {};
    }
    std::unique_ptr<CloudChangeWatch> watchChanges() override { return nullptr; }
    QString location() const override { return QStringLiteral("nowhere"); }
    std::vector<std::function<void()>> held;
};

TEST_F(LocalCacheTest, PendingCloudOperationsDoNotHoldTheNotificationBack)
{
    auto backend = std::make_shared<StalledBackend>();
    auto database = std::make_shared<CloudDatabase>(CloudDatabase::Scope::Private, backend);
    // Nothing to save or delete: the operation just has to be pending.
    auto operation =
        std::make_shared<CloudModifyRecordsOperation>(QList<CloudRecord>(), QList<CloudRecordID>());
    operation->setDatabase(database);
    cache.operationQueue().addOperation(operation);
    bool posted = false;
    QObject::connect(&events, &LocalCacheEvents::clipSetsChanged, &observer,
                     [&] { posted = true; });
    cache.postClipSetsChange();
    EXPECT_TRUE(waitFor([&] { return posted; }));
    // Still counted after the signal came, so the notification did not wait for the operation to
    // finish.
    EXPECT_EQ(cache.operationQueue().operationCount(), 1);
    // The work never run holds its backend.
    backend->held.clear();
}

TEST_F(LocalCacheTest, ZoneChangesArriveWithTheirZones)
{
    const CloudRecordZoneID zone(QStringLiteral("z"));
    const auto database = std::make_shared<CloudDatabase>(CloudDatabase::Scope::Private,
                                                          std::make_shared<StalledBackend>());
    std::optional<ZoneCacheChanges> received;
    QObject::connect(&events, &LocalCacheEvents::zoneCacheChanged, &observer,
                     [&](const ZoneCacheChanges& changes) { received = changes; });
    // The second member is the deleted zones and the third the changed ones, as the checks below
    // show.
    cache.postZoneCacheChange(ZoneCacheChanges{database, {}, {zone}});
    ASSERT_TRUE(waitFor([&] { return received.has_value(); }));
    // Compares the pointers: the observer gets the same database object, not an equal one.
    EXPECT_EQ(received->cloudDatabase, database);
    EXPECT_EQ(received->zoneIDsChanged, QList<CloudRecordZoneID>{zone});
    EXPECT_TRUE(received->zoneIDsDeleted.isEmpty());
}

// A finished block may hold the last reference to its cache (a completion
// keeping the cache alive until it has run): the cache goes with it, and the
// queue's turn ends there instead of running on in a queue that is gone.
TEST(LocalCacheLifetimeTest, ABlockThatLetsTheCacheGoEndsTheQueuesTurn)
{
    LocalCacheEvents events;
    auto cache = std::make_shared<CounterCache>(events);
    // Watches the cache without keeping it alive.
    const std::weak_ptr<CounterCache> watch = cache;
    bool firstRan = false;
    bool laterRan = false;
    // The block's own copy, keep, becomes the last reference after the reset below, so the cache
    // is destroyed when the finished block is let go.
    cache->performWriterBlock([keep = cache, &firstRan] { firstRan = true; });
    cache->performWriterBlock([&laterRan] { laterRan = true; });
    cache.reset();
    ASSERT_TRUE(waitFor([&] { return watch.expired(); }));
    // Time for the second block to run, if the queue's turn were to go on after the cache is gone.
    waitFor([] { return false; }, 100);
    EXPECT_TRUE(firstRan);
    // The second writer was still queued when the cache went, and is dropped with it.
    EXPECT_FALSE(laterRan);
}

} // namespace
