#include "FakeStoreSync.h"
#include "StoreTestFixture.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "store/controller/DuplicateClipSets.h"
#include "store/controller/OfflineDeletionQueues.h"
#include "store/persistence/ClipRows.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The store's side of sync: records of other machines applied, and the
// push of what this machine has not sent.
class RemoteRecordsTest : public StoreTestFixture {
protected:
    void SetUp() override
    {
        StoreTestFixture::SetUp();
        openStore();
    }

    RemoteClipSet remoteSet(const QString& recordName, const QString& name, qint64 createdMs)
    {
        return RemoteClipSet{recordName, name, QDateTime::fromMSecsSinceEpoch(createdMs, Qt::UTC),
                             QDateTime::fromMSecsSinceEpoch(createdMs + 1, Qt::UTC)};
    }

    RemoteClip remoteClip(const QString& recordName, const QString& text,
                          const QDateTime& updated = QDateTime::currentDateTimeUtc())
    {
        RemoteClip clip;
        clip.recordName = recordName;
        clip.hashKey = qHash(text);
        clip.osType = 0;
        clip.clipText = text;
        clip.createdDate = updated;
        clip.updatedDate = updated;
        return clip;
    }

    // "History" takes the record name `name`, as when its record arrives.
    void nameHistory(const QString& name)
    {
        RemoteClipSet record = remoteSet(name, QStringLiteral("History"), 0);
        record.createdDate = setNamed(QStringLiteral("History")).createdDate;
        store->addOrUpdateClipSet(record);
    }

    // The texts of the clips of every set that carry the system-clip mark,
    // sorted, joined by spaces.
    std::string markedTexts()
    {
        QStringList texts;
        for (const ClipSet& set : store->fetchAllClipSets())
            for (const Clip& clip : clipsOf(set.name))
                if (clip.isSystemClip)
                    texts << clip.clipText;
        texts.sort();
        return texts.join(u' ').toStdString();
    }
};

TEST_F(RemoteRecordsTest, ASetFoundByItsDateWithoutARecordNameTakesTheRecords)
{
    ClipSet history = setNamed(QStringLiteral("History"));
    ASSERT_TRUE(history.recordName.isEmpty());
    RemoteClipSet record = remoteSet(QStringLiteral("REC-H"), QStringLiteral("History"), 0);
    record.createdDate = history.createdDate;
    record.updatedDate = QDateTime::currentDateTimeUtc().addDays(1);
    store->addOrUpdateClipSet(record);
    history = setNamed(QStringLiteral("History"));
    EXPECT_EQ(history.recordName, QStringLiteral("REC-H"));
    EXPECT_TRUE(history.syncStatus);
    EXPECT_EQ(store->fetchAllClipSets().size(), 2u);
}

TEST_F(RemoteRecordsTest, ClipsAreMatchedByRecordNameAcrossSetsAndNeverOrphanDeleted)
{
    store->addOrUpdateClipSet(remoteSet(QStringLiteral("S1"), QStringLiteral("One"), 1000));
    store->addOrUpdateClipSet(remoteSet(QStringLiteral("S2"), QStringLiteral("Two"), 2000));
    ASSERT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C1"), QStringLiteral("x")),
                                       QStringLiteral("S1")));
    // Moved elsewhere: the same row follows, no second clip.
    ASSERT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C1"), QStringLiteral("x")),
                                       QStringLiteral("S2")));
    EXPECT_TRUE(textsOf(QStringLiteral("One")).isEmpty());
    EXPECT_EQ(textsOf(QStringLiteral("Two")), QStringList{QStringLiteral("x")});
    // A parent this store doesn't know: the record waits, nothing is removed.
    store->addNewClip(QStringLiteral("History"), textDictionary(QStringLiteral("x")),
                      QStringLiteral("x"));
    EXPECT_FALSE(store->addOrUpdateClip(remoteClip(QStringLiteral("C9"), QStringLiteral("x")),
                                        QStringLiteral("NO-SUCH-SET")));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("x")});
    EXPECT_EQ(textsOf(QStringLiteral("Two")), QStringList{QStringLiteral("x")});
}

TEST_F(RemoteRecordsTest, AnUnsentLocalEditNewerThanTheRecordIsKept)
{
    store->addOrUpdateClipSet(remoteSet(QStringLiteral("S1"), QStringLiteral("One"), 1000));
    const QDateTime old = QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC);
    ASSERT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C1"), QStringLiteral("a"), old),
                                       QStringLiteral("S1")));
    runSql(QStringLiteral("UPDATE clips SET clip_text = 'local', sync_status = 0, updated_date = "
                          "1900000000000 WHERE record_name = 'C1'"));
    ASSERT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C1"), QStringLiteral("b"), old),
                                       QStringLiteral("S1")));
    EXPECT_EQ(textsOf(QStringLiteral("One")), QStringList{QStringLiteral("local")});
}

TEST_F(RemoteRecordsTest, DeletionsActOnTheRecordsOwnRowAndASetTakesItsClips)
{
    store->addOrUpdateClipSet(remoteSet(QStringLiteral("S1"), QStringLiteral("One"), 1000));
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(7000, Qt::UTC);
    ASSERT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C1"), QStringLiteral("a"), when),
                                       QStringLiteral("S1")));
    ASSERT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C2"), QStringLiteral("b"), when),
                                       QStringLiteral("S1")));
    // Two clips of one date: the one named goes.
    store->deleteClipWithCreatedDate(when, QStringLiteral("C2"));
    EXPECT_EQ(textsOf(QStringLiteral("One")), QStringList{QStringLiteral("a")});
    store->deleteClipSetWithCreatedDate(QDateTime(), QStringLiteral("S1"));
    EXPECT_FALSE(setNamed(QStringLiteral("One")).isStored());
    EXPECT_EQ(store->clipsCount(), 0);
}

// Records applied in one batch read the sets once, yet each sees what the
// batch's earlier records did to them: a set added, renamed or deleted.
// The same records give the same store with or without a batch.
TEST_F(RemoteRecordsTest, RecordsOfABatchSeeTheSetsItsEarlierRecordsChanged)
{
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "in a batch" : "one by one");
        store->removeAllData();
        std::optional<ClipStore::RemoteBatch> batch;
        if (batched)
            batch.emplace(*store);
        // Its set not there yet: the clip waits.
        EXPECT_FALSE(store->addOrUpdateClip(remoteClip(QStringLiteral("C1"), QStringLiteral("a")),
                                            QStringLiteral("S1")));
        store->addOrUpdateClipSet(remoteSet(QStringLiteral("S1"), QStringLiteral("One"), 1000));
        EXPECT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C1"), QStringLiteral("a")),
                                           QStringLiteral("S1")));
        store->addOrUpdateClipSet(remoteSet(QStringLiteral("S1"), QStringLiteral("Uno"), 1000));
        EXPECT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C2"), QStringLiteral("b")),
                                           QStringLiteral("S1")));
        store->addOrUpdateClipSet(remoteSet(QStringLiteral("S2"), QStringLiteral("Two"), 2000));
        store->deleteClipSetWithCreatedDate(QDateTime(), QStringLiteral("S1"));
        EXPECT_FALSE(store->addOrUpdateClip(remoteClip(QStringLiteral("C3"), QStringLiteral("c")),
                                            QStringLiteral("S1")));
        EXPECT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C3"), QStringLiteral("c")),
                                           QStringLiteral("S2")));
        batch.reset();
        EXPECT_FALSE(setNamed(QStringLiteral("One")).isStored());
        EXPECT_FALSE(setNamed(QStringLiteral("Uno")).isStored());
        EXPECT_EQ(textsOf(QStringLiteral("Two")), QStringList{QStringLiteral("c")});
        EXPECT_EQ(store->clipsCount(), 1);
    }
}

TEST_F(RemoteRecordsTest, SyncedRowsGoneFromTheServerAreRemovedOthersStay)
{
    store->addOrUpdateClipSet(remoteSet(QStringLiteral("S1"), QStringLiteral("One"), 1000));
    ASSERT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C1"), QStringLiteral("gone")),
                                       QStringLiteral("S1")));
    ASSERT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C2"), QStringLiteral("kept")),
                                       QStringLiteral("S1")));
    store->addNewClip(QStringLiteral("History"), textDictionary(QStringLiteral("unsent")),
                      QStringLiteral("unsent"));
    store->removeSyncedRowsWithout({QStringLiteral("S1")}, {QStringLiteral("C2")});
    EXPECT_EQ(textsOf(QStringLiteral("One")), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("unsent")});
}

TEST_F(RemoteRecordsTest, ThePushMergesSameNameSetsThenSendsSetsBeforeClips)
{
    // Another "History" arrived from elsewhere, older than this one.
    store->addNewClip(QStringLiteral("History"), textDictionary(QStringLiteral("mine")),
                      QStringLiteral("mine"));
    store->addOrUpdateClipSet(remoteSet(QStringLiteral("OLD-H"), QStringLiteral("History"), 10));
    addOfflineDeletedClip(*settings, QStringLiteral("GONE"));
    goOnline();
    store->syncDataFromAppToServer();
    const std::vector<ClipSet> sets = store->fetchAllClipSets();
    ASSERT_EQ(std::count_if(sets.begin(), sets.end(),
                            [](const ClipSet& s) { return s.name == QLatin1String("History"); }),
              1);
    EXPECT_EQ(setNamed(QStringLiteral("History")).recordName, QStringLiteral("OLD-H"));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("mine")});
    const QStringList calls = sync->cache.calls;
    const auto first = [&](const QString& prefix) {
        for (int i = 0; i < calls.size(); ++i)
            if (calls[i].startsWith(prefix))
                return i;
        return -1;
    };
    ASSERT_GE(first(QStringLiteral("saveClipset")), 0) << calls.join(',').toStdString();
    ASSERT_GE(first(QStringLiteral("saveClip ")), 0) << calls.join(',').toStdString();
    EXPECT_LT(first(QStringLiteral("saveClipset")), first(QStringLiteral("saveClip ")));
    EXPECT_TRUE(calls.contains(QStringLiteral("deleteQueuedRecord GONE")));
    // Sync off: nothing more is handed over.
    sync->cache.calls.clear();
    goOffline();
    store->syncDataFromAppToServer();
    EXPECT_TRUE(sync->cache.calls.isEmpty());
}

// Marks belong to the store they were made with: a row synced with store A
// is never removed for being absent from store B, and loses its mark (so it
// goes up) when sync turns to B; B's own rows are removed as before.
TEST_F(RemoteRecordsTest, OnlyTheStoreARowWasSyncedWithMayRemoveIt)
{
    store->useSyncStore(QStringLiteral("_A"));
    store->addOrUpdateClipSet(remoteSet(QStringLiteral("S1"), QStringLiteral("One"), 1000));
    ASSERT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C1"), QStringLiteral("from A")),
                                       QStringLiteral("S1")));
    store->useSyncStore(QStringLiteral("_B"));
    // Nothing of A is on B: nothing goes.
    store->removeSyncedRowsWithout({}, {});
    EXPECT_EQ(textsOf(QStringLiteral("One")), QStringList{QStringLiteral("from A")});
    const ClipSet one = setNamed(QStringLiteral("One"));
    EXPECT_FALSE(one.syncStatus);
    EXPECT_TRUE(one.recordName.isEmpty());
    const Clip clip = store->cliplist(one).front();
    EXPECT_FALSE(clip.syncStatus);
    EXPECT_TRUE(clip.recordName.isEmpty());

    // B's records are B's: the set and its clip synced there, then deleted
    // there, go.
    store->setClipSetSyncState(one.id(), true, QStringLiteral("S1-B"));
    store->setClipSyncState(clip.id(), true, QStringLiteral("C1-B"));
    store->removeSyncedRowsWithout({QStringLiteral("S1-B")}, {});
    EXPECT_TRUE(textsOf(QStringLiteral("One")).isEmpty());
    store->removeSyncedRowsWithout({}, {});
    EXPECT_FALSE(setNamed(QStringLiteral("One")).isStored());
}

// Marks of before stores were told apart (schema 1) are claimed by the
// store that holds one of their records, and dropped by one that holds
// none.
TEST_F(RemoteRecordsTest, MarksOfNoStoreAreClaimedOrDroppedByTheFirstWholeFetch)
{
    struct Case {
        const char* name;
        QSet<QString> clipSetsHeld;
        QSet<QString> clipsHeld;
        bool claimed;
        // The clips left once the store's deletions are applied.
        QStringList left;
    };
    const Case cases[] = {
        {"a clip record held",
         {QStringLiteral("S1")},
         {QStringLiteral("C1")},
         true,
         {QStringLiteral("c1")}},
        {"a set record held", {QStringLiteral("S1")}, {}, true, {}},
        {"nothing held",
         {QStringLiteral("OTHER")},
         {QStringLiteral("OTHER")},
         false,
         {QStringLiteral("c1"), QStringLiteral("c2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->useSyncStore(QString());
        store->addOrUpdateClipSet(remoteSet(QStringLiteral("S1"), QStringLiteral("One"), 1000));
        ASSERT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C1"), QStringLiteral("c1")),
                                           QStringLiteral("S1")));
        ASSERT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C2"), QStringLiteral("c2")),
                                           QStringLiteral("S1")));
        store->useSyncStore(QStringLiteral("_A"));
        // Not claimed yet: the first store seen does not take them unread.
        store->removeSyncedRowsWithout({}, {});
        EXPECT_EQ(textsOf(QStringLiteral("One")).size(), 2);

        store->claimUnownedSyncMarks(c.clipSetsHeld, c.clipsHeld);
        EXPECT_EQ(setNamed(QStringLiteral("One")).syncStatus, c.claimed);
        store->removeSyncedRowsWithout(c.clipSetsHeld, c.clipsHeld);
        QStringList left = textsOf(QStringLiteral("One"));
        left.sort();
        EXPECT_EQ(left, c.left);
        store->deleteClipSet(QStringLiteral("One"));
    }
}

// Of sets of one name, every machine keeps the same one: a set with a record
// before one without, then the older, then the lower record name.
TEST(DuplicateClipSetsTest, EveryMachineKeepsTheSameSet)
{
    const auto set = [](const char* recordName, qint64 createdMs, qint64 id) {
        ClipSet clipSet;
        clipSet.name = QStringLiteral("History");
        clipSet.recordName = QString::fromLatin1(recordName);
        clipSet.createdDate = QDateTime::fromMSecsSinceEpoch(createdMs, Qt::UTC);
        ClipRows::setIdentity(clipSet, id);
        return clipSet;
    };
    const struct {
        const char* name;
        ClipSet stays;
        ClipSet goes;
    } cases[] = {
        {"a record before none, however old", set("B", 2000, 2), set("", 1000, 1)},
        {"the older", set("B", 1000, 2), set("A", 2000, 1)},
        {"of one moment, the lower record name", set("A", 1000, 2), set("B", 1000, 1)},
        {"both without a record, the older", set("", 1000, 2), set("", 2000, 1)},
        {"both without a record, of one moment, the first row", set("", 1000, 1), set("", 1000, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(staysBeforeDuplicate(c.stays, c.goes));
        EXPECT_FALSE(staysBeforeDuplicate(c.goes, c.stays));
    }
}

// A set record deleted on the server while another set of its name stays
// was merged into that one elsewhere: its clips, and the clip records the
// server deleted with it, stay here and go up again; the push then merges
// the set into the one that stays. A set deleted with no other of its name
// is an ordinary deletion.
TEST_F(RemoteRecordsTest, ADuplicateSetDeletedElsewhereKeepsItsClips)
{
    const struct {
        const char* name;
        bool otherHere;
        bool otherArriving;
        bool retired;
    } cases[] = {
        {"another History here", true, false, true},
        {"another History arriving", false, true, true},
        {"no other History", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair of default sets.
        runSql(QStringLiteral("DELETE FROM clips; DELETE FROM clipsets"));
        reopen();
        ClipSet mine = setNamed(QStringLiteral("History"));
        store->setClipSetSyncState(mine.id(), true, QStringLiteral("MINE-H"));
        ASSERT_TRUE(
            store->addOrUpdateClip(remoteClip(QStringLiteral("AMBER"), QStringLiteral("amber")),
                                   QStringLiteral("MINE-H")));
        if (c.otherHere)
            store->addOrUpdateClipSet(
                remoteSet(QStringLiteral("OTHER-H"), QStringLiteral("History"), 10));
        const QSet<QString> arriving =
            c.otherArriving ? QSet<QString>{QStringLiteral("History")} : QSet<QString>{};

        const QString retired =
            store->retireDuplicateClipSet(QStringLiteral("MINE-H"), QString(), arriving);
        EXPECT_EQ(retired, c.retired ? QStringLiteral("History") : QString());
        const bool kept = store->keepClipOfRetiredDuplicate(
            QStringLiteral("AMBER"), c.retired ? QSet<QString>{retired} : QSet<QString>{});
        EXPECT_EQ(kept, c.retired);
        // A clip of a set of another name is not kept for it.
        EXPECT_FALSE(store->keepClipOfRetiredDuplicate(QStringLiteral("AMBER"),
                                                       {QStringLiteral("Favorites")}));
        Clip amber;
        for (const Clip& clip : store->fetchAllClips())
            if (clip.clipText == QLatin1String("amber"))
                amber = clip;
        ASSERT_TRUE(amber.isStored());
        EXPECT_EQ(amber.syncStatus, !c.retired);
        EXPECT_EQ(amber.recordName, QStringLiteral("AMBER"));
        bool mineRecorded = false;
        for (const ClipSet& set : store->fetchAllClipSets())
            mineRecorded = mineRecorded || set.recordName == QLatin1String("MINE-H");
        EXPECT_EQ(mineRecorded, !c.retired);
        if (!c.otherHere)
            continue;
        // The push merges the kept clip into the set that stays.
        goOnline();
        store->syncDataFromAppToServer();
        goOffline();
        const std::vector<ClipSet> sets = store->fetchAllClipSets();
        EXPECT_EQ(
            std::count_if(sets.begin(), sets.end(),
                          [](const ClipSet& s) { return s.name == QLatin1String("History"); }),
            1);
        EXPECT_EQ(setNamed(QStringLiteral("History")).recordName, QStringLiteral("OTHER-H"));
        EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("amber")});
    }
}

// A duplicate merged away here: its record's deletion, when it comes back
// from the server, is known as such, and so are the records of the clips
// that went with it; the merged set's record is queued for deletion.
TEST_F(RemoteRecordsTest, ASetMergedAwayHereIsKnownWhenItsDeletionComesBack)
{
    ClipSet mine = setNamed(QStringLiteral("History"));
    store->setClipSetSyncState(mine.id(), true, QStringLiteral("MINE-H"));
    ASSERT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("AMBER"), QStringLiteral("amber")),
                                       QStringLiteral("MINE-H")));
    // Older: it stays.
    store->addOrUpdateClipSet(remoteSet(QStringLiteral("OTHER-H"), QStringLiteral("History"), 10));
    goOnline();
    store->syncDataFromAppToServer();
    EXPECT_TRUE(getOfflineDeletedClipSets(*settings).contains(QStringLiteral("MINE-H")));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("amber")});
    EXPECT_EQ(setNamed(QStringLiteral("History")).recordName, QStringLiteral("OTHER-H"));

    EXPECT_EQ(store->retireDuplicateClipSet(QStringLiteral("MINE-H"), QString(), {}),
              QStringLiteral("History"));
    EXPECT_TRUE(
        store->keepClipOfRetiredDuplicate(QStringLiteral("AMBER"), {QStringLiteral("History")}));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("amber")});
    // A set never seen here is no duplicate.
    EXPECT_TRUE(store->retireDuplicateClipSet(QStringLiteral("UNKNOWN"), QString(), {}).isEmpty());
}

// After a whole fetch, a synced set missing from the server whose name
// another set has was merged elsewhere: its clips stay, unsent.
TEST_F(RemoteRecordsTest, AWholeFetchKeepsTheClipsOfADuplicateGoneFromTheServer)
{
    ClipSet mine = setNamed(QStringLiteral("History"));
    store->setClipSetSyncState(mine.id(), true, QStringLiteral("MINE-H"));
    ASSERT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("AMBER"), QStringLiteral("amber")),
                                       QStringLiteral("MINE-H")));
    store->addOrUpdateClipSet(remoteSet(QStringLiteral("S1"), QStringLiteral("One"), 1000));
    ASSERT_TRUE(store->addOrUpdateClip(remoteClip(QStringLiteral("C1"), QStringLiteral("gone")),
                                       QStringLiteral("S1")));
    store->addOrUpdateClipSet(remoteSet(QStringLiteral("OTHER-H"), QStringLiteral("History"), 10));
    store->removeSyncedRowsWithout({QStringLiteral("OTHER-H")}, {});
    QStringList texts;
    for (const Clip& clip : store->fetchAllClips()) {
        texts << clip.clipText;
        EXPECT_FALSE(clip.syncStatus);
    }
    EXPECT_EQ(texts, QStringList{QStringLiteral("amber")});
    EXPECT_FALSE(setNamed(QStringLiteral("One")).isStored());
}

// The system-clip mark is this machine's alone: a record another machine
// sent marked leaves its clip unmarked here, and a record that updates a
// clip of this machine's (by its name or its hash) neither sets nor clears
// the clip's mark. So the next copy here judges this machine's own clip 0
// only, and with text clips not kept, the clip from elsewhere stays.
TEST_F(RemoteRecordsTest, RecordsNeitherSetNorClearThisMachinesSystemClipMark)
{
    settings->setBool(DefaultsKey::ShowTextClip, false);
    nameHistory(QStringLiteral("REC-H"));
    store->addClip(textCopy(QStringLiteral("own")));
    const qint64 ownHash = clipsOf(QStringLiteral("History")).front().hashKey.value_or(0);
    ASSERT_EQ(markedTexts(), "own");

    struct Case {
        const char* what;
        const char* recordName;
        const char* text;
        bool marked;
    };
    const Case cases[] = {
        {"a new clip, sent marked", "FAR", "far", true},
        {"that clip again, still marked", "FAR", "far", true},
        {"this machine's clip 0, by its hash, sent unmarked", "OWN", "own", false},
        {"this machine's clip 0, by its name, sent marked", "OWN", "own", true},
        {"this machine's clip 0, by its name, sent unmarked", "OWN", "own", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoteClip record = remoteClip(QLatin1String(c.recordName), QLatin1String(c.text),
                                       QDateTime::currentDateTimeUtc().addSecs(60));
        if (record.clipText == QLatin1String("own"))
            record.hashKey = ownHash;
        record.isSystemClip = c.marked;
        ASSERT_TRUE(store->addOrUpdateClip(record, QStringLiteral("REC-H")));
        EXPECT_EQ(markedTexts(), "own");
    }
    ASSERT_EQ(store->clipsCount(), 2);

    store->addClip(textCopy(QStringLiteral("next")));
    QStringList kept = textsOf(QStringLiteral("History"));
    kept.sort();
    EXPECT_EQ(kept, (QStringList{QStringLiteral("far"), QStringLiteral("next")}));
    EXPECT_EQ(markedTexts(), "next");
}

// A store whose clips from other machines took their senders' marks is
// mended when it opens: the newest marked "History" clip copied on this
// machine keeps the mark, and no other does; with none copied here among
// them, no mark stays. The next copy then judges no clip from elsewhere.
TEST_F(RemoteRecordsTest, AtStartOnlyThisMachinesClipZeroKeepsItsMark)
{
    settings->setBool(DefaultsKey::ShowTextClip, false);
    nameHistory(QStringLiteral("REC-H"));
    store->addOrUpdateClipSet(remoteSet(QStringLiteral("REC-F"), QStringLiteral("Work"), 500));
    settings->setBool(DefaultsKey::ShowTextClip, true);
    store->addClip(textCopy(QStringLiteral("own-older")));
    store->addClip(textCopy(QStringLiteral("own")));
    settings->setBool(DefaultsKey::ShowTextClip, false);
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(60);
    ASSERT_TRUE(store->addOrUpdateClip(
        remoteClip(QStringLiteral("F1"), QStringLiteral("far-1"), later), QStringLiteral("REC-H")));
    ASSERT_TRUE(store->addOrUpdateClip(
        remoteClip(QStringLiteral("F2"), QStringLiteral("far-2"), later.addSecs(1)),
        QStringLiteral("REC-H")));
    ASSERT_TRUE(store->addOrUpdateClip(
        remoteClip(QStringLiteral("F3"), QStringLiteral("far-work"), later.addSecs(2)),
        QStringLiteral("REC-F")));
    // As the records' marks were once applied, and an older clip of this
    // machine's left marked too (a copy in an excluded application).
    runSql(QStringLiteral("UPDATE clips SET is_system_clip = 1"));
    ASSERT_EQ(markedTexts(), "far-1 far-2 far-work own own-older");

    reopen();
    EXPECT_EQ(markedTexts(), "own");
    EXPECT_TRUE(printed(QStringLiteral("4 clips lose a system-clip mark")));
    // Nothing more to mend: a store opened again is left as it is.
    console.reset();
    console = std::make_unique<ConsoleCapture>(true);
    reopen();
    EXPECT_EQ(markedTexts(), "own");
    EXPECT_FALSE(printed(QStringLiteral("system-clip mark")));

    // Without this machine's clip 0 among the marked clips, none stays.
    store->deleteClip(clipsOf(QStringLiteral("History")).at(2).id(), false);
    ASSERT_FALSE(textsOf(QStringLiteral("History")).contains(QStringLiteral("own")));
    runSql(QStringLiteral("UPDATE clips SET is_system_clip = 1 WHERE clip_text LIKE 'far%'"));
    reopen();
    EXPECT_EQ(markedTexts(), "");
    store->addClip(textCopy(QStringLiteral("next")));
    QStringList kept = textsOf(QStringLiteral("History"));
    kept.sort();
    EXPECT_EQ(kept, (QStringList{QStringLiteral("far-1"), QStringLiteral("far-2"),
                                 QStringLiteral("next"), QStringLiteral("own-older")}));
    EXPECT_EQ(markedTexts(), "next");
}

} // namespace
