// What only the PostgreSQL backend has: accounts as roles with schemas of
// their own, passwords from the keyring or ~/.pgpass, schema versions, and a
// push connection that comes back.

#include "CloudTestWorld.h"

#include "ConsoleCapture.h"
#include "PostgresCluster.h"
#include "Tools.h"
#include "tests/fakes/FakeSecretStore.h"

#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudService.h"
#include "platform/cloud/postgres/PostgresCloudBackend.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <libpq-fe.h>

using namespace CloudTestOps;

namespace {

const CloudRecordZoneID zone{QStringLiteral("com.corvalstone.coredata.cloudkit")};

// The defaults are what a caller sees when no answer came in time.
struct AccountAnswer {
    CloudAccountStatus status = CloudAccountStatus::CouldNotDetermine;
    std::optional<CloudError> error;
};

// Turns the callback into a return value by waiting up to 30 seconds. After a timeout the status
// is CouldNotDetermine with no error, which fails a test that wants Available as well as one that
// wants an error.
AccountAnswer askAccount(CloudService& service)
{
    AccountAnswer answer;
    bool done = false;
    service.defaultContainer()->accountStatus(
        [&](CloudAccountStatus status, const std::optional<CloudError>& error) {
            answer = {status, error};
            done = true;
        });
    waitFor([&] { return done; }, 30000);
    return answer;
}

class PostgresBackendTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test's body from running, so the tests can use cluster
    // without checking it.
    void SetUp() override
    {
        QString error;
        cluster = CloudTestWorld::instance().cluster(&error);
        ASSERT_TRUE(cluster) << qPrintable(error);
    }

    // Uses EXPECT because the ASSERT macros return without a value and so don't compile in a
    // function that returns one. The test goes on after a failure here.
    CloudTestWorld::Account newAccount()
    {
        QString error;
        auto account = CloudTestWorld::instance().newAccount(CloudBackendKind::Postgres, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        return account;
    }

    // Borrowed from the one CloudTestWorld instance; the fixture doesn't delete it.
    PostgresCluster* cluster = nullptr;
};

TEST_F(PostgresBackendTest, EachRoleHasASchemaNoOtherRoleCanRead)
{
    const auto ann = newAccount();
    const auto bob = newAccount();
    // Both accounts use the same zone name, so only the schemas can keep their records apart.
    // Ann's record is already saved when Bob's turn comes: with shared tables his fetch would give
    // two.
    for (const auto& account : {ann, bob}) {
        auto service = CloudTestWorld::instance().service(account);
        auto database = service->defaultContainer()->privateCloudDatabase();
        ASSERT_EQ(createZone(database, zone), std::nullopt);
        CloudRecord record(QStringLiteral("Clipset"), CloudRecordID(account.role + "-set", zone));
        record.setValue(QStringLiteral("name"), account.role);
        ASSERT_EQ(modifyRecords(database, {record}).error, std::nullopt);
        // Each sees its own records only.
        const Changes changes = fetchChanges(database, zone);
        ASSERT_EQ(changes.changed.size(), 1);
        EXPECT_EQ(changes.changed.first().value(QStringLiteral("name")).string(), account.role);
    }
    QString error;
    QStringList owners;
    // The role's name is also its schema's name, so each row reads "x=x". The rows are sorted by
    // that text, and the list below expects Ann's role to sort ahead of Bob's.
    ASSERT_TRUE(cluster->execAsAdmin(
        QStringLiteral("SELECT n.nspname || '=' || r.rolname FROM pg_namespace n JOIN pg_roles r "
                       "ON r.oid = n.nspowner WHERE n.nspname IN ('%1', '%2') ORDER BY 1")
            .arg(ann.role, bob.role),
        &error, &owners));
    EXPECT_EQ(owners, (QStringList{ann.role + '=' + ann.role, bob.role + '=' + bob.role}));

    // Bob, connected as himself, may not read Ann's schema.
    const QByteArray conninfo = QStringLiteral("host=127.0.0.1 port=%1 dbname=tessarine user=%2 "
                                               "password=%3")
                                    .arg(cluster->port())
                                    .arg(bob.role, bob.password)
                                    .toUtf8();
    // A bare libpq connection goes past the backend, so the refusal is the server's own and not a
    // filter in the client.
    PGconn* asBob = PQconnectdb(conninfo.constData());
    ASSERT_EQ(PQstatus(asBob), CONNECTION_OK) << PQerrorMessage(asBob);
    for (const char* table : {"cloud_records", "cloud_assets", "cloud_tombstones"}) {
        const QByteArray sql =
            QStringLiteral("SELECT count(*) FROM \"%1\".%2").arg(ann.role, table).toUtf8();
        PGresult* result = PQexec(asBob, sql.constData());
        EXPECT_EQ(PQresultStatus(result), PGRES_FATAL_ERROR) << table;
        // 42501 is PostgreSQL's code for missing privileges. A table that doesn't exist would fail
        // with another code, so a misspelled name can't pass for a refusal.
        EXPECT_STREQ(PQresultErrorField(result, PG_DIAG_SQLSTATE), "42501") << table;
        PQclear(result);
    }
    PQfinish(asBob);
}

TEST_F(PostgresBackendTest, TombstonesOfADeletedSetAreOnTheServer)
{
    const auto account = newAccount();
    auto service = CloudTestWorld::instance().service(account);
    auto database = service->defaultContainer()->privateCloudDatabase();
    ASSERT_EQ(createZone(database, zone), std::nullopt);
    const CloudRecordID set(QStringLiteral("SET"), zone);
    CloudRecord clipSet(QStringLiteral("Clipset"), set);
    QList<CloudRecord> records{clipSet};
    for (const char* name : {"C1", "C2"}) {
        CloudRecord clip(QStringLiteral("Clip"), CloudRecordID(QString::fromLatin1(name), zone));
        // DeleteSelf ties the clip to its set: when the set is deleted, the clip goes with it.
        clip.setValue(QStringLiteral("clipset"),
                      CloudReference(set, CloudReference::Action::DeleteSelf));
        records.append(clip);
    }
    ASSERT_EQ(modifyRecords(database, records).error, std::nullopt);
    // Only the set is named here, yet both clips must leave tombstones too, or other clients would
    // never learn that they are gone.
    ASSERT_EQ(modifyRecords(database, {}, {set}).error, std::nullopt);
    QString error;
    QStringList tombstones;
    ASSERT_TRUE(cluster->execAsAdmin(
        QStringLiteral("SELECT name || ':' || type FROM \"%1\".cloud_tombstones ORDER BY 1")
            .arg(account.role),
        &error, &tombstones));
    // Each tombstone keeps the type of its record beside the name, since the record itself can no
    // longer be asked for it.
    EXPECT_EQ(tombstones, (QStringList{"C1:Clip", "C2:Clip", "SET:Clipset"}));
}

TEST_F(PostgresBackendTest, AnAddressWithAPasswordIsRefusedSayingWhy)
{
    const auto account = newAccount();
    CloudTestWorld::Account withPassword = account;
    // Role and password are the right ones, so a login would succeed; the refusal is for the
    // password's place in the address.
    withPassword.configuration.serverAddress =
        QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/tessarine")
            .arg(account.role, account.password)
            .arg(cluster->port());
    auto service = CloudTestWorld::instance().service(withPassword);
    ConsoleCapture console;
    const AccountAnswer answer = askAccount(*service);
    EXPECT_NE(answer.status, CloudAccountStatus::Available);
    ASSERT_TRUE(answer.error.has_value());
    // Not NotAuthenticated: the address is turned down as an argument, whatever the password is
    // worth.
    EXPECT_EQ(answer.error->code(), int(CloudErrorCode::InvalidArguments));
    EXPECT_TRUE(answer.error->message().contains(QLatin1String("keyring")));
    // The error quotes the user's mistake, so both its text and the console are searched for the
    // password itself.
    EXPECT_FALSE(answer.error->description().contains(account.password));
    for (const QString& line : console.lines())
        EXPECT_FALSE(line.contains(account.password));
}

TEST_F(PostgresBackendTest, ThePasswordComesFromTheKeyringElsePgpass)
{
    const auto account = newAccount();
    FakeSecretStore& keyring = CloudTestWorld::instance().secrets();
    const SecretKey key{QStringLiteral("sync"), QStringLiteral("127.0.0.1:%1").arg(cluster->port()),
                        account.role};

    // The right password in the keyring.
    EXPECT_EQ(askAccount(*CloudTestWorld::instance().service(account)).status,
              CloudAccountStatus::Available);

    // A wrong one: a refused login, and the password is never printed.
    keyring.store(key, QStringLiteral("test"), QStringLiteral("wrong-password-123"));
    {
        ConsoleCapture console;
        // Each step asks through a new service, so no connection opened with an earlier password
        // can answer for it.
        const AccountAnswer answer = askAccount(*CloudTestWorld::instance().service(account));
        EXPECT_NE(answer.status, CloudAccountStatus::Available);
        ASSERT_TRUE(answer.error.has_value());
        EXPECT_EQ(answer.error->code(), int(CloudErrorCode::NotAuthenticated));
        for (const QString& line : console.lines())
            EXPECT_FALSE(line.contains(QLatin1String("wrong-password-123")));
    }

    // None in the keyring: libpq's ~/.pgpass.
    keyring.remove(key);
    QFile pgpass(QDir::homePath() + QStringLiteral("/.pgpass"));
    ASSERT_TRUE(pgpass.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One line in libpq's order: host, port, database, user, password. The first four have to
    // match the connection for the password to be used.
    pgpass.write(QStringLiteral("127.0.0.1:%1:tessarine:%2:%3\n")
                     .arg(cluster->port())
                     .arg(account.role, account.password)
                     .toUtf8());
    // Closed before anyone connects, so that the line is on disk and not still in the file's
    // buffer.
    pgpass.close();
    // libpq ignores a password file that group or others can read, so without this the login would
    // fail.
    pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(askAccount(*CloudTestWorld::instance().service(account)).status,
              CloudAccountStatus::Available);

    // No keyring at all: one line, and ~/.pgpass still serves.
    keyring.setAvailable(false);
    {
        ConsoleCapture console;
        EXPECT_EQ(askAccount(*CloudTestWorld::instance().service(account)).status,
                  CloudAccountStatus::Available);
        // The missing keyring is mentioned once and isn't an error, since the login still
        // succeeds.
        EXPECT_EQ(console.lines().size(), 1);
    }
    // The keyring belongs to the shared test world, so it has to be usable again for the tests
    // that follow.
    keyring.setAvailable(true);
    QFile::remove(pgpass.fileName());
}

TEST_F(PostgresBackendTest, ASchemaOfAnotherVersionIsLeftAlone)
{
    const auto account = newAccount();
    {
        auto service = CloudTestWorld::instance().service(account);
        // Makes the schema and puts one zone in it, which the count at the end looks for.
        ASSERT_EQ(createZone(service->defaultContainer()->privateCloudDatabase(), zone),
                  std::nullopt);
    }
    QString error;
    ASSERT_TRUE(cluster->execAsAdmin(
        QStringLiteral("UPDATE \"%1\".cloud_meta SET value = '99' WHERE key = 'schema_version'")
            .arg(account.role),
        &error));
    ConsoleCapture console;
    auto service = CloudTestWorld::instance().service(account);
    const AccountAnswer answer = askAccount(*service);
    EXPECT_NE(answer.status, CloudAccountStatus::Available);
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_EQ(answer.error->code(), int(CloudErrorCode::IncompatibleVersion));
    QStringList zones;
    ASSERT_TRUE(cluster->execAsAdmin(
        QStringLiteral("SELECT count(*) FROM \"%1\".cloud_zones").arg(account.role), &error,
        &zones));
    // The zone from before is still there, so the refused schema was neither emptied nor built
    // anew.
    EXPECT_EQ(zones, QStringList{QStringLiteral("1")});
}

TEST_F(PostgresBackendTest, AReconnectedPushConnectionCountsAsAPush)
{
    const auto account = newAccount();
    auto service = CloudTestWorld::instance().service(account);
    ASSERT_EQ(saveSubscription(service->defaultContainer()->privateCloudDatabase(),
                               QStringLiteral("Private")),
              std::nullopt);
    // Counts from before the registration, so no push can slip by unseen.
    const PushCounter pushes(*service);
    service->registerForRemoteNotifications();
    QString error;
    QStringList listening;
    ASSERT_TRUE(waitFor(
        [&] {
            // Emptied on each try, so that only the rows of this look are counted.
            listening.clear();
            cluster->execAsAdmin(
                QStringLiteral("SELECT pid FROM pg_stat_activity WHERE usename = '%1'")
                    .arg(account.role),
                &error, &listening);
            // The one connection at rest, which also listens.
            return listening.size() == 1;
        },
        20000));
    ConsoleCapture console;
    // The server ends the connection, so to the client it looks like a network loss and not like
    // its own close.
    ASSERT_TRUE(cluster->execAsAdmin(
        QStringLiteral("SELECT pg_terminate_backend(%1)").arg(listening.first()), &error));
    // Nothing was saved since the loss, so the push comes from the return alone. It is needed
    // because a change made while nobody listened is not announced again.
    EXPECT_TRUE(waitFor([&] { return pushes.count() > 0; }, 20000));
    // One line for the loss, one for the return.
    EXPECT_EQ(console.lines().size(), 2) << qPrintable(console.lines().join('\n'));
}

TEST_F(PostgresBackendTest, ARestartedServerIsUsedAgainWithoutHelp)
{
    const auto account = newAccount();
    auto service = CloudTestWorld::instance().service(account);
    auto database = service->defaultContainer()->privateCloudDatabase();
    // Gives the service a working connection first, so that the restart breaks one in use.
    ASSERT_EQ(createZone(database, zone), std::nullopt);
    QString error;
    ASSERT_TRUE(cluster->restart(&error)) << qPrintable(error);
    ConsoleCapture console;
    CloudRecord record(QStringLiteral("Clipset"), CloudRecordID(QStringLiteral("AFTER"), zone));
    // A single save with no retry in the test: the client has to notice the dead connection and
    // open a new one within this call.
    const Modified saved = modifyRecords(database, {record});
    EXPECT_EQ(saved.error, std::nullopt);
}

} // namespace
