// Machines that start on an empty account at the same time each make their
// own "History" and "Favorites"; once they see each other's, the sets of one
// name become one. The other machine is played here by writes straight to
// the server, so that the order in which the two meet is the test's.

#include "CloudAccountTest.h"
#include "CloudTestWorld.h"
#include "StoreTestFixture.h"
#include "SyncMachine.h"
#include "Tools.h"

#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudReference.h"
#include "platform/cloud/CloudService.h"
#include "sync/clipset/ClipSetLocalCache.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

const CloudRecordZoneID appZone{QStringLiteral("com.corvalstone.coredata.cloudkit")};
const QString amber = QStringLiteral("amber signal");

QString text(const Picture& picture)
{
    return picture.join(QLatin1String(" | "));
}

class DuplicateSetsTest : public CloudAccountTest {
protected:
    // The server's set record of that name (the first, when there are more).
    std::optional<CloudRecord> serverSet(const QString& name) const
    {
        for (const CloudRecord& record : CloudTestOps::fetchChanges(server(), appZone).changed)
            if (record.recordType() == QLatin1String("Clipset") &&
                record.value(QStringLiteral("name")).string() == name)
                return record;
        return std::nullopt;
    }

    // The record names of the server's sets of that name, joined.
    std::string serverSetNames(const QString& name) const
    {
        QStringList names;
        for (const CloudRecord& record : CloudTestOps::fetchChanges(server(), appZone).changed)
            if (record.recordType() == QLatin1String("Clipset") &&
                record.value(QStringLiteral("name")).string() == name)
                names << record.recordID().recordName();
        return names.join(u' ').toStdString();
    }

    // Machine A alone on the account, "amber signal" copied into its History
    // and on the server.
    void startWithAmber(SyncMachine& a)
    {
        a.startSync();
        a.store().addNewClip(QStringLiteral("History"), StoreTestFixture::textDictionary(amber),
                             amber);
        ASSERT_TRUE(settledWith(a, picture({{"History", {amber}}})))
            << text(a.picture()).toStdString() << " / server "
            << text(serverPicture(server())).toStdString();
    }

    // Another machine's "History" and "Favorites", as it made them when it
    // started, created at the given time.
    static QList<CloudRecord> otherMachinesSets(const QDateTime& created,
                                                const QString& historyName = QString(),
                                                const QString& favoritesName = QString())
    {
        QList<CloudRecord> records;
        for (const auto& [name, recordName] :
             {std::pair{QStringLiteral("History"), historyName},
              std::pair{QStringLiteral("Favorites"), favoritesName}}) {
            const QString id = recordName.isEmpty()
                                   ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                   : recordName;
            CloudRecord record(QStringLiteral("Clipset"), CloudRecordID(id, appZone));
            record.setValue(QStringLiteral("name"), CloudValue(name));
            record.setValue(QStringLiteral("createdDate"), CloudValue(created));
            record.setValue(QStringLiteral("updatedDate"), CloudValue(created));
            records << record;
        }
        return records;
    }

    // A idle, holding what the server holds, which is what is expected.
    bool settledWith(SyncMachine& a, const Picture& expected, int timeoutMs = 20000)
    {
        return waitFor(
            [&] {
                return a.settled() && a.picture() == expected &&
                       serverPicture(server()) == expected;
            },
            timeoutMs);
    }
};

// A sees the other machine's older sets: its own go, and their clips move
// to the older ones, on the server and here.
TEST_P(DuplicateSetsTest, ClipsOfTheSetThatGoesMoveToTheOneThatStays)
{
    SyncMachine a(QStringLiteral("A"), account);
    ASSERT_NO_FATAL_FAILURE(startWithAmber(a));
    const std::optional<CloudRecord> own = serverSet(QStringLiteral("History"));
    ASSERT_TRUE(own.has_value());
    const QDateTime ownCreated = *own->value(QStringLiteral("createdDate")).date();

    const QList<CloudRecord> older = otherMachinesSets(ownCreated.addSecs(-1));
    const auto saved = CloudTestOps::modifyRecords(server(), older);
    ASSERT_FALSE(saved.error.has_value()) << saved.error->description().toStdString();

    const Picture expected = picture({{"History", {amber}}});
    EXPECT_TRUE(settledWith(a, expected)) << text(a.picture()).toStdString() << " / server "
                                          << text(serverPicture(server())).toStdString();
    EXPECT_EQ(serverSetNames(QStringLiteral("History")),
              older.at(0).recordID().recordName().toStdString());
}

// The other machine retired A's sets before it had seen the clip A copied
// into them: the server deleted that clip with its set. A keeps the clip,
// moves it to the set that stays, and sends it again.
TEST_P(DuplicateSetsTest, AClipDeletedOnlyWithItsDuplicateSetIsKept)
{
    SyncMachine a(QStringLiteral("A"), account);
    ASSERT_NO_FATAL_FAILURE(startWithAmber(a));
    QList<CloudRecordID> own;
    QDateTime ownCreated;
    for (const CloudRecord& record : CloudTestOps::fetchChanges(server(), appZone).changed)
        if (record.recordType() == QLatin1String("Clipset")) {
            own << record.recordID();
            ownCreated = *record.value(QStringLiteral("createdDate")).date();
        }
    ASSERT_EQ(own.size(), 2);

    // One change, as the other machine makes it: its sets up, A's gone.
    const QList<CloudRecord> older = otherMachinesSets(ownCreated.addSecs(-10));
    const auto changed = CloudTestOps::modifyRecords(server(), older, own);
    ASSERT_FALSE(changed.error.has_value()) << changed.error->description().toStdString();

    const Picture expected = picture({{"History", {amber}}});
    EXPECT_TRUE(settledWith(a, expected)) << text(a.picture()).toStdString() << " / server "
                                          << text(serverPicture(server())).toStdString();
    EXPECT_EQ(serverSetNames(QStringLiteral("History")),
              older.at(0).recordID().recordName().toStdString());
}

// Sets created at the same moment: the one with the lower record name
// stays, whichever machine decides.
TEST_P(DuplicateSetsTest, SetsOfOneMomentKeepTheLowerRecordName)
{
    const struct {
        const char* name;
        const char* other;
        bool otherStays;
    } cases[] = {
        {"the other's name is lower", "00000000-0000-0000-0000-00000000000%1", true},
        {"the other's name is higher", "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFF%1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        account = CloudTestWorld::instance().newAccount(GetParam(), &error);
        ASSERT_TRUE(error.isEmpty());
        inspector = CloudTestWorld::instance().service(account);
        SyncMachine a(QStringLiteral("A"), account);
        ASSERT_NO_FATAL_FAILURE(startWithAmber(a));
        const std::optional<CloudRecord> own = serverSet(QStringLiteral("History"));
        ASSERT_TRUE(own.has_value());
        const QDateTime ownCreated = *own->value(QStringLiteral("createdDate")).date();

        const QList<CloudRecord> same = otherMachinesSets(
            ownCreated, QString::fromLatin1(c.other).arg(1), QString::fromLatin1(c.other).arg(2));
        const auto saved = CloudTestOps::modifyRecords(server(), same);
        ASSERT_FALSE(saved.error.has_value()) << saved.error->description().toStdString();

        const Picture expected = picture({{"History", {amber}}});
        EXPECT_TRUE(settledWith(a, expected)) << text(a.picture()).toStdString() << " / server "
                                              << text(serverPicture(server())).toStdString();
        const QString stays =
            c.otherStays ? same.at(0).recordID().recordName() : own->recordID().recordName();
        EXPECT_EQ(serverSetNames(QStringLiteral("History")), stays.toStdString());
    }
}

// Two machines started together, each with its own sets on the server
// before either saw the other's; A copies at once. One History and one
// Favorites stay, everywhere, with the copy.
TEST_P(DuplicateSetsTest, MachinesStartedTogetherKeepTheCopy)
{
    SyncMachine a(QStringLiteral("A"), account);
    SyncMachine b(QStringLiteral("B"), account);
    a.startSync();
    b.startSync();
    a.store().addNewClip(QStringLiteral("History"), StoreTestFixture::textDictionary(amber), amber);
    const Picture expected = picture({{"History", {amber}}});
    EXPECT_TRUE(waitFor(
        [&] {
            return a.settled() && b.settled() && a.picture() == expected &&
                   b.picture() == expected && serverPicture(server()) == expected;
        },
        30000))
        << "A " << text(a.picture()).toStdString() << " / B " << text(b.picture()).toStdString()
        << " / server " << text(serverPicture(server())).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, DuplicateSetsTest,
                         ::testing::Values(CloudBackendKind::Embedded, CloudBackendKind::Postgres),
                         [](const auto& info) { return kindName(info.param).toStdString(); });

} // namespace
