// The cloud layer's semantics, run on both backends: the embedded file and a
// throw-away PostgreSQL cluster.

#include "CloudTestWorld.h"

#include "ConsoleCapture.h"
#include "Tools.h"

#include "platform/cloud/CloudContainer.h"
#include "platform/cloud/CloudModifyRecordsOperation.h"
#include "platform/cloud/CloudNotification.h"
#include "platform/cloud/CloudOperationQueue.h"
#include "platform/cloud/CloudService.h"
#include "platform/cloud/sql/CloudChangeTokenCodec.h"
#include "platform/cloud/sql/CloudRecordCodec.h"
#include "platform/cloud/sql/CloudSqlBackend.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

using namespace CloudTestOps;
using RecordModify = CloudBackend::RecordModify;

namespace {

// The zone of both record builders below. open() creates it for each new account, so a test can
// save into it straight away.
const CloudRecordZoneID zone{QStringLiteral("com.corvalstone.coredata.cloudkit")};

// A fresh name per call keeps records apart without any bookkeeping; a name that was never saved
// also serves as a reference to nothing.
QString newName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Builds a record without a change tag, which the server takes as a new one: saving it over an
// existing name is a conflict. The date ends in 123 ms, so a backend that kept whole seconds would
// show up in a comparison.
CloudRecord clipSet(const QString& name, const QString& title)
{
    CloudRecord record(QStringLiteral("Clipset"), CloudRecordID(name, zone));
    record.setValue(QStringLiteral("name"), title);
    record.setValue(QStringLiteral("createdDate"),
                    QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC));
    return record;
}

// Builds a child of the set named by parent. The set must already exist or be saved in the same
// batch, or the save ends in ReferenceViolation; deleting the set later deletes the clip too.
CloudRecord clip(const QString& name, const QString& parent, const QByteArray& data)
{
    CloudRecord record(QStringLiteral("Clip"), CloudRecordID(name, zone));
    record.setValue(QStringLiteral("clipText"), QStringLiteral("text of %1").arg(name));
    // This is -(2^53 + 1), which a double can't hold: a trip through floating point would give
    // back -9007199254740992 and fail the comparison.
    record.setValue(QStringLiteral("hashKey"), qint64(-9007199254740993LL));
    record.setValue(QStringLiteral("isSystemClip"), true);
    record.setValue(QStringLiteral("createdDate"),
                    QDateTime::fromMSecsSinceEpoch(1700000000456, Qt::UTC));
    record.setValue(QStringLiteral("dataDictionaryAsset"), CloudAsset::withBytes(data));
    record.setValue(QStringLiteral("clipset"), CloudReference(CloudRecordID(parent, zone),
                                                              CloudReference::Action::DeleteSelf));
    return record;
}

// Gives each test an account of its own on the backend named by the parameter, so tests can count
// records and compare whole change lists without seeing each other's data.
class CloudBackendTest : public ::testing::TestWithParam<CloudBackendKind> {
protected:
    void SetUp() override { open({}); }

    // Can be called again within a test to start over with other options. It makes a new account
    // each time, so nothing saved under the earlier one is visible afterwards.
    void open(CloudSqlStore::Options options)
    {
        QString error;
        m_account = CloudTestWorld::instance().newAccount(GetParam(), &error);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        m_service = CloudTestWorld::instance().service(m_account, options);
        m_database = m_service->defaultContainer()->privateCloudDatabase();
        ASSERT_EQ(createZone(m_database, zone), std::nullopt);
    }

    // A second client of the same account: its own service and backend.
    std::unique_ptr<CloudService> secondClient(CloudSqlStore::Options options = {})
    {
        return CloudTestWorld::instance().service(m_account, options);
    }

    CloudTestWorld::Account m_account;
    std::unique_ptr<CloudService> m_service;
    // Declared after the service, so it is released before the service is destroyed.
    std::shared_ptr<CloudDatabase> m_database;
};

TEST_P(CloudBackendTest, AccountIsAvailableWithAUserRecord)
{
    auto container = m_service->defaultContainer();
    std::optional<CloudAccountStatus> status;
    container->accountStatus([&](CloudAccountStatus s, const std::optional<CloudError>& error) {
        // Completions come on the GUI thread.
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        EXPECT_EQ(error, std::nullopt);
        status = s;
    });
    std::optional<CloudRecordID> user;
    // Tracks completion apart from the id. If the fetch ends without an id, the wait still
    // finishes and the has_value check reports it, rather than a timeout after 20 seconds.
    bool fetched = false;
    container->fetchUserRecordID(
        [&](const std::optional<CloudRecordID>& id, const std::optional<CloudError>& error) {
            EXPECT_EQ(error, std::nullopt);
            user = id;
            fetched = true;
        });
    ASSERT_TRUE(waitFor([&] { return status && fetched; }, 20000));
    EXPECT_EQ(*status, CloudAccountStatus::Available);
    ASSERT_TRUE(user.has_value());
    EXPECT_TRUE(user->recordName().startsWith(QLatin1Char('_')));
}

// Failure comes on two levels: the operation as a whole reports PartialFailure, and the cause is
// found under the zone's id. The result is still present, only empty, so callers must look at the
// error and not just at whether zones came back.
TEST_P(CloudBackendTest, AMissingZoneIsAPartialFailureWithAnEmptyResult)
{
    const CloudRecordZoneID missing(QStringLiteral("no.such.zone"));
    const Zones fetched = fetchZones(m_database, {missing});
    ASSERT_TRUE(fetched.finished);
    ASSERT_TRUE(fetched.zones.has_value());
    EXPECT_TRUE(fetched.zones->isEmpty());
    ASSERT_TRUE(fetched.error.has_value());
    EXPECT_EQ(fetched.error->code(), int(CloudErrorCode::PartialFailure));
    EXPECT_EQ(fetched.error->partialErrorsByItemID().value(missing).code(),
              int(CloudErrorCode::ZoneNotFound));

    const Zones present = fetchZones(m_database, {zone});
    EXPECT_EQ(present.error, std::nullopt);
    ASSERT_TRUE(present.zones.has_value());
    EXPECT_TRUE(present.zones->contains(zone));
    // Making a zone that exists keeps it, and its records.
    EXPECT_EQ(createZone(m_database, zone), std::nullopt);
}

TEST_P(CloudBackendTest, ARecordComesBackWithEveryFieldAndAPrivateAssetFile)
{
    const QString setName = newName();
    const QString clipName = newName();
    // Large binary content with every byte value: 7 is odd, so i * 7 runs through all 256 values
    // before it repeats (i = 37 gives 259, stored as 3). Zero bytes and bytes above 127 would
    // expose any handling of the data as text.
    QByteArray data(70000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    CloudRecord set = clipSet(setName, QStringLiteral("Wörk ✓"));
    CloudRecord item = clip(clipName, setName, data);
    // The set goes first and the clip second in one request, so the clip's reference is met within
    // the batch and saved.at(1) below is the clip.
    const Modified saved = modifyRecords(m_database, {set, item});
    ASSERT_TRUE(saved.finished);
    // The streamed text is evaluated only when the assertion fails, which is just when error holds
    // a value, so the dereference is sound on success.
    ASSERT_EQ(saved.error, std::nullopt) << qPrintable(saved.error->description());
    ASSERT_EQ(saved.saved.size(), 2);
    EXPECT_FALSE(saved.saved.at(1).recordChangeTag().isEmpty());

    const Changes all = fetchChanges(m_database, zone);
    ASSERT_TRUE(all.finished);
    EXPECT_EQ(all.error, std::nullopt);
    EXPECT_TRUE(all.deleted.isEmpty());
    ASSERT_EQ(all.changed.size(), 2);
    const CloudRecord back = *all.record(clipName);
    EXPECT_EQ(back.recordType(), QStringLiteral("Clip"));
    EXPECT_EQ(back.allKeys(), item.allKeys());
    // The asset is left out of this loop because its content is what matters, not which file holds
    // it; it is compared byte by byte further down.
    for (const QString& key :
         {QStringLiteral("clipText"), QStringLiteral("hashKey"), QStringLiteral("isSystemClip"),
          QStringLiteral("createdDate"), QStringLiteral("clipset")})
        EXPECT_EQ(back.value(key), item.value(key)) << qPrintable(key);
    // The fetched tag must equal the one returned by the save, as a client sends it back with its
    // next change and a different one would be refused as a conflict.
    EXPECT_EQ(back.recordChangeTag(), saved.saved.at(1).recordChangeTag());
    // This copy keeps the asset's file alive for the two stat calls below.
    const CloudAsset asset = *back.value(QStringLiteral("dataDictionaryAsset")).asset();
    EXPECT_EQ(asset.readAll(), data);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(asset.filePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(asset.filePath()).path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(all.record(setName)->value(QStringLiteral("name")).string(),
              QStringLiteral("Wörk ✓"));
}

// Needs care with lifetimes: the file goes only when no copy of the record or its asset is left,
// so a stray copy kept in this test would make the last check fail.
TEST_P(CloudBackendTest, AFetchedAssetFileGoesWithTheLastCopyOfItsRecord)
{
    const QString setName = newName();
    ASSERT_EQ(
        modifyRecords(m_database, {clipSet(setName, "s"), clip(newName(), setName, "bytes")}).error,
        std::nullopt);
    Changes all = fetchChanges(m_database, zone);
    QString path;
    // The asset found here lives only for its turn of the loop, so afterwards just the path string
    // remains and all.changed is the sole holder. std::as_const keeps the loop from detaching the
    // list.
    for (const CloudRecord& record : std::as_const(all.changed))
        if (const auto asset = record.value(QStringLiteral("dataDictionaryAsset")).asset())
            path = asset->filePath();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    all.changed.clear();
    EXPECT_FALSE(QFile::exists(path));
}

// Saves that must fail, each alone and whole: the record is not written.
struct BadSave {
    const char* name;
    // The code expected on the record's own error; the operation's error is PartialFailure in each
    // case.
    CloudErrorCode expected;
    // Prepares what the case needs, which may include saves through the database or a file in the
    // folder, and returns the record whose save must fail. It runs before the test takes its
    // baseline.
    std::function<CloudRecord(const std::shared_ptr<CloudDatabase>&, QTemporaryDir&)> make;
};

// Each case breaks one rule and leaves the rest of the record valid, so the code that comes back
// can be put down to that rule alone. A new case needs only an entry here.
const BadSave badSaves[] = {
    {"stale change tag", CloudErrorCode::ServerRecordChanged,
     [](const auto& database, QTemporaryDir&) {
         CloudRecord record = clipSet(newName(), QStringLiteral("one"));
         // Keeps the tag of the first save. Saving newer moves the server on to a later tag, so
         // stale arrives with one that no longer matches.
         const CloudRecord first = modifyRecords(database, {record}).saved.value(0);
         CloudRecord newer = first;
         newer.setValue(QStringLiteral("name"), QStringLiteral("two"));
         modifyRecords(database, {newer});
         CloudRecord stale = first;
         stale.setValue(QStringLiteral("name"), QStringLiteral("three"));
         return stale;
     }},
    {"new record over an existing one", CloudErrorCode::ServerRecordChanged,
     [](const auto& database, QTemporaryDir&) {
         CloudRecord record = clipSet(newName(), QStringLiteral("one"));
         // The saved copy with its tag is dropped on purpose: record still has none and so claims
         // to be new when it is sent again.
         modifyRecords(database, {record});
         record.setValue(QStringLiteral("name"), QStringLiteral("again"));
         return record;
     }},
    {"change tag of a record the server never had", CloudErrorCode::UnknownItem,
     [](const auto&, QTemporaryDir&) {
         CloudRecord record = clipSet(newName(), QStringLiteral("ghost"));
         // A tag says the record was saved before, but this name never was. There is no server
         // version to conflict with, hence UnknownItem and not ServerRecordChanged.
         record.setServerFields(QStringLiteral("3"), {}, {});
         return record;
     }},
    {"asset file gone", CloudErrorCode::AssetFileNotFound,
     [](const auto&, QTemporaryDir& folder) {
         CloudRecord record = clipSet(newName(), QStringLiteral("asset"));
         record.setValue(QStringLiteral("file"),
                         CloudAsset(folder.filePath(QStringLiteral("removed"))));
         return record;
     }},
    {"oversized asset", CloudErrorCode::LimitExceeded,
     [](const auto&, QTemporaryDir& folder) {
         QFile sparse(folder.filePath(QStringLiteral("huge")));
         sparse.open(QIODevice::WriteOnly);
         // One byte over the limit. Resizing sets the length without writing the content, so the
         // test needn't produce that much data.
         sparse.resize(CloudRecordCodec::maxAssetBytes + 1);
         CloudRecord record = clipSet(newName(), QStringLiteral("huge"));
         record.setValue(QStringLiteral("file"), CloudAsset(sparse.fileName()));
         return record;
     }},
    {"field name of unknown shape", CloudErrorCode::InvalidArguments,
     [](const auto&, QTemporaryDir&) {
         CloudRecord record = clipSet(newName(), QStringLiteral("x"));
         record.setValue(QStringLiteral("bad key;"), QStringLiteral("y"));
         return record;
     }},
    {"record type of unknown shape", CloudErrorCode::InvalidArguments,
     [](const auto&, QTemporaryDir&) {
         return CloudRecord(QStringLiteral("Clip set"), CloudRecordID(newName(), zone));
     }},
    {"reference into another zone", CloudErrorCode::InvalidArguments,
     [](const auto&, QTemporaryDir&) {
         // The action is None, so the reference doesn't need its target the way a delete-self one
         // does; what is refused is the other zone, with InvalidArguments and not
         // ReferenceViolation.
         CloudRecord record = clipSet(newName(), QStringLiteral("x"));
         record.setValue(QStringLiteral("other"),
                         CloudReference(CloudRecordID(newName(), CloudRecordZoneID("elsewhere")),
                                        CloudReference::Action::None));
         return record;
     }},
    {"delete-self reference to nothing", CloudErrorCode::ReferenceViolation,
     [](const auto&, QTemporaryDir&) { return clip(newName(), newName(), "x"); }},
    {"zone that does not exist", CloudErrorCode::ZoneNotFound,
     [](const auto&, QTemporaryDir&) {
         return CloudRecord(QStringLiteral("Clipset"),
                            CloudRecordID(newName(), CloudRecordZoneID("missing.zone")));
     }},
};

// For each case the order matters: make the record, take a token, save, then fetch from that
// token. The last fetch must be empty for the batch to have written nothing.
TEST_P(CloudBackendTest, BadSavesFailTheirItemAndWriteNothing)
{
    for (const BadSave& bad : badSaves) {
        SCOPED_TRACE(bad.name);
        QTemporaryDir folder;
        const CloudRecord record = bad.make(m_database, folder);
        // Taken after make, since some cases save records of their own; an earlier token would
        // list those as changes and fail the test.
        const Changes before = fetchChanges(m_database, zone);
        ConsoleCapture quiet;
        // Beside a good record in one atomic batch: both fail, neither is
        // written.
        const CloudRecord good = clipSet(newName(), QStringLiteral("good"));
        // The good record stands first, so a backend that writes items in turn has to take it back
        // when the second one fails.
        const Modified result = modifyRecords(m_database, {good, record});
        ASSERT_TRUE(result.finished);
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->code(), int(CloudErrorCode::PartialFailure));
        const std::optional<CloudError> own = result.itemError(record.recordID());
        ASSERT_TRUE(own.has_value());
        EXPECT_EQ(own->code(), int(bad.expected)) << qPrintable(own->description());
        // The good record gets BatchRequestFailed in place of a cause of its own, which lets a
        // caller tell the item to mend from those that merely shared its batch.
        EXPECT_EQ(result.itemError(good.recordID())->code(),
                  int(CloudErrorCode::BatchRequestFailed));
        EXPECT_TRUE(result.saved.isEmpty());

        const Changes after = fetchChanges(m_database, zone, before.token);
        // Checked first because a refused fetch also has no changes, and the next check would then
        // prove nothing.
        EXPECT_EQ(after.zoneError, std::nullopt);
        EXPECT_TRUE(after.changed.isEmpty()) << after.changed.size();
        // A conflict also hands over the server's version, so the client can merge without another
        // fetch. Its tag must differ from the one sent, whether that was outdated or empty.
        if (bad.expected == CloudErrorCode::ServerRecordChanged) {
            ASSERT_TRUE(own->serverRecord().has_value());
            EXPECT_EQ(own->serverRecord()->recordID(), record.recordID());
            EXPECT_NE(own->serverRecord()->recordChangeTag(), record.recordChangeTag());
        }
    }
}

TEST_P(CloudBackendTest, ANonAtomicBatchKeepsItsGoodItems)
{
    const CloudRecord good = clipSet(newName(), QStringLiteral("good"));
    const CloudRecord orphan = clip(newName(), newName(), "x");
    // The empty list means no deletions and false turns off atomic. The clip's missing parent then
    // costs only the clip: the set is saved and has no item error, though the operation as a whole
    // still reports one.
    const Modified result = modifyRecords(m_database, {good, orphan}, {}, false);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.itemError(orphan.recordID())->code(), int(CloudErrorCode::ReferenceViolation));
    EXPECT_EQ(result.itemError(good.recordID()), std::nullopt);
    ASSERT_EQ(result.saved.size(), 1);
    EXPECT_TRUE(fetchChanges(m_database, zone).record(good.recordID().recordName()));
}

// Requests written in one transaction keep the results each would have
// alone: a conflict, or a failed atomic request, undoes only its own writes.
TEST_P(CloudBackendTest, RequestsWrittenTogetherKeepTheirOwnResults)
{
    // modifyRecordBatch is called on the backend directly because requests sent through a queue
    // are not sure to meet in one transaction. Both backends of the suite have to be a
    // CloudSqlBackend for this.
    auto backend = std::dynamic_pointer_cast<CloudSqlBackend>(m_service->backend());
    ASSERT_TRUE(backend);
    CloudRecord existing = clipSet(newName(), QStringLiteral("one"));
    const CloudRecord first = modifyRecords(m_database, {existing}).saved.value(0);
    CloudRecord newer = first;
    newer.setValue(QStringLiteral("name"), QStringLiteral("two"));
    ASSERT_EQ(modifyRecords(m_database, {newer}).error, std::nullopt);
    CloudRecord stale = first;
    stale.setValue(QStringLiteral("name"), QStringLiteral("stale"));
    // The baseline comes after "one" and "two" are saved, so the later fetch lists only what the
    // batch wrote.
    const Changes before = fetchChanges(m_database, zone);

    const CloudRecord alone = clipSet(newName(), QStringLiteral("alone"));
    const CloudRecord afterConflict = clipSet(newName(), QStringLiteral("after"));
    const CloudRecord inFailedAtomic = clipSet(newName(), QStringLiteral("atomic"));
    const CloudRecord keptGood = clipSet(newName(), QStringLiteral("kept"));
    const CloudRecord orphan = clip(newName(), newName(), "x");
    ConsoleCapture quiet;
    // Each row is one request: records to save, ids to delete, atomic or not. The failures sit
    // between good requests, so a rollback that reached too far would lose alone, afterConflict or
    // keptGood, and one that fell short would leave inFailedAtomic behind.
    const QList<RecordModify> results = backend->modifyRecordBatch({
        {{alone}, {}, false},
        {{stale}, {}, false},
        {{afterConflict}, {}, true},
        {{inFailedAtomic, stale}, {}, true},
        {{keptGood, orphan}, {}, false},
    });
    ASSERT_EQ(results.size(), 5);

    // Results come in the order of the requests, so each index below is the row of the same
    // position above.
    EXPECT_EQ(results[0].error, std::nullopt);
    EXPECT_TRUE(results[0].itemErrors.isEmpty());
    ASSERT_EQ(results[0].saved.size(), 1);
    EXPECT_EQ(results[0].saved[0].recordID(), alone.recordID());

    ASSERT_TRUE(results[1].itemErrors.contains(stale.recordID()));
    // The server's copy must read "two", the version stored before the batch, and not the refused
    // "stale".
    const CloudError conflict = results[1].itemErrors.value(stale.recordID());
    EXPECT_EQ(conflict.code(), int(CloudErrorCode::ServerRecordChanged));
    ASSERT_TRUE(conflict.serverRecord().has_value());
    EXPECT_EQ(conflict.serverRecord()->value(QStringLiteral("name")).string(),
              QStringLiteral("two"));
    EXPECT_TRUE(results[1].saved.isEmpty());

    EXPECT_TRUE(results[2].itemErrors.isEmpty());
    EXPECT_EQ(results[2].saved.size(), 1);

    EXPECT_EQ(results[3].itemErrors.value(stale.recordID()).code(),
              int(CloudErrorCode::ServerRecordChanged));
    // This record was fine by itself and fell only with its atomic request, unlike keptGood in the
    // last request, which shares its fate with an orphan but isn't atomic.
    EXPECT_EQ(results[3].itemErrors.value(inFailedAtomic.recordID()).code(),
              int(CloudErrorCode::BatchRequestFailed));
    EXPECT_TRUE(results[3].saved.isEmpty());

    EXPECT_EQ(results[4].itemErrors.value(orphan.recordID()).code(),
              int(CloudErrorCode::ReferenceViolation));
    EXPECT_FALSE(results[4].itemErrors.contains(keptGood.recordID()));
    ASSERT_EQ(results[4].saved.size(), 1);

    const Changes after = fetchChanges(m_database, zone, before.token);
    EXPECT_EQ(after.error, std::nullopt);
    QStringList written;
    for (const CloudRecord& record : after.changed)
        written.append(record.recordID().recordName());
    // Names are random and the order of changes isn't part of this check, so both lists are sorted
    // before they are compared. Three names may appear; inFailedAtomic, the stale record and the
    // orphan must not.
    written.sort();
    QStringList expected{alone.recordID().recordName(), afterConflict.recordID().recordName(),
                         keptGood.recordID().recordName()};
    expected.sort();
    EXPECT_EQ(written, expected);
    const Changes all = fetchChanges(m_database, zone);
    ASSERT_TRUE(all.record(first.recordID().recordName()));
    // The stale title was sent in two requests and must have replaced "two" in neither.
    EXPECT_EQ(all.record(first.recordID().recordName())->value(QStringLiteral("name")).string(),
              QStringLiteral("two"));
}

// Saves queued at one moment (written together where they meet) each get
// their own completion; a conflicting one fails alone.
TEST_P(CloudBackendTest, SavesQueuedAtOnceCompleteEachWithItsOwnResult)
{
    CloudRecord existing = clipSet(newName(), QStringLiteral("one"));
    const CloudRecord first = modifyRecords(m_database, {existing}).saved.value(0);
    CloudRecord newer = first;
    newer.setValue(QStringLiteral("name"), QStringLiteral("two"));
    ASSERT_EQ(modifyRecords(m_database, {newer}).error, std::nullopt);
    CloudRecord stale = first;
    stale.setValue(QStringLiteral("name"), QStringLiteral("stale"));

    constexpr int count = 24;
    // An index with good saves on both sides, so the conflict can share a transaction with
    // neighbours before and after it.
    constexpr int conflicting = 11;
    QList<CloudRecord> records;
    for (int i = 0; i < count; ++i)
        records.append(i == conflicting ? stale : clipSet(newName(), QString::number(i)));
    // Given its full size up front because each completion writes to its own index, in whatever
    // order they arrive.
    QList<Modified> results(count);
    CloudOperationQueue queue;
    for (int i = 0; i < count; ++i) {
        auto operation = std::make_shared<CloudModifyRecordsOperation>(
            QList<CloudRecord>{records[i]}, QList<CloudRecordID>{});
        // i is captured by value, as each operation needs its own index, while results is captured
        // by reference and so has to outlive the operations; the wait below sees to it that all of
        // them have finished before the checks.
        operation->modifyRecordsCompletionBlock =
            [&results, i](const QList<CloudRecord>& saved, const QList<CloudRecordID>&,
                          const std::optional<CloudError>& error) {
                results[i].saved = saved;
                results[i].error = error;
                results[i].finished = true;
            };
        operation->setDatabase(m_database);
        queue.addOperation(operation);
    }
    ASSERT_TRUE(waitFor(
        [&] {
            return std::all_of(results.cbegin(), results.cend(),
                               [](const Modified& m) { return m.finished; });
        },
        30000));
    const Changes all = fetchChanges(m_database, zone);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        if (i == conflicting) {
            ASSERT_TRUE(results[i].error.has_value());
            ASSERT_TRUE(results[i].itemError(stale.recordID()).has_value());
            EXPECT_EQ(results[i].itemError(stale.recordID())->code(),
                      int(CloudErrorCode::ServerRecordChanged));
            EXPECT_TRUE(results[i].saved.isEmpty());
            continue;
        }
        EXPECT_EQ(results[i].error, std::nullopt);
        ASSERT_EQ(results[i].saved.size(), 1);
        EXPECT_EQ(results[i].saved[0].recordID(), records[i].recordID());
        // The tag of a record saved for the first time. Another value would mean that the record
        // was written more than once, for instance when a group was tried again after the
        // conflict.
        EXPECT_EQ(results[i].saved[0].recordChangeTag(), QStringLiteral("1"));
        EXPECT_TRUE(all.record(records[i].recordID().recordName()));
    }
    EXPECT_EQ(all.record(first.recordID().recordName())->value(QStringLiteral("name")).string(),
              QStringLiteral("two"));
}

// Follows one set through its life as clients see it: saved, deleted along with its clips, deleted
// again in vain, and made anew under the same name.
TEST_P(CloudBackendTest, ADeletedSetTakesItsClipsAndLeavesTombstones)
{
    const QString work = newName(), home = newName();
    const QString workClips[] = {newName(), newName()};
    // The clip of the set that stays, to show that the deletion follows the reference and doesn't
    // take every clip in the zone.
    const QString homeClip = newName();
    ASSERT_EQ(modifyRecords(m_database, {clipSet(work, "Work"), clipSet(home, "Home"),
                                         clip(workClips[0], work, "a"),
                                         clip(workClips[1], work, "b"), clip(homeClip, home, "c")})
                  .error,
              std::nullopt);
    // Taken after the saves, so the next fetch from it holds the deletion and nothing else.
    const CloudServerChangeToken token = fetchChanges(m_database, zone).token;

    const Modified deleted = modifyRecords(m_database, {}, {CloudRecordID(work, zone)});
    EXPECT_EQ(deleted.error, std::nullopt);
    // Only the id that was asked for is returned. The two clips that went with it are not listed
    // here, so a client learns of them from the deletions in its next fetch.
    EXPECT_EQ(deleted.deleted, QList<CloudRecordID>{CloudRecordID(work, zone)});

    const Changes since = fetchChanges(m_database, zone, token);
    EXPECT_TRUE(since.changed.isEmpty());
    QStringList names;
    for (const CloudRecordID& id : since.deleted)
        names.append(id.recordName());
    names.sort();
    QStringList expected{work, workClips[0], workClips[1]};
    expected.sort();
    EXPECT_EQ(names, expected);

    // Without a token: what is there, and no deletions.
    const Changes all = fetchChanges(m_database, zone);
    EXPECT_TRUE(all.deleted.isEmpty());
    // Home and its one clip.
    EXPECT_EQ(all.changed.size(), 2);

    // Deleting it again: unknown item.
    const Modified again = modifyRecords(m_database, {}, {CloudRecordID(work, zone)});
    EXPECT_EQ(again.itemError(CloudRecordID(work, zone))->code(), int(CloudErrorCode::UnknownItem));

    // Made again after its deletion, it is a change, not a deletion.
    ASSERT_EQ(modifyRecords(m_database, {clipSet(work, "Work again")}).error, std::nullopt);
    const Changes back = fetchChanges(m_database, zone, since.token);
    EXPECT_TRUE(back.deleted.isEmpty());
    EXPECT_TRUE(back.record(work).has_value());
}

// Changes are merged per record: two saves after the token give one entry, "v3" with the newest
// tag, and "v2" is never seen by a client that was away.
TEST_P(CloudBackendTest, AFetchGivesOnlyTheLatestVersionOfEachRecord)
{
    const QString name = newName();
    CloudRecord record = modifyRecords(m_database, {clipSet(name, "v1")}).saved.value(0);
    const CloudServerChangeToken token = fetchChanges(m_database, zone).token;
    for (const char* title : {"v2", "v3"}) {
        record.setValue(QStringLiteral("name"), QString::fromLatin1(title));
        const Modified saved = modifyRecords(m_database, {record});
        ASSERT_EQ(saved.error, std::nullopt);
        // Carries the new tag into the next turn. Without it "v3" would be sent with the tag from
        // before "v2" and be refused as a conflict.
        record = saved.saved.value(0);
    }
    const Changes since = fetchChanges(m_database, zone, token);
    ASSERT_EQ(since.changed.size(), 1);
    EXPECT_EQ(since.changed.at(0).value(QStringLiteral("name")).string(), QStringLiteral("v3"));
    EXPECT_EQ(since.changed.at(0).recordChangeTag(), record.recordChangeTag());
    // Nothing new since the latest token.
    const Changes none = fetchChanges(m_database, zone, since.token);
    EXPECT_TRUE(none.changed.isEmpty());
    // With nothing new the token stays equal, so fetching repeatedly doesn't move a client's
    // position.
    EXPECT_EQ(none.token, since.token);
}

TEST_P(CloudBackendTest, TokensTheZoneCanNotUseExpire)
{
    ASSERT_EQ(modifyRecords(m_database, {clipSet(newName(), "x")}).error, std::nullopt);
    const CloudServerChangeToken good = fetchChanges(m_database, zone).token;
    const CloudRecordZoneID other(QStringLiteral("other.zone"));
    ASSERT_EQ(createZone(m_database, other), std::nullopt);
    const CloudServerChangeToken otherZones = fetchChanges(m_database, other).token;
    // Starts from a valid token and shifts only its sequence, so it decodes well and names the
    // right zone; what is refused is a position the zone hasn't reached.
    auto position = *CloudChangeTokenCodec::decode(good);
    position.sequence += 1000;
    const struct {
        const char* name;
        CloudServerChangeToken token;
    } refused[] = {
        {"forged bytes", CloudServerChangeToken("not a token at all")},
        {"another zone's", otherZones},
        {"from the future", CloudChangeTokenCodec::encode(position)},
    };
    for (const auto& test : refused) {
        SCOPED_TRACE(test.name);
        // Made anew for each token, so the count below covers one refusal: exactly one console
        // line each.
        ConsoleCapture console;
        const Changes changes = fetchChanges(m_database, zone, test.token);
        ASSERT_TRUE(changes.zoneError.has_value());
        EXPECT_EQ(changes.zoneError->code(), int(CloudErrorCode::ChangeTokenExpired));
        // The same code must appear in the operation's error under the zone's id, so a caller that
        // reads only the final error learns of the expiry too.
        EXPECT_EQ(changes.error->partialErrorsByItemID().value(zone).code(),
                  int(CloudErrorCode::ChangeTokenExpired));
        EXPECT_TRUE(changes.changed.isEmpty());
        EXPECT_EQ(console.lines().size(), 1) << qPrintable(console.lines().join('\n'));
    }
    // The refusals must leave the zone and its valid token usable.
    EXPECT_EQ(fetchChanges(m_database, zone, good).zoneError, std::nullopt);
}

TEST_P(CloudBackendTest, DeletionsPastTheRetentionWindowExpireOlderTokens)
{
    // Retention and purge interval of zero make a deletion outdated once the clock moves on and
    // let the very next write purge it. This also replaces the account from SetUp with an empty
    // one.
    open({/*tombstoneRetentionMs*/ 0, /*purgeIntervalMs*/ 0});
    const QString name = newName();
    ASSERT_EQ(modifyRecords(m_database, {clipSet(name, "x")}).error, std::nullopt);
    // Stands before the deletion, so a client holding it still has the record and needs to be told
    // that it is gone.
    const CloudServerChangeToken before = fetchChanges(m_database, zone).token;
    ASSERT_EQ(modifyRecords(m_database, {}, {CloudRecordID(name, zone)}).error, std::nullopt);
    // Lets the clock pass the time of the deletion; within the same millisecond it might not yet
    // count as older than the window.
    QThread::msleep(5);
    // The next write forgets the deletion.
    ASSERT_EQ(modifyRecords(m_database, {clipSet(newName(), "y")}).error, std::nullopt);
    ConsoleCapture console;
    const Changes expired = fetchChanges(m_database, zone, before);
    ASSERT_TRUE(expired.zoneError.has_value());
    // Once the deletion is forgotten, a normal answer would leave it out and the client would keep
    // the dead record for good. Expiry makes it start over instead.
    EXPECT_EQ(expired.zoneError->code(), int(CloudErrorCode::ChangeTokenExpired));
    // Starting over without a token works.
    const Changes all = fetchChanges(m_database, zone);
    EXPECT_EQ(all.zoneError, std::nullopt);
    // Only the record "y", saved after the deletion.
    EXPECT_EQ(all.changed.size(), 1);
}

// Two clients of one account: a save by the first must reach the second as a push and then through
// a fetch, while the first gets no push for it.
TEST_P(CloudBackendTest, ASaveOnOneClientReachesTheOthersFetchAndPush)
{
    auto other = secondClient();
    const PushCounter pushes(*other);
    const PushCounter ownPushes(*m_service);
    // Saved through the first client but effective for the second, so the subscription is shared
    // by the account's clients. NoSubscriptionNoPush shows the same save without it.
    ASSERT_EQ(saveSubscription(m_database, QStringLiteral("Private")), std::nullopt);
    other->registerForRemoteNotifications();
    m_service->registerForRemoteNotifications();
    QThread::msleep(300); // both watches are listening
    QCoreApplication::processEvents();

    // A watch that was still connecting when a save was made misses it (a
    // client fetches at start anyway): on a busy machine, save again until
    // the other client is told of one.
    QString name;
    // At most five saves with up to 4 seconds of waiting each, so 20 seconds in the worst case;
    // the loop ends with the first push. name is left at the last record saved, which the fetch
    // below looks for.
    for (int attempt = 0; attempt < 5 && pushes.count() == 0; ++attempt) {
        name = newName();
        ASSERT_EQ(modifyRecords(m_database, {clipSet(name, "from A")}).error, std::nullopt);
        waitFor([&] { return pushes.count() > 0; }, 4000);
    }
    ASSERT_GT(pushes.count(), 0);
    const auto notification =
        CloudNotification::fromRemoteNotificationDictionary(pushes.received.first());
    ASSERT_TRUE(notification.has_value());
    EXPECT_EQ(notification->notificationType(), CloudNotification::Type::Database);
    EXPECT_EQ(notification->subscriptionID(), QStringLiteral("Private"));
    const auto otherDatabase = other->defaultContainer()->privateCloudDatabase();
    // Reads through the second client's own service and backend, so the record has to come from
    // shared storage and not from anything the first client holds in memory.
    EXPECT_TRUE(fetchChanges(otherDatabase, zone).record(name).has_value());
    // A client is not told of its own changes.
    waitFor([] { return false; }, 500);
    EXPECT_EQ(ownPushes.count(), 0);
}

TEST_P(CloudBackendTest, NoSubscriptionNoPush)
{
    auto other = secondClient();
    const PushCounter pushes(*other);
    other->registerForRemoteNotifications();
    // Gives the watch time to start listening; a save made too early would be missed anyway, and
    // the test would pass for the wrong reason.
    QThread::msleep(300);
    ASSERT_EQ(modifyRecords(m_database, {clipSet(newName(), "x")}).error, std::nullopt);
    // The condition is never true, so this waits the full second and gives an unwanted push time
    // to arrive before the count is checked.
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(pushes.count(), 0);
}

// Runs every TEST_P above once per backend. The names become part of the test names, where
// GoogleTest takes only letters, digits and underscores, and they must differ from each other.
INSTANTIATE_TEST_SUITE_P(Backends, CloudBackendTest,
                         ::testing::Values(CloudBackendKind::Embedded, CloudBackendKind::Postgres),
                         [](const auto& info) { return kindName(info.param).toStdString(); });

} // namespace
