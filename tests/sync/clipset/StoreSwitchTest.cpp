// A machine whose sync settings name another store (another folder, server
// or role): its clips stay, go up to the new store, and only a record the
// new store held and deleted takes a clip away.

#include "CloudTestWorld.h"
#include "StoreTestFixture.h"
#include "SyncMachine.h"
#include "Tools.h"

#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudService.h"
#include "store/persistence/StoreConnection.h"
#include "store/persistence/StoreDatabase.h"
#include "sync/clipset/ClipSetLocalCache.h"

#include <gtest/gtest.h>

namespace {

QString text(const Picture& picture)
{
    return picture.join(QLatin1String(" | "));
}

class StoreSwitchTest : public ::testing::TestWithParam<CloudBackendKind> {
protected:
    void SetUp() override
    {
        QString error;
        first = CloudTestWorld::instance().newAccount(GetParam(), &error);
        if (error.isEmpty())
            second = CloudTestWorld::instance().newAccount(GetParam(), &error);
        if (!error.isEmpty())
            GTEST_SKIP() << error.toStdString();
        firstServer = CloudTestWorld::instance().service(first);
        secondServer = CloudTestWorld::instance().service(second);
    }

    static std::shared_ptr<CloudDatabase> database(CloudService& service)
    {
        return service.defaultContainer()->privateCloudDatabase();
    }

    // Waits until the machines are idle and each holds what its store
    // holds; the last pictures seen otherwise.
    static bool settle(std::vector<std::pair<SyncMachine*, CloudService*>> machines, QString* seen)
    {
        return waitFor(
            [&] {
                seen->clear();
                bool ok = true;
                for (auto [machine, server] : machines) {
                    const Picture mine = machine->picture();
                    const Picture there = serverPicture(database(*server));
                    *seen += machine->name() + QStringLiteral(": ") + text(mine) +
                             QStringLiteral(" / store: ") + text(there) + QStringLiteral("; ");
                    ok = ok && machine->settled() && mine == there;
                }
                return ok;
            },
            30000);
    }

    // Copies on the machine: a set "Work" with one clip, two in History.
    static void copyOn(SyncMachine& machine)
    {
        ClipStore& store = machine.store();
        ASSERT_TRUE(store.addClipSet(QStringLiteral("Work")));
        for (const auto& [set, clip] :
             {std::pair{"Work", "w1"}, std::pair{"History", "h1"}, std::pair{"History", "h2"}})
            store.addNewClip(QString::fromLatin1(set),
                             StoreTestFixture::textDictionary(QString::fromLatin1(clip)),
                             QString::fromLatin1(clip));
    }

    // Makes the machine's marks look as they were before stores were told
    // apart (the program must not be running).
    static void forgetMarkOwners(SyncMachine& machine)
    {
        StoreConnection* connection = machine.store().database().persistentContainer();
        ASSERT_NE(connection, nullptr);
        QString error;
        ASSERT_TRUE(connection->execute("UPDATE clips SET sync_store = NULL; "
                                        "UPDATE clipsets SET sync_store = NULL;",
                                        &error))
            << error.toStdString();
    }

    CloudTestWorld::Account first;
    CloudTestWorld::Account second;
    std::unique_ptr<CloudService> firstServer;
    std::unique_ptr<CloudService> secondServer;
};

// The switch takes effect while sync runs: nothing is lost on the machine or
// on the old store, and everything is on the new one, also after a restart;
// a deletion on the old store no longer reaches the machine.
TEST_P(StoreSwitchTest, SwitchingStoresLosesNothingAndUploadsEverything)
{
    SyncMachine a(QStringLiteral("A"), first);
    SyncMachine b(QStringLiteral("B"), first);
    a.startSync();
    ASSERT_TRUE(waitFor([&] { return a.settled(); }, 20000));
    b.startSync();
    ASSERT_NO_FATAL_FAILURE(copyOn(a));
    QString seen;
    ASSERT_TRUE(settle({{&a, firstServer.get()}, {&b, firstServer.get()}}, &seen))
        << seen.toStdString();
    const Picture before = a.picture();
    ASSERT_EQ(text(before), text(picture({{"Work", {"w1"}}, {"History", {"h1", "h2"}}})));

    a.useAccount(second);
    EXPECT_TRUE(settle({{&a, secondServer.get()}, {&b, firstServer.get()}}, &seen))
        << seen.toStdString();
    EXPECT_EQ(text(a.picture()), text(before));
    EXPECT_EQ(text(serverPicture(database(*firstServer))), text(before));

    a.restart();
    EXPECT_TRUE(settle({{&a, secondServer.get()}}, &seen)) << seen.toStdString();
    EXPECT_EQ(text(a.picture()), text(before));
    EXPECT_EQ(text(serverPicture(database(*secondServer))), text(before));

    // The old store's deletion is not the new store's.
    b.store().deleteClip(b.clipWithText(QStringLiteral("h1")).id(), true);
    a.store().addNewClip(QStringLiteral("History"),
                         StoreTestFixture::textDictionary(QStringLiteral("h3")),
                         QStringLiteral("h3"));
    EXPECT_TRUE(settle({{&a, secondServer.get()}, {&b, firstServer.get()}}, &seen))
        << seen.toStdString();
    EXPECT_EQ(text(a.picture()),
              text(picture({{"Work", {"w1"}}, {"History", {"h1", "h2", "h3"}}})));
    EXPECT_EQ(text(b.picture()), text(picture({{"Work", {"w1"}}, {"History", {"h2"}}})));
}

// A deletion on the new store, made by a machine that works with it, still
// reaches a machine that switched to it: the record was that store's.
TEST_P(StoreSwitchTest, TheNewStoresOwnDeletionsStillReachTheMachine)
{
    SyncMachine a(QStringLiteral("A"), first);
    a.startSync();
    ASSERT_NO_FATAL_FAILURE(copyOn(a));
    QString seen;
    ASSERT_TRUE(settle({{&a, firstServer.get()}}, &seen)) << seen.toStdString();
    a.useAccount(second);
    ASSERT_TRUE(settle({{&a, secondServer.get()}}, &seen)) << seen.toStdString();

    SyncMachine c(QStringLiteral("C"), second);
    c.startSync();
    ASSERT_TRUE(settle({{&a, secondServer.get()}, {&c, secondServer.get()}}, &seen))
        << seen.toStdString();
    a.stopSync();
    c.store().deleteClip(c.clipWithText(QStringLiteral("h2")).id(), true);
    ASSERT_TRUE(settle({{&c, secondServer.get()}}, &seen)) << seen.toStdString();
    a.startSync();
    EXPECT_TRUE(settle({{&a, secondServer.get()}, {&c, secondServer.get()}}, &seen))
        << seen.toStdString();
    EXPECT_EQ(text(a.picture()), text(picture({{"Work", {"w1"}}, {"History", {"h1"}}})));
}

// Marks written before stores were told apart: they are the store's when it
// holds one of their records (a record it deleted meanwhile then takes its
// clip away), and another store's when it holds none (nothing goes, all go
// up).
TEST_P(StoreSwitchTest, MarksOfUnknownStoreAreClaimedOnlyByTheirStore)
{
    struct Case {
        const char* name;
        bool sameStore;
        Picture expected;
    };
    const Case cases[] = {
        {"their own store", true, picture({{"Work", {"w1"}}, {"History", {"h2"}}})},
        {"another store", false, picture({{"Work", {"w1"}}, {"History", {"h1", "h2"}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const CloudTestWorld::Account mine =
            CloudTestWorld::instance().newAccount(GetParam(), &error);
        const CloudTestWorld::Account other =
            CloudTestWorld::instance().newAccount(GetParam(), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const std::unique_ptr<CloudService> server = CloudTestWorld::instance().service(mine);
        SyncMachine a(QStringLiteral("A"), mine);
        SyncMachine b(QStringLiteral("B"), mine);
        a.startSync();
        ASSERT_NO_FATAL_FAILURE(copyOn(a));
        QString seen;
        ASSERT_TRUE(settle({{&a, server.get()}}, &seen)) << seen.toStdString();
        b.startSync();
        ASSERT_TRUE(settle({{&a, server.get()}, {&b, server.get()}}, &seen)) << seen.toStdString();
        a.stopSync();
        b.store().deleteClip(b.clipWithText(QStringLiteral("h1")).id(), true);
        ASSERT_TRUE(settle({{&b, server.get()}}, &seen)) << seen.toStdString();

        // The program of before quits; the new one starts on the store the
        // settings name.
        ASSERT_NO_FATAL_FAILURE(forgetMarkOwners(a));
        const std::unique_ptr<CloudService> then =
            CloudTestWorld::instance().service(c.sameStore ? mine : other);
        a.useAccount(c.sameStore ? mine : other);
        a.startSync();
        EXPECT_TRUE(settle({{&a, then.get()}}, &seen)) << seen.toStdString();
        EXPECT_EQ(text(a.picture()), text(c.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreSwitchTest,
                         ::testing::Values(CloudBackendKind::Embedded, CloudBackendKind::Postgres),
                         [](const auto& info) { return kindName(info.param).toStdString(); });

} // namespace
