// The sync server stops while machines work: sync says it waits for the
// server (why, and when it tries again), and what was copied meanwhile
// reaches the other machines once the server is back, without anyone doing
// anything.

#include "CloudTestWorld.h"
#include "PostgresCluster.h"
#include "StoreTestFixture.h"
#include "SyncMachine.h"
#include "Tools.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerOutageTest, CopiesMadeWhileTheServerIsDownGoUpOnceItIsBack)
{
    QString error;
    const CloudTestWorld::Account account =
        CloudTestWorld::instance().newAccount(CloudBackendKind::Postgres, &error);
    if (!error.isEmpty())
        GTEST_SKIP() << error.toStdString();
    PostgresCluster* cluster = CloudTestWorld::instance().cluster(&error);
    SyncMachine a(QStringLiteral("A"), account);
    SyncMachine b(QStringLiteral("B"), account);
    a.startSync();
    ASSERT_TRUE(waitFor([&] { return a.settled(); }, 20000));
    b.startSync();
    ASSERT_TRUE(waitFor([&] { return a.settled() && b.settled(); }, 20000));

    QString waiting;
    ASSERT_TRUE(cluster->restart(&error, [&] {
        a.store().addNewClip(QStringLiteral("History"),
                             StoreTestFixture::textDictionary(QStringLiteral("while down")),
                             QStringLiteral("while down"));
        waitFor([&] { return a.sync->state() == CloudSyncCoordinator::State::Waiting; }, 15000);
        waiting = a.sync->stateText();
    })) << error.toStdString();
    EXPECT_TRUE(waiting.contains(QLatin1String("can't be reached"))) << waiting.toStdString();
    EXPECT_TRUE(waiting.contains(QLatin1String("Next try within"))) << waiting.toStdString();

    EXPECT_TRUE(waitFor(
        [&] { return !b.clipWithText(QStringLiteral("while down")).clipText.isEmpty(); }, 20000))
        << b.picture().join(QLatin1String(" | ")).toStdString();
    EXPECT_TRUE(
        waitFor([&] { return a.sync->state() == CloudSyncCoordinator::State::Running; }, 10000))
        << a.sync->stateText().toStdString();
}

} // namespace
