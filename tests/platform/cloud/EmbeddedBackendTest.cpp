// What only the embedded backend has: a private file that another process
// (another home, another bus) shares, and a file of another version left
// alone.

#include "CloudTestWorld.h"

#include "ConsoleCapture.h"
#include "Tools.h"

#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudService.h"
#include "platform/cloud/embedded/EmbeddedCloudBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace CloudTestOps;

namespace {

const CloudRecordZoneID zone{QStringLiteral("com.corvalstone.coredata.cloudkit")};

// The permission bits alone, without the file type. A path that can't be read gives 0, since the
// struct starts zeroed, and 0 matches neither of the modes expected below.
int mode(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return int(info.st_mode & 0777);
}

TEST(EmbeddedBackendTest, TheFolderAndFileAreTheUsersAlone)
{
    QString error;
    const auto account = CloudTestWorld::instance().newAccount(CloudBackendKind::Embedded, &error);
    auto service = CloudTestWorld::instance().service(account);
    // Creating a zone makes the backend write its file, so there is something to look at.
    ASSERT_EQ(createZone(service->defaultContainer()->privateCloudDatabase(), zone), std::nullopt);
    EXPECT_EQ(mode(account.configuration.localFolder), 0700);
    EXPECT_EQ(mode(account.configuration.localFolder + QStringLiteral("/Cloud.sqlite")), 0600);
}

// Machines that start on a new sync folder at the same moment each make the
// file ready (its journal, its tables) together: every one of them gets in.
TEST(EmbeddedBackendTest, MachinesFindingANewFileTogetherAllGetIn)
{
    // 40 new folders with 6 backends each make 240 first openings. A clash at the start depends on
    // timing, so one folder would seldom show it.
    constexpr int folders = 40;
    constexpr int machines = 6;
    // Refusals are gathered over all rounds and reported together, so one clash doesn't hide how
    // often the others happen.
    QStringList refused;
    for (int round = 0; round < folders; ++round) {
        QString error;
        const auto account =
            CloudTestWorld::instance().newAccount(CloudBackendKind::Embedded, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Built before the threads start, so that the threads race in account() and not in the
        // construction.
        std::vector<std::unique_ptr<EmbeddedCloudBackend>> backends;
        for (int i = 0; i < machines; ++i)
            backends.push_back(
                std::make_unique<EmbeddedCloudBackend>(account.configuration.localFolder));
        std::vector<CloudBackend::Account> answers(machines);
        // Holds every thread at the start line: without it the first could be done before the last
        // is created.
        std::atomic<bool> go = false;
        std::vector<std::thread> threads;
        // i is copied because the loop goes on changing it. Each thread writes only its own
        // element of answers, so no lock is needed.
        for (int i = 0; i < machines; ++i)
            threads.emplace_back([&, i] {
                while (!go)
                    std::this_thread::yield();
                answers[size_t(i)] = backends[size_t(i)]->account();
            });
        go = true;
        // The answers may be read, and the backends destroyed, only after every thread has ended.
        for (std::thread& thread : threads)
            thread.join();
        for (const CloudBackend::Account& answer : answers)
            if (answer.status != CloudAccountStatus::Available)
                refused << (answer.error ? answer.error->description() : QStringLiteral("?"));
    }
    EXPECT_TRUE(refused.isEmpty()) << refused.join(u'\n').toStdString();
}

TEST(EmbeddedBackendTest, AFileOfAnotherVersionIsLeftAlone)
{
    QString error;
    const auto account = CloudTestWorld::instance().newAccount(CloudBackendKind::Embedded, &error);
    {
        // The service lives only in this block, so it is gone before the file is changed behind
        // its back.
        auto service = CloudTestWorld::instance().service(account);
        ASSERT_EQ(createZone(service->defaultContainer()->privateCloudDatabase(), zone),
                  std::nullopt);
    }
    const QString file = account.configuration.localFolder + QStringLiteral("/Cloud.sqlite");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    // Only the version mark changes; tables and zone stay as the backend wrote them, so the
    // refusal below can only come from the mark.
    sqlite3_exec(db, "UPDATE cloud_meta SET value = '2' WHERE key = 'schema_version'", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    // Taken after the handle is closed, so the comparison at the end starts from the file with its
    // changed version.
    const QByteArray before = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    auto service = CloudTestWorld::instance().service(account);
    ConsoleCapture console;
    // A new zone would have to be written, so this asks for a change and not just a look at the
    // file.
    const std::optional<CloudError> failed =
        createZone(service->defaultContainer()->privateCloudDatabase(),
                   CloudRecordZoneID(QStringLiteral("another")));
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->code(), int(CloudErrorCode::IncompatibleVersion));
    QFile after(file);
    after.open(QIODevice::ReadOnly);
    // Byte for byte the same: the file was neither brought to another version nor touched by the
    // refused write.
    EXPECT_EQ(after.readAll(), before);
}

TEST(EmbeddedBackendTest, AFileThatIsNotACloudFileFailsOneWay)
{
    QString error;
    const auto account = CloudTestWorld::instance().newAccount(CloudBackendKind::Embedded, &error);
    // Opening a file for writing doesn't create its folder, and no backend has run here yet to do
    // so.
    QDir().mkpath(account.configuration.localFolder);
    QFile junk(account.configuration.localFolder + QStringLiteral("/Cloud.sqlite"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Two pages' worth of 4096 bytes, none of which form the header an SQLite file begins with.
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    auto service = CloudTestWorld::instance().service(account);
    bool done = false;
    std::optional<CloudError> answer;
    // Starts as the one value the test rules out, so the check below passes only if the answer
    // really set another.
    CloudAccountStatus status = CloudAccountStatus::Available;
    service->defaultContainer()->accountStatus(
        [&](CloudAccountStatus s, const std::optional<CloudError>& e) {
            status = s;
            answer = e;
            done = true;
        });
    ASSERT_TRUE(waitFor([&] { return done; }, 20000));
    EXPECT_NE(status, CloudAccountStatus::Available);
    EXPECT_TRUE(answer.has_value());
    QFile still(junk.fileName());
    still.open(QIODevice::ReadOnly);
    // The junk may be somebody's file: it must not be emptied or replaced by a new database.
    EXPECT_EQ(still.readAll(), QByteArray(8192, 'x'));
}

TEST(EmbeddedBackendTest, ARecordThatCanNotBeReadIsSkippedWithOneLine)
{
    QString error;
    const auto account = CloudTestWorld::instance().newAccount(CloudBackendKind::Embedded, &error);
    auto service = CloudTestWorld::instance().service(account);
    auto database = service->defaultContainer()->privateCloudDatabase();
    ASSERT_EQ(createZone(database, zone), std::nullopt);
    ASSERT_EQ(modifyRecords(database, {CloudRecord(QStringLiteral("Clipset"),
                                                   CloudRecordID(QStringLiteral("GOOD"), zone)),
                                       CloudRecord(QStringLiteral("Clipset"),
                                                   CloudRecordID(QStringLiteral("BAD"), zone))})
                  .error,
              std::nullopt);
    // A field of a type no version of Tessarine writes.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(account.configuration.localFolder +
                                             QStringLiteral("/Cloud.sqlite"))
                               .constData(),
                           &db),
              SQLITE_OK);
    // Only the fields of BAD are replaced. Its row and its place among the changes stay, so the
    // fetch still comes across it.
    sqlite3_exec(db, "UPDATE cloud_records SET fields = x'a1636b657982096163' WHERE name = 'BAD'",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Starts after the saves, so the count below covers what the fetch prints and nothing earlier.
    ConsoleCapture console;
    const Changes all = fetchChanges(database, zone);
    // One bad record must not fail the whole fetch, or a client could never get past it to the
    // good ones.
    EXPECT_EQ(all.error, std::nullopt);
    ASSERT_EQ(all.changed.size(), 1);
    EXPECT_EQ(all.changed.first().recordID().recordName(), QStringLiteral("GOOD"));
    // One line for one skipped record, and it names the record so that a user can find it.
    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(console.lines().first().contains(QLatin1String("BAD")));
}

TEST(EmbeddedBackendTest, AnotherProcessWritingTheFileIsAPush)
{
    QString error;
    const auto account = CloudTestWorld::instance().newAccount(CloudBackendKind::Embedded, &error);
    auto service = CloudTestWorld::instance().service(account);
    ASSERT_EQ(saveSubscription(service->defaultContainer()->privateCloudDatabase(),
                               QStringLiteral("Private")),
              std::nullopt);
    const PushCounter pushes(*service);
    service->registerForRemoteNotifications();
    // The condition is never true, so this always spends the full 300 ms, giving the registration
    // time to settle before the writer starts.
    waitFor([] { return false; }, 300);

    // Its own process, its own home, no bus: only the file is shared.
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QDir::tempPath());
    // Without the session bus address the writer has no bus to announce its saves on, so the push
    // has to come from the change in the file.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    writer.setProcessEnvironment(environment);
    writer.start(builtProgram(QStringLiteral("cloud_save_probe")),
                 {QStringLiteral("embedded"), account.configuration.localFolder});
    // A plain expectation, so that a failure still goes on to the kill below: the probe never
    // stops saving by itself.
    EXPECT_TRUE(waitFor([&] { return pushes.count() > 0; }, 15000));
    writer.kill();
    writer.waitForFinished();
}

} // namespace
