/*
 * Checks the ways a clip can leave the store: by date, id or hash key, by emptying or trimming
 * History, and by wiping the data. Offline, a deleted clip's record name is queued if it has one;
 * with a sync object attached, the row stays until removeSyncedClip() is called. The notifications
 * differ from method to method, so tests compare the exact list and often call takePosted()
 * beforehand to drop earlier ones.
 */
#include "StoreTestFixture.h"

#include "store/controller/OfflineDeletionQueues.h"

namespace {

class Deletions : public StoreTestFixture {
protected:
    // Three History clips dated on days 1 to 3 of 2020, plus what the test adds.
    void addDatedClips(const QString& set, int count)
    {
        // The set must already exist, as its id goes into each row. Day 1 is stored as
        // 1577836800000 + 86400000 = 1577923200000 ms, and the day number doubles as the hash key.
        // Keys therefore start at 1 again in each set, which lets a test delete a key from one set
        // and find it untouched in the other.
        const ClipSet clipSet = setNamed(set);
        for (int day = 1; day <= count; ++day)
            runSql(QStringLiteral("INSERT INTO clips (clipset_id, clip_text, created_date, "
                                  "hash_key, type) VALUES (%1, 'day %2', %3, %2, '%4')")
                       .arg(clipSet.id())
                       .arg(day)
                       .arg(1577836800000LL + day * 86400000LL)
                       .arg(set));
    }
};

TEST_F(Deletions, DeleteClipByDate)
{
    store->deleteClip(QDateTime::fromMSecsSinceEpoch(1), true);
    EXPECT_TRUE(takePosted().isEmpty());
    EXPECT_TRUE(consoleLines().isEmpty());
    addDatedClips(QStringLiteral("History"), 2);
    // Both clips now share one date, yet a call deletes just one of them, here day 1. The flag
    // decides whether menuContentChanged follows clipsReloaded.
    runSql(QStringLiteral("UPDATE clips SET created_date = 5"));
    store->deleteClip(QDateTime::fromMSecsSinceEpoch(5, Qt::UTC), true);
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("day 2")});
    EXPECT_EQ(takePosted(), (QStringList{"clipsReloaded", "menuContentChanged"}));
    store->deleteClip(QDateTime::fromMSecsSinceEpoch(5, Qt::UTC), false);
    EXPECT_EQ(takePosted(), (QStringList{"clipsReloaded"}));
}

TEST_F(Deletions, OfflineDeletionQueuesEveryRecordName)
{
    addDatedClips(QStringLiteral("History"), 3);
    // Clips 1 and 3 get the synced mark, and clip 2 a record name without it, so the second
    // deletion shows that the record name, not the mark, decides what is queued.
    runSql(QStringLiteral("UPDATE clips SET record_name = 'rec-' || hash_key, "
                          "sync_status = (hash_key != 2)"));
    store->deleteClip(clipsOf(QStringLiteral("History"), ClipOrder::oldestFirst)[0].id(), true);
    // A moved clip (not synchronised, but with a record) is queued too.
    store->deleteClip(clipsOf(QStringLiteral("History"), ClipOrder::oldestFirst)[0].id(), true);
    EXPECT_EQ(getOfflineDeletedClips(*settings), (QStringList{"rec-1", "rec-2"}));
    addDatedClips(QStringLiteral("Favorites"), 1);
    store->deleteClip(clipsOf(QStringLiteral("Favorites"))[0].id(), true);
    EXPECT_EQ(getOfflineDeletedClips(*settings).size(), 2);
}

TEST_F(Deletions, OnlineWithOnlyTheZoneCacheTheClipStays)
{
    addDatedClips(QStringLiteral("History"), 1);
    runSql(QStringLiteral("UPDATE clips SET record_name = 'rec', sync_status = 1"));
    // The row stays and nothing is queued, though both notifications still go out; a listener
    // cannot take clipsReloaded as proof that the clip is gone.
    goOnline(false);
    takePosted();
    store->deleteClip(clipsOf(QStringLiteral("History"))[0].id(), true);
    EXPECT_EQ(store->clipsCount(), 1);
    EXPECT_TRUE(getOfflineDeletedClips(*settings).isEmpty());
    EXPECT_EQ(takePosted(), (QStringList{"clipsReloaded", "menuContentChanged"}));
}

TEST_F(Deletions, OnlineTheSyncObjectDeletesTheRecordThenTheRow)
{
    addDatedClips(QStringLiteral("History"), 1);
    runSql(QStringLiteral("UPDATE clips SET record_name = 'rec', sync_status = 1"));
    goOnline();
    const qint64 id = clipsOf(QStringLiteral("History"))[0].id();
    store->deleteClip(id, true);
    // The sync object is given the row's id, so the row outlives the request; removeSyncedClip()
    // then deletes it by that same id.
    EXPECT_EQ(sync->cache.calls, QStringList{QStringLiteral("deleteClip %1").arg(id)});
    EXPECT_EQ(store->clipsCount(), 1);
    store->removeSyncedClip(id);
    EXPECT_EQ(store->clipsCount(), 0);
}

TEST_F(Deletions, ByHashActsWithinTheNamedSet)
{
    addDatedClips(QStringLiteral("History"), 2);
    addDatedClips(QStringLiteral("Favorites"), 2);
    takePosted();
    // deleteClipByHashKey() posts nothing, while removeClipByHashKey() posts clipDeleted and
    // announces the clip, which still carries its text and key after leaving the set.
    store->deleteClipByHashKey(2, QStringLiteral("Favorites"));
    EXPECT_EQ(textsOf(QStringLiteral("Favorites")), QStringList{QStringLiteral("day 1")});
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"day 2", "day 1"}));
    EXPECT_TRUE(takePosted().isEmpty());
    store->removeClipByHashKey(1, QStringLiteral("History"));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("day 2")});
    EXPECT_EQ(textsOf(QStringLiteral("Favorites")), QStringList{QStringLiteral("day 1")});
    EXPECT_EQ(takePosted(), (QStringList{"clipDeleted"}));
    // The announcement names the set and the clip that left it.
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.first().clipSetName, QStringLiteral("History"));
    EXPECT_EQ(announced.first().clip.clipText, QStringLiteral("day 1"));
    EXPECT_EQ(announced.first().clip.hashKey, 1);
    store->removeClipByHashKey(99, QStringLiteral("History"));
    EXPECT_TRUE(printed(QStringLiteral("did not find clip")));
    EXPECT_TRUE(takePosted().isEmpty());
}

TEST_F(Deletions, RemoveAllHistoryClipsQueuesEveryRecord)
{
    addDatedClips(QStringLiteral("History"), 3);
    runSql(QStringLiteral("UPDATE clips SET record_name = 'rec-' || hash_key WHERE hash_key < 3"));
    store->removeAllHistoryClips();
    EXPECT_TRUE(textsOf(QStringLiteral("History")).isEmpty());
    EXPECT_EQ(getOfflineDeletedClips(*settings).size(), 2);
    EXPECT_EQ(takePosted(), (QStringList{"clipsReloaded", "menuContentChanged"}));
    // Only a set named exactly "History" is emptied.
    runSql(QStringLiteral("UPDATE clipsets SET name = 'history' WHERE name = 'History'"));
    addDatedClips(QStringLiteral("history"), 1);
    store->removeAllHistoryClips();
    EXPECT_EQ(store->clipsCount(), 1);
    EXPECT_TRUE(takePosted().isEmpty());
}

TEST_F(Deletions, RemoveClipsExceedingLimit)
{
    addDatedClips(QStringLiteral("History"), 5);
    addDatedClips(QStringLiteral("Favorites"), 3);
    // History drops from 5 clips to the newest 3, so day 1 and day 2 go, without a notification.
    store->removeClipsExceedingLimit(3);
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"day 5", "day 4", "day 3"}));
    EXPECT_EQ(textsOf(QStringLiteral("Favorites")).size(), 3);
    EXPECT_TRUE(takePosted().isEmpty());
}

TEST_F(Deletions, RemoveAllData)
{
    addDatedClips(QStringLiteral("History"), 3);
    ASSERT_TRUE(store->addClipSet(QStringLiteral("Work")));
    takePosted();
    store->removeAllData();
    EXPECT_EQ(store->clipsCount(), 0);
    EXPECT_EQ(store->clipSetsCount(), 2);
    // The remembered History must be the row now in the file; an id left from before the wipe
    // could send new clips to a set that no longer exists.
    EXPECT_EQ(setNamed(QStringLiteral("History")).id(), store->historyClipSet()->id());
    EXPECT_EQ(takePosted(), QStringList{QStringLiteral("menuContentChanged")});
    store->removeAllData();
    EXPECT_EQ(store->clipSetsCount(), 2);
}

TEST_F(Deletions, FailedDeletionChangesNothingAndQueuesNothing)
{
    addDatedClips(QStringLiteral("History"), 1);
    runSql(QStringLiteral("UPDATE clips SET record_name = 'rec', sync_status = 1"));
    injectFailure(QStringLiteral("clips"), QStringLiteral("DELETE"));
    takePosted();
    // A failed deletion must leave the queue empty: a queued name would mark the record for
    // deletion while its clip is still in the store.
    store->deleteClip(clipsOf(QStringLiteral("History"))[0].id(), true);
    EXPECT_TRUE(printed(QStringLiteral("Error in deleting clip")));
    EXPECT_EQ(store->clipsCount(), 1);
    EXPECT_TRUE(getOfflineDeletedClips(*settings).isEmpty());
    EXPECT_TRUE(takePosted().isEmpty());
}

TEST_F(Deletions, DeletingTheClipKeptInMemory)
{
    ClipData secret = textCopy(QStringLiteral("secret"));
    // The concealed marker type makes the store keep this clip in memory, which isVolatile()
    // confirms. Removal by hash key has to cover such clips as well as rows, or the secret would
    // stay listed in History.
    secret.clipDict->insert(QStringLiteral("org.nspasteboard.ConcealedType"), QByteArray());
    store->addClip(secret);
    const Clip clip = clipsOf(QStringLiteral("History")).front();
    ASSERT_TRUE(clip.isVolatile());
    store->removeClipByHashKey(*clip.hashKey, QStringLiteral("History"));
    EXPECT_TRUE(clipsOf(QStringLiteral("History")).empty());
}

} // namespace
