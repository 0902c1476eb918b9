// A client killed in the middle of saves leaves the cloud data whole: every
// record there is complete (its asset matches its digest), nothing dangles,
// and the embedded file passes SQLite's integrity check.

#include "CloudTestWorld.h"

#include "PostgresCluster.h"
#include "Tools.h"
#include "tests/fakes/FakeSecretStore.h"

#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudService.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace CloudTestOps;

namespace {

QStringList sqliteCheck(const QString& path, const char* pragma)
{
    sqlite3* db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr);
        // The statement stays null when preparing fails; the loop is then skipped, and finalizing
        // null does nothing.
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            rows.append(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        sqlite3_finalize(statement);
    }
    // Outside the if because SQLite can hand back a handle even when opening failed, and that one
    // needs closing too.
    sqlite3_close(db);
    return rows;
}

class CloudCrashTest : public ::testing::TestWithParam<CloudBackendKind> {};

TEST_P(CloudCrashTest, AKilledClientLeavesTheDataWhole)
{
    QString error;
    const CloudTestWorld::Account account =
        CloudTestWorld::instance().newAccount(GetParam(), &error);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);

    // All rounds use one account, so the second and third probe start on whatever the killed one
    // before them left behind.
    for (int round = 0; round < 3; ++round) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QStringList arguments;
        if (GetParam() == CloudBackendKind::Embedded) {
            arguments = {QStringLiteral("embedded"), account.configuration.localFolder};
        } else {
            arguments = {QStringLiteral("postgres"), account.configuration.serverAddress};
            environment.insert(QStringLiteral("PGPASSWORD"), account.password);
        }
        probe.setProcessEnvironment(environment);
        probe.start(builtProgram(QStringLiteral("cloud_save_probe")), arguments);
        // The probe prints its line once the first save has succeeded, so each round leaves at
        // least one record.
        ASSERT_TRUE(probe.waitForReadyRead(30000)) << qPrintable(probe.readAllStandardError());
        ASSERT_EQ(probe.readLine().trimmed(), QByteArray("ready"));
        // 100 to 399 ms, a new length each round, so that the kill falls at different points of a
        // save.
        QThread::msleep(100 + QRandomGenerator::global()->bounded(300));
        // The probe ends by itself only on an error; killing a process that has already ended
        // would prove nothing.
        ASSERT_EQ(probe.state(), QProcess::Running) << "the probe stopped saving by itself";
        probe.kill();
        probe.waitForFinished();
    }

    auto service = CloudTestWorld::instance().service(account);
    const Changes all = fetchChanges(service->defaultContainer()->privateCloudDatabase(),
                                     CloudRecordZoneID(QStringLiteral("probe.zone")));
    ASSERT_TRUE(all.finished);
    ASSERT_EQ(all.error, std::nullopt);
    // Three rounds leave at least three records from their first saves alone; a fourth shows that
    // saving went on between "ready" and the kill.
    EXPECT_GT(all.changed.size(), 3);
    for (const CloudRecord& record : all.changed) {
        // The probe writes digest and asset in one save, also when it changes an earlier record,
        // so a mix of two saves shows up as a mismatch.
        const QByteArray bytes = record.value(QStringLiteral("data")).asset()->readAll();
        EXPECT_EQ(
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()),
            record.value(QStringLiteral("digest")).string())
            << qPrintable(record.recordID().recordName());
    }

    if (GetParam() == CloudBackendKind::Embedded) {
        const QString file = account.configuration.localFolder + QStringLiteral("/Cloud.sqlite");
        EXPECT_EQ(sqliteCheck(file, "PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
        EXPECT_EQ(sqliteCheck(file, "PRAGMA foreign_key_check"), QStringList());
    } else {
        // The left join keeps assets that have no record, with r.name null; the count of those
        // must be 0.
        QStringList dangling;
        ASSERT_TRUE(CloudTestWorld::instance().cluster(nullptr)->execAsAdmin(
            QStringLiteral(
                "SELECT count(*) FROM \"%1\".cloud_assets a LEFT JOIN \"%1\".cloud_records "
                "r ON r.zone = a.zone AND r.name = a.name WHERE r.name IS NULL")
                .arg(account.role),
            &error, &dangling))
            << qPrintable(error);
        EXPECT_EQ(dangling, QStringList{QStringLiteral("0")});
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, CloudCrashTest,
                         ::testing::Values(CloudBackendKind::Embedded, CloudBackendKind::Postgres),
                         [](const auto& info) { return kindName(info.param).toStdString(); });

} // namespace
