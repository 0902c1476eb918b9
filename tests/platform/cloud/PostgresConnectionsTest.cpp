// The connections one client holds to the sync server, so that a whole team
// fits in one server: one at rest (which also listens), extra ones only
// while work waits and closed again when idle, a server without a free
// connection is a busy server the work waits for, and a change fetch reads
// only what changed (index scans).

#include "CloudTestWorld.h"

#include "PostgresCluster.h"
#include "Tools.h"
#include "tests/fakes/FakeSecretStore.h"

#include "platform/cloud/CloudChangeWatch.h"
#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/CloudModifyRecordsOperation.h"
#include "platform/cloud/CloudOperationQueue.h"
#include "platform/cloud/CloudService.h"
#include "platform/cloud/postgres/PostgresCloudBackend.h"
#include "platform/cloud/postgres/PostgresCloudSession.h"
#include "platform/cloud/postgres/PostgresConnectionPool.h"
#include "platform/cloud/postgres/PostgresConnector.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <thread>

using namespace CloudTestOps;

namespace {

const CloudRecordZoneID zone{QStringLiteral("com.corvalstone.coredata.cloudkit")};

class PostgresConnectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        cluster = CloudTestWorld::instance().cluster(&error);
        ASSERT_TRUE(cluster) << qPrintable(error);
        account = CloudTestWorld::instance().newAccount(CloudBackendKind::Postgres, &error);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    }

    // The connections of the account's role the server has now.
    int connections() const
    {
        QStringList rows;
        QString error;
        cluster->execAsAdmin(
            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = '%1'")
                .arg(account.role),
            &error, &rows);
        return rows.value(0, QStringLiteral("-1")).toInt();
    }

    // A pool of the account's connections, with short pauses for the test.
    std::unique_ptr<PostgresConnectionPool> pool(PostgresConnector& connector)
    {
        PostgresConnectionPool::Settings settings;
        settings.extraAfterMs = 200;
        settings.extraIdleMs = 500;
        settings.extraPauseMs = 60000;
        return std::make_unique<PostgresConnectionPool>(
            [&connector, this](CloudError* error, QString* channel) {
                pg_conn* connection = connector.connect(error);
                *channel = PostgresConnector::channelFor(account.role);
                return connection ? std::make_unique<PostgresCloudSession>(connection) : nullptr;
            },
            QStringLiteral("this-client"), settings);
    }

    PostgresCluster* cluster = nullptr;
    CloudTestWorld::Account account;
};

// At rest a client holds one connection, the one that listens: another
// client's change reaches it through that one.
TEST_F(PostgresConnectionsTest, AtRestOneConnectionWhichAlsoListens)
{
    auto listener = CloudTestWorld::instance().service(account);
    const PushCounter pushes(*listener);
    auto database = listener->defaultContainer()->privateCloudDatabase();
    ASSERT_EQ(createZone(database, zone), std::nullopt);
    ASSERT_EQ(saveSubscription(database, QStringLiteral("Private")), std::nullopt);
    listener->registerForRemoteNotifications();
    // Work of every kind on it.
    for (int i = 0; i < 5; ++i) {
        CloudRecord record(QStringLiteral("Clipset"),
                           CloudRecordID(QStringLiteral("SET-%1").arg(i), zone));
        ASSERT_EQ(modifyRecords(database, {record}).error, std::nullopt);
        ASSERT_TRUE(fetchChanges(database, zone).finished);
    }
    EXPECT_TRUE(waitFor([&] { return connections() == 1; }, 10000)) << connections();

    auto other = CloudTestWorld::instance().service(account);
    CloudRecord record(QStringLiteral("Clipset"), CloudRecordID(QStringLiteral("OTHER"), zone));
    ASSERT_EQ(modifyRecords(other->defaultContainer()->privateCloudDatabase(), {record}).error,
              std::nullopt);
    EXPECT_TRUE(waitFor([&] { return pushes.count() > 0; }, 10000));
    other.reset();
    EXPECT_TRUE(waitFor([&] { return connections() == 1; }, 10000)) << connections();
}

// While the first connection is busy and work waits, an extra one is
// opened, and closed again after a while idle.
TEST_F(PostgresConnectionsTest, AnExtraConnectionOnlyWhileWorkWaits)
{
    PostgresConnector connector(account.configuration.serverAddress,
                                &CloudTestWorld::instance().secrets());
    auto connections = pool(connector);
    CloudError error;
    std::unique_ptr<PostgresCloudSession> busy = connections->take(&error);
    ASSERT_TRUE(busy) << qPrintable(error.message());
    EXPECT_EQ(connections->openConnections(), 1);
    std::unique_ptr<PostgresCloudSession> second;
    std::thread worker([&] { second = connections->take(&error); });
    worker.join();
    ASSERT_TRUE(second) << qPrintable(error.message());
    EXPECT_EQ(connections->openConnections(), 2);
    EXPECT_EQ(this->connections(), 2);
    connections->giveBack(std::move(second));
    connections->giveBack(std::move(busy));
    EXPECT_TRUE(waitFor([&] { return this->connections() == 1; }, 10000)) << this->connections();
    EXPECT_EQ(connections->openConnections(), 1);
}

// A server with no connection to spare: the work waits for the first
// connection instead of failing, and no further one is tried for a while.
TEST_F(PostgresConnectionsTest, ARefusedExtraConnectionMakesTheWorkWait)
{
    QString sqlError;
    ASSERT_TRUE(cluster->execAsAdmin(
        QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT 1").arg(account.role), &sqlError))
        << qPrintable(sqlError);
    PostgresConnector connector(account.configuration.serverAddress,
                                &CloudTestWorld::instance().secrets());
    auto connections = pool(connector);
    CloudError error;
    std::unique_ptr<PostgresCloudSession> busy = connections->take(&error);
    ASSERT_TRUE(busy) << qPrintable(error.message());
    std::unique_ptr<PostgresCloudSession> second;
    CloudError secondError;
    std::thread worker([&] { second = connections->take(&secondError); });
    // Refused meanwhile; the first comes back and serves the work.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    connections->giveBack(std::move(busy));
    worker.join();
    ASSERT_TRUE(second) << qPrintable(secondError.message());
    EXPECT_EQ(connections->openConnections(), 1);
    connections->giveBack(std::move(second));

    // The first connection refused too: a busy server, told as such.
    connections.reset();
    PostgresConnector spare(account.configuration.serverAddress,
                            &CloudTestWorld::instance().secrets());
    pg_conn* holder = spare.connect(&error);
    ASSERT_NE(holder, nullptr);
    CloudError refused;
    EXPECT_EQ(spare.connect(&refused), nullptr);
    EXPECT_EQ(refused.code(), int(CloudErrorCode::ServiceUnavailable))
        << qPrintable(refused.message());
    EXPECT_TRUE(refused.message().contains(QLatin1String("no free connection")));
    PQfinish(holder);
}

// A change fetch from a recent token reads the newest rows of the indexes,
// not the whole zone, however often its statement ran before.
TEST_F(PostgresConnectionsTest, AFetchFromATokenReadsOnlyTheChangesFromTheIndexes)
{
    auto service = CloudTestWorld::instance().service(account);
    auto database = service->defaultContainer()->privateCloudDatabase();
    ASSERT_EQ(createZone(database, zone), std::nullopt);
    QList<CloudRecord> records;
    for (int i = 0; i < 2000; ++i)
        records << CloudRecord(QStringLiteral("Clipset"),
                               CloudRecordID(QStringLiteral("R%1").arg(i), zone));
    ASSERT_EQ(modifyRecords(database, records, {}, false).error, std::nullopt);
    QString error;
    ASSERT_TRUE(
        cluster->execAsAdmin(QStringLiteral("ANALYZE %1.cloud_records").arg(account.role), &error))
        << qPrintable(error);
    // How often the server read the records by their change sequence, as
    // its statistics have it now.
    const auto bySequence = [&] {
        QStringList rows;
        QString failure;
        cluster->execAsAdmin(QStringLiteral("SELECT idx_scan FROM pg_stat_user_indexes WHERE "
                                            "schemaname = '%1' AND indexrelname = "
                                            "'cloud_records_by_seq'")
                                 .arg(account.role),
                             &failure, &rows);
        return rows.value(0).toLongLong();
    };
    // Many fetches from a token, as a team's pushes make them.
    CloudServerChangeToken token = fetchChanges(database, zone).token;
    const qint64 before = bySequence();
    for (int i = 0; i < 10; ++i) {
        CloudRecord record(QStringLiteral("Clipset"),
                           CloudRecordID(QStringLiteral("NEW-%1").arg(i), zone));
        ASSERT_EQ(modifyRecords(database, {record}).error, std::nullopt);
        const Changes changes = fetchChanges(database, zone, token);
        ASSERT_EQ(changes.changed.size(), 1);
        token = changes.token;
    }
    // The client's own fetches read the newest rows of that index, however
    // often each statement ran on its connection before.
    EXPECT_TRUE(waitFor([&] { return bySequence() >= before + 10; }, 20000))
        << bySequence() - before;
    // The fetch's statements as the server plans them for a client.
    QStringList plan;
    // The fetch's statements, and the numbering of a write's rows (whose
    // mark no row has here).
    const std::pair<const char*, int> statements[] = {
        {"SELECT r.name FROM cloud_records r LEFT JOIN cloud_assets a ON a.zone = r.zone AND "
         "a.name = r.name WHERE r.zone = $1 AND r.seq > $2 ORDER BY r.seq, r.name, a.field",
         2005},
        {"SELECT name, type FROM cloud_tombstones WHERE zone = $1 AND seq > $2 ORDER BY seq", 2005},
        {"UPDATE cloud_records SET seq = (SELECT change_seq FROM cloud_zones WHERE zone = $1) "
         "WHERE zone = $1 AND seq = $2",
         -5},
        {"UPDATE cloud_tombstones SET seq = (SELECT change_seq FROM cloud_zones WHERE zone = $1) "
         "WHERE zone = $1 AND seq = $2",
         -5},
    };
    for (const auto& [statement, value] : statements) {
        // Run again and again on one connection, as a client's statements
        // are: past the fifth run the server may plan them once for any
        // value.
        const QString run =
            QStringLiteral("EXECUTE changes_since('%1', %2); ").arg(zone.zoneName()).arg(value);
        QStringList rows;
        ASSERT_TRUE(cluster->execAsAdmin(
            QStringLiteral(
                "SET search_path TO %1; "
                "PREPARE changes_since(text, bigint) AS %2; %3EXPLAIN EXECUTE changes_since('%4', "
                "%5)")
                .arg(account.role, QString::fromLatin1(statement), run.repeated(8), zone.zoneName())
                .arg(value),
            &error, &rows))
            << qPrintable(error);
        plan << rows;
    }
    const QString all = plan.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QLatin1String("Index Scan"))) << all.toStdString();
    // (The zones table holds one row, which any plan may read whole.)
    for (const char* table : {"cloud_records", "cloud_assets", "cloud_tombstones"})
        EXPECT_FALSE(all.contains(QLatin1String("Seq Scan on ") + QLatin1String(table)))
            << all.toStdString();
}

// A write takes its zone's change number last, just before its commit:
// while another writer holds the zone, a save reads and writes its rows and
// then waits only for the number. A fetch meanwhile sees nothing of it; the
// fetch from that fetch's token, once the other writer is done, gets it;
// and no row is left without its number.
TEST_F(PostgresConnectionsTest, AWriteWaitsForTheZoneOnlyForItsChangeNumber)
{
    auto service = CloudTestWorld::instance().service(account);
    auto database = service->defaultContainer()->privateCloudDatabase();
    ASSERT_EQ(createZone(database, zone), std::nullopt);
    const CloudServerChangeToken start = fetchChanges(database, zone).token;

    // Another writer, between its number and its commit.
    pg_conn* holder = PQconnectdb(QStringLiteral("host=127.0.0.1 port=%1 user=postgres dbname=%2")
                                      .arg(cluster->port())
                                      .arg(cluster->database())
                                      .toUtf8()
                                      .constData());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK) << PQerrorMessage(holder);
    const auto run = [holder](const QString& sql) {
        PGresult* result = PQexec(holder, sql.toUtf8().constData());
        const bool ok =
            PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        PQclear(result);
        return ok;
    };
    ASSERT_TRUE(run(QStringLiteral("BEGIN")));
    ASSERT_TRUE(run(QStringLiteral("UPDATE %1.cloud_zones SET change_seq = change_seq + 1 WHERE "
                                   "zone = '%2'")
                        .arg(account.role, zone.zoneName())));

    const CloudRecord record(QStringLiteral("Clipset"),
                             CloudRecordID(QStringLiteral("WAITING"), zone));
    auto operation = std::make_shared<CloudModifyRecordsOperation>(QList<CloudRecord>{record},
                                                                   QList<CloudRecordID>{});
    bool saved = false;
    operation->modifyRecordsCompletionBlock =
        [&saved](const QList<CloudRecord>& records, const QList<CloudRecordID>&,
                 const std::optional<CloudError>& error) { saved = !error && records.size() == 1; };
    operation->setDatabase(database);
    CloudOperationQueue queue;
    queue.addOperation(operation);

    // The save waits for the zone with its record written: its connection
    // holds the record table for writing.
    const auto waitingWithItsRows = [&] {
        QStringList rows;
        QString error;
        cluster->execAsAdmin(
            QStringLiteral("SELECT count(*) FROM pg_stat_activity a JOIN pg_locks l ON l.pid = "
                           "a.pid JOIN pg_class c ON c.oid = l.relation WHERE a.usename = '%1' "
                           "AND a.wait_event_type = 'Lock' AND c.relname = 'cloud_records' AND "
                           "l.mode = 'RowExclusiveLock' AND l.granted")
                .arg(account.role),
            &error, &rows);
        return rows.value(0).toInt() == 1;
    };
    EXPECT_TRUE(waitFor(waitingWithItsRows, 10000));
    const Changes meanwhile = fetchChanges(database, zone, start);
    EXPECT_EQ(meanwhile.error, std::nullopt);
    EXPECT_TRUE(meanwhile.changed.isEmpty());
    EXPECT_FALSE(saved);

    ASSERT_TRUE(run(QStringLiteral("COMMIT")));
    PQfinish(holder);
    ASSERT_TRUE(waitFor([&] { return saved; }, 10000));
    const Changes after = fetchChanges(database, zone, meanwhile.token);
    ASSERT_EQ(after.changed.size(), 1);
    EXPECT_EQ(after.changed.constFirst().recordID(), record.recordID());

    // A deletion too; every row has its number.
    ASSERT_EQ(modifyRecords(database, {}, {record.recordID()}).error, std::nullopt);
    QStringList unnumbered;
    QString error;
    ASSERT_TRUE(cluster->execAsAdmin(
        QStringLiteral("SELECT (SELECT count(*) FROM %1.cloud_records WHERE seq <= 0) + (SELECT "
                       "count(*) FROM %1.cloud_tombstones WHERE seq <= 0)")
            .arg(account.role),
        &error, &unnumbered))
        << qPrintable(error);
    EXPECT_EQ(unnumbered.value(0), QStringLiteral("0"));
    EXPECT_EQ(fetchChanges(database, zone, after.token).deleted.size(), 1);
}

} // namespace
