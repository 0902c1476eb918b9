// What the user is told when sync can't use its account: the alert and the
// state line say what is wrong (no usable address, no password, a refused
// password, a server that can't be reached or has no free connection) and
// what to do; a server that may answer later is asked again by itself.

#include "CloudTestWorld.h"
#include "PostgresCluster.h"
#include "SyncMachine.h"
#include "Tools.h"

#include "tests/fakes/FakeSecretStore.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    // Changes the account (or the cluster) so that it can't be used.
    std::function<void(CloudTestWorld::Account&, PostgresCluster&)> spoil;
    // What the alert and the state line say ("%1": the account's role).
    QStringList says;
    CloudSyncCoordinator::State state;
};

class AccountProblemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        account = CloudTestWorld::instance().newAccount(CloudBackendKind::Postgres, &error);
        if (!error.isEmpty())
            GTEST_SKIP() << error.toStdString();
        cluster = CloudTestWorld::instance().cluster(&error);
    }

    CloudTestWorld::Account account;
    PostgresCluster* cluster = nullptr;
};

TEST_F(AccountProblemsTest, TheAlertAndTheStateSayWhatIsWrongAndWhatToDo)
{
    // A port nobody listens on.
    int closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const auto keyOf = [](const CloudTestWorld::Account& a, const PostgresCluster& c) {
        return SecretKey{QStringLiteral("sync"), QStringLiteral("127.0.0.1:%1").arg(c.port()),
                         a.role};
    };
    const Case cases[] = {
        {"an address that holds a password",
         [](CloudTestWorld::Account& a, PostgresCluster&) {
             a.configuration.serverAddress.replace(a.role + QLatin1Char('@'),
                                                   a.role + QStringLiteral(":secret@"));
         },
         {QStringLiteral("holds a password"), QStringLiteral("Correct the sync server's address")},
         CloudSyncCoordinator::State::Unavailable},
        {"no password in the keyring",
         [&keyOf](CloudTestWorld::Account& a, PostgresCluster& c) {
             CloudTestWorld::instance().secrets().remove(keyOf(a, c));
         },
         {QStringLiteral("There is no password of %1"),
          QStringLiteral("Type the password in Preferences, Sync")},
         CloudSyncCoordinator::State::Unavailable},
        {"a refused password",
         [&keyOf](CloudTestWorld::Account& a, PostgresCluster& c) {
             CloudTestWorld::instance().secrets().store(keyOf(a, c), QStringLiteral("test"),
                                                        QStringLiteral("wrong"));
         },
         {QStringLiteral("refused the password of %1"),
          QStringLiteral("Type the password in Preferences, Sync")},
         CloudSyncCoordinator::State::Unavailable},
        {"a server that can't be reached",
         [closedPort](CloudTestWorld::Account& a, PostgresCluster& c) {
             a.configuration.serverAddress.replace(QStringLiteral(":%1/").arg(c.port()),
                                                   QStringLiteral(":%1/").arg(closedPort));
         },
         {QStringLiteral("can't be reached"), QStringLiteral("Sync tries again by itself")},
         CloudSyncCoordinator::State::Waiting},
        {"no free connection",
         [](CloudTestWorld::Account& a, PostgresCluster& c) {
             QString error;
             ASSERT_TRUE(c.execAsAdmin(
                 QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT 0").arg(a.role), &error))
                 << error.toStdString();
         },
         {QStringLiteral("has no free connection"), QStringLiteral("max_connections"),
          QStringLiteral("Sync tries again by itself")},
         CloudSyncCoordinator::State::Waiting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        CloudTestWorld::Account spoilt =
            CloudTestWorld::instance().newAccount(CloudBackendKind::Postgres, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Each case spoils an account of its own.
        c.spoil(spoilt, *cluster);
        SyncMachine a(QStringLiteral("A"), spoilt);
        a.startSync();
        ASSERT_TRUE(waitFor([&] { return !a.services.alerts.requests.isEmpty(); }, 30000));
        const auto alert = a.services.alerts.requests.constFirst();
        EXPECT_EQ(alert.messageText, QStringLiteral("Cloud account is unavailable."));
        EXPECT_FALSE(alert.informativeText.contains(QLatin1String("Cloud Drive")));
        EXPECT_TRUE(waitFor([&] { return a.sync->state() == c.state; }, 10000))
            << a.sync->stateText().toStdString();
        for (QString words : c.says) {
            words.replace(QLatin1String("%1"), spoilt.role);
            EXPECT_TRUE(alert.informativeText.contains(words))
                << alert.informativeText.toStdString() << " lacks " << words.toStdString();
            EXPECT_TRUE(a.sync->stateText().contains(words))
                << a.sync->stateText().toStdString() << " lacks " << words.toStdString();
        }
        EXPECT_FALSE(alert.informativeText.contains(spoilt.password));
        // "History" and "Favorites" are there all the same.
        EXPECT_EQ(a.picture(), picture({}));
    }
}

// A server that is down when sync starts is asked again by itself: once it
// is up, sync runs without the user doing anything, and the user was told
// only once.
TEST_F(AccountProblemsTest, AServerThatComesBackIsUsedWithoutTheUser)
{
    QString error;
    ASSERT_TRUE(cluster->execAsAdmin(
        QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT 0").arg(account.role), &error))
        << error.toStdString();
    SyncMachine a(QStringLiteral("A"), account);
    a.startSync();
    ASSERT_TRUE(waitFor(
        [&] {
            return a.sync->state() == CloudSyncCoordinator::State::Waiting &&
                   !a.services.alerts.requests.isEmpty();
        },
        30000))
        << a.sync->stateText().toStdString();
    ASSERT_TRUE(cluster->execAsAdmin(
        QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT -1").arg(account.role), &error))
        << error.toStdString();
    EXPECT_TRUE(
        waitFor([&] { return a.sync->state() == CloudSyncCoordinator::State::Running; }, 30000))
        << a.sync->stateText().toStdString();
    EXPECT_EQ(a.services.alerts.requests.size(), 1);
}

} // namespace
