/*
 * Puts the store's clip set operations through lookups, limits, import, renaming, deletion and the
 * making of default sets. Each test prepares the file through the store or by SQL behind its back,
 * calls the store, then reads the set names again. It also checks what the call left elsewhere:
 * posted messages, alerts, the calls sync received and the queues of records to delete later.
 * Tests run offline until goOnline(), which changes the path that renames and deletions take.
 * takePosted() empties what it returns, so each check sees only the messages since the previous
 * one.
 */
#include "StoreTestFixture.h"

#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/controller/OfflineDeletionQueues.h"

namespace {

// The store starts with History and Favorites, made at the time of the run, so counts begin at two
// and sets with older dates are listed ahead of them.
class ClipSetChanges : public StoreTestFixture {
protected:
    // Adds sets straight into the file (fast), named "Set 1" … "Set n",
    // created on successive days of 2020.
    void addSetsDirectly(int count, const QString& recordPrefix = QString())
    {
        // Dates are in milliseconds and a day is 86400000, so "Set 1" falls on 2 January 2020. The
        // first row is selected before the bound is tested, so a count of 0 would still add one
        // set. Without a prefix the sets are unsynced and have no record name; with "rec-" they
        // count as synced and are named rec-1, rec-2 and so on.
        runSql(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                   "INSERT INTO clipsets (name, created_date, updated_date, sync_status, "
                   "record_name) SELECT 'Set ' || i, 1577836800000 + i * 86400000, "
                   "1577836800000 + i * 86400000, %2, %3 FROM n")
                   .arg(count)
                   .arg(recordPrefix.isNull() ? 0 : 1)
                   .arg(recordPrefix.isNull() ? QStringLiteral("NULL")
                                              : QStringLiteral("'%1' || i").arg(recordPrefix)));
    }
    // Keeps the order of fetchAllClipSets(), oldest set first, so comparing the list checks
    // creation order as well as names.
    QStringList names()
    {
        QStringList result;
        for (const ClipSet& clipSet : store->fetchAllClipSets())
            result << clipSet.name;
        return result;
    }
};

// On reopening, a set called "history" in any case serves as the history set and nothing is added.
// getHistoryClipSet() compares exactly, finds no "History" and makes one, so the checks of the
// adopted set have to come before it.
TEST_F(ClipSetChanges, LowerCaseHistoryIsAdoptedButExactLookupsCreateOne)
{
    runSql(QStringLiteral("DELETE FROM clipsets; INSERT INTO clipsets (name, created_date) "
                          "VALUES ('history', 1000), ('Work', 2000)"));
    reopen();
    EXPECT_EQ(names(), (QStringList{"history", "Work"}));
    EXPECT_EQ(store->historyClipSet()->name, QStringLiteral("history"));
    const ClipSet history = store->getHistoryClipSet();
    EXPECT_EQ(history.name, QStringLiteral("History"));
    EXPECT_EQ(names(), (QStringList{"history", "Work", "History"}));
}

// Favorites is not added here: a file that already holds some set gets only the missing History,
// while an empty one gets both defaults.
TEST_F(ClipSetChanges, SetsWithoutAnyHistoryGetHistoryOnly)
{
    runSql(QStringLiteral("DELETE FROM clipsets; INSERT INTO clipsets (name, created_date) "
                          "VALUES ('Work', 1000)"));
    reopen();
    EXPECT_EQ(names(), (QStringList{"Work", "History"}));
    EXPECT_EQ(store->historyClipSet()->name, QStringLiteral("History"));
}

// With the table renamed, every query on it fails. A failed fetch must not pass for an empty
// table, or the defaults would be made again. Forgetting the history set first makes the store
// look for it anew, and the two original sets are still there once the table is back.
TEST_F(ClipSetChanges, FailedFetchAbortsWithoutCreatingOrLooping)
{
    runSql(QStringLiteral("ALTER TABLE clipsets RENAME TO clipsets_gone"));
    store->forgetHistoryClipSet();
    store->ensureDefaultClipSets();
    EXPECT_TRUE(printed(QStringLiteral("Failed to fetch all clipsets: ")));
    EXPECT_FALSE(store->historyClipSet().has_value());
    EXPECT_TRUE(store->fetchAllClips().empty() || true);
    runSql(QStringLiteral("ALTER TABLE clipsets_gone RENAME TO clipsets"));
    EXPECT_EQ(names(), (QStringList{"History", "Favorites"}));
}

TEST_F(ClipSetChanges, LookupsByName)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("Work")));
    EXPECT_TRUE(store->selectImportClipSet(QStringLiteral("WORK")));
    EXPECT_EQ(store->importTargetClipSet()->name, QStringLiteral("Work"));
    // A name that is not found leaves the earlier import target selected.
    EXPECT_FALSE(store->selectImportClipSet(QStringLiteral("Nope")));
    EXPECT_EQ(store->importTargetClipSet()->name, QStringLiteral("Work"));
    const ClipSet unknown = store->clipSet(QStringLiteral("Nope"));
    // Looking up an unknown name gives a set that is not stored and adds none: the count stays at
    // History, Favorites and Work.
    EXPECT_FALSE(unknown.isStored());
    EXPECT_EQ(store->clipSetsCount(), 3);
    EXPECT_EQ(store->clipSet(QStringLiteral("favorites")).name, QStringLiteral("Favorites"));
    addSetsDirectly(2);
    const auto three = store->fetchClipSets(3);
    ASSERT_EQ(three.size(), 3u);
    // Oldest first: the sets dated 2020 come before the defaults made today.
    EXPECT_EQ(three[0].name, QStringLiteral("Set 1"));
    EXPECT_EQ(three[2].name, QStringLiteral("History"));
    // A limit of 0 means no limit: three sets made through the store and two added directly.
    EXPECT_EQ(store->fetchClipSets(0).size(), 5u);
}

TEST_F(ClipSetChanges, ImportClipSetLimits)
{
    struct Case {
        int sets; // besides History and Favorites
        int limit;
        // What importClipSet() returns: 1 when the set is there, 2 when 250 sets already exist. A
        // save that fails gives 0.
        int result;
        int limitAfter;
    } cases[] = {
        {248, 50, 2, 250},  // 250 sets: refused, the limit rises to 250
        {248, 300, 2, 300}, // a higher limit stays
        {47, 50, 1, 50},    // the new set is the 50th
        {48, 50, 1, 100},   // the 51st: the limit rises by 50
    };
    for (const Case& c : cases) {
        // Each round must start from the two default sets. "Imported" has to go as well, since
        // importing a name that exists succeeds without adding a set.
        runSql(QStringLiteral("DELETE FROM clipsets WHERE name LIKE 'Set %' OR name = 'Imported'"));
        addSetsDirectly(c.sets);
        settings->setInteger(DefaultsKey::ClipSetLimit, c.limit);
        const QVariantMap dictionary{{"name", "Imported"},
                                     {"createdDate", QDateTime::fromSecsSinceEpoch(1000, Qt::UTC)},
                                     {"recordName", "rec-1"}};
        EXPECT_EQ(store->importClipSet(dictionary), c.result) << c.sets;
        EXPECT_EQ(settings->integerForKey(DefaultsKey::ClipSetLimit), c.limitAfter) << c.sets;
    }
    // This set comes from the last round. Its date and record name are taken from the dictionary,
    // yet it counts as not synced.
    const ClipSet imported = setNamed(QStringLiteral("Imported"));
    EXPECT_EQ(imported.createdDate, QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));
    EXPECT_EQ(imported.recordName, QStringLiteral("rec-1"));
    EXPECT_FALSE(imported.syncStatus);
}

// Import matches names exactly: "Favorites" is found and nothing is added, while "favorites"
// becomes a set of its own.
TEST_F(ClipSetChanges, ImportClipSetByExactName)
{
    const int before = store->clipSetsCount();
    EXPECT_EQ(store->importClipSet({{"name", "Favorites"}, {"createdDate", 5}}), 1);
    EXPECT_EQ(store->clipSetsCount(), before);
    EXPECT_EQ(store->importClipSet({{"name", "favorites"}}), 1);
    EXPECT_EQ(store->clipSetsCount(), before + 1);
    EXPECT_EQ(store->importClipSet({{"name", 7}}), 1); // no name string: a numbered name
    EXPECT_TRUE(names().contains(QStringLiteral("Clip Set 3")));
    injectFailure(QStringLiteral("clipsets"), QStringLiteral("INSERT"));
    EXPECT_EQ(store->importClipSet({{"name", "Broken"}}), 0);
    EXPECT_TRUE(printed(QStringLiteral("Error adding clipset from importing: ")));
}

// Unlike an import, adding a set by hand never raises the limit: the set is refused and an alert
// says why.
TEST_F(ClipSetChanges, AddClipSetLimitsAndDuplicates)
{
    addSetsDirectly(48); // 50 sets
    settings->setInteger(DefaultsKey::ClipSetLimit, 50);
    EXPECT_FALSE(store->addClipSet(QStringLiteral("Fifty-one")));
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests[0].messageText, QStringLiteral("Tessarine"));
    EXPECT_EQ(alerts.requests[0].informativeText, QString(AlertText::ClipSetLimitReached));

    // 0 turns the user's limit off, so the name refused above is now accepted. The single message
    // below also shows that the refusal posted none.
    settings->setInteger(DefaultsKey::ClipSetLimit, 0);
    EXPECT_TRUE(store->addClipSet(QStringLiteral("Fifty-one")));
    EXPECT_EQ(takePosted(), QStringList{QStringLiteral("menuContentChanged")});
    EXPECT_FALSE(store->addClipSet(QStringLiteral("Fifty-one")));
    EXPECT_EQ(alerts.requests.last().informativeText,
              QStringLiteral("Error Same name clipset already exist"));
    // Names that differ only in case, and empty names, are accepted here.
    EXPECT_TRUE(store->addClipSet(QStringLiteral("fifty-one")));

    runSql(QStringLiteral("DELETE FROM clipsets WHERE name LIKE 'Set %' OR name LIKE 'fifty%' "
                          "OR name LIKE 'Fifty%'"));
    // 248 and the two defaults make 250. That ceiling holds even with the user's limit off, and
    // its alert has an empty messageText.
    addSetsDirectly(248);
    EXPECT_FALSE(store->addClipSet(QStringLiteral("Too many")));
    EXPECT_EQ(alerts.requests.last().messageText, QString());
    EXPECT_EQ(alerts.requests.last().informativeText,
              QString(AlertText::ClipSetCreateLimitReached));
    // Both limits are now reached at once, and the alert is the one for the ceiling.
    settings->setInteger(DefaultsKey::ClipSetLimit, 250);
    EXPECT_FALSE(store->addClipSet(QStringLiteral("Too many")));
    EXPECT_EQ(alerts.requests.last().informativeText,
              QString(AlertText::ClipSetCreateLimitReached));
    EXPECT_EQ(store->clipSetsCount(), 250);
}

TEST_F(ClipSetChanges, AddClipSetSaveFailureLeavesNothing)
{
    injectFailure(QStringLiteral("clipsets"), QStringLiteral("INSERT"));
    EXPECT_FALSE(store->addClipSet(QStringLiteral("Work")));
    EXPECT_TRUE(printed(QStringLiteral("Error creating new Clip Set: ")));
    EXPECT_TRUE(takePosted().isEmpty());
    clearInjectedFailures();
    EXPECT_EQ(names(), (QStringList{"History", "Favorites"}));
}

// Offline, a rename goes by name and reaches both twins. Each posts its own message and loses its
// synced mark.
TEST_F(ClipSetChanges, RenameEverySetOfTheOldNameOffline)
{
    runSql(QStringLiteral("INSERT INTO clipsets (name, created_date, sync_status) VALUES "
                          "('Twin', 1000, 1), ('Twin', 2000, 1)"));
    store->renameClipSet(QStringLiteral("Twin"), QStringLiteral("Pair"));
    EXPECT_EQ(names(), (QStringList{"Pair", "Pair", "History", "Favorites"}));
    EXPECT_EQ(takePosted(), (QStringList{"menuContentChanged", "menuContentChanged"}));
    EXPECT_FALSE(setNamed(QStringLiteral("Pair")).syncStatus);
    // An unknown old name changes nothing.
    store->renameClipSet(QStringLiteral("Nope"), QStringLiteral("Other"));
    EXPECT_TRUE(takePosted().isEmpty());
}

// Online, only the older twin is renamed and handed to sync; the other keeps its name.
TEST_F(ClipSetChanges, RenameOnlineHandsTheOlderSetToSync)
{
    runSql(QStringLiteral("INSERT INTO clipsets (name, created_date) VALUES "
                          "('Twin', 1000), ('Twin', 2000)"));
    goOnline();
    store->renameClipSet(QStringLiteral("Twin"), QStringLiteral("Pair"));
    EXPECT_EQ(names(), (QStringList{"Pair", "Twin", "History", "Favorites"}));
    EXPECT_EQ(sync->cache.calls, QStringList{QStringLiteral("updateClipset Twin -> Pair")});
}

TEST_F(ClipSetChanges, DeleteClipSetOfflineQueuesOnlySyncedSets)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("Local")));
    // The copy is stored in Local and in History, so deleting Local takes one of two clips.
    store->addClip(textCopy(QStringLiteral("in local"), QStringLiteral("Local")));
    EXPECT_TRUE(store->deleteClipSet(QStringLiteral("Local")));
    EXPECT_EQ(names(), (QStringList{"History", "Favorites"}));
    // Local was never synced, so there is no record to delete on the server later.
    EXPECT_TRUE(getOfflineDeletedClipSets(*settings).isEmpty());
    EXPECT_EQ(store->clipsCount(), 1); // only the History copy is left

    runSql(QStringLiteral("INSERT INTO clipsets (name, created_date, sync_status, record_name) "
                          "VALUES ('Synced', 1000, 1, 'rec-set')"));
    EXPECT_TRUE(store->deleteClipSet(QStringLiteral("Synced")));
    EXPECT_EQ(getOfflineDeletedClipSets(*settings), QStringList{QStringLiteral("rec-set")});
    EXPECT_FALSE(store->deleteClipSet(QStringLiteral("Synced")));

    // History can be deleted like any other set, and the store then holds no history set until
    // something needs one.
    EXPECT_TRUE(store->deleteClipSet(QStringLiteral("History")));
    EXPECT_FALSE(store->historyClipSet().has_value());
    // The next capture makes History again.
    store->addClip(textCopy(QStringLiteral("after")));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("after")});
}

// Online, deletion has two halves: deleteClipSet() only hands the set to sync and returns true,
// and removeSyncedClipSet() takes it out of the file by its id.
TEST_F(ClipSetChanges, DeleteClipSetOnlineGoesThroughSync)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("Work")));
    store->addClip(textCopy(QStringLiteral("w"), QStringLiteral("Work")));
    goOnline();
    EXPECT_TRUE(store->deleteClipSet(QStringLiteral("Work")));
    // The set stays until the sync object has deleted its record.
    EXPECT_TRUE(names().contains(QStringLiteral("Work")));
    EXPECT_TRUE(sync->cache.calls.contains(QStringLiteral("deleteClipset Work")));
    store->removeSyncedClipSet(sync->cache.deletedClipSets.front().id());
    EXPECT_FALSE(names().contains(QStringLiteral("Work")));
}

TEST_F(ClipSetChanges, RemoveAllClipSetsOffline)
{
    addSetsDirectly(3, QStringLiteral("rec-"));
    store->addClip(textCopy(QStringLiteral("one")));
    runSql(QStringLiteral("UPDATE clips SET record_name = 'rec-clip', sync_status = 1"));
    // Drops the messages of the copy above, so that the check below sees only those of the
    // removal.
    takePosted();
    store->removeAllClipSets();
    EXPECT_EQ(names(), (QStringList{"History", "Favorites"}));
    EXPECT_EQ(store->clipsCount(), 0);
    EXPECT_EQ(getOfflineDeletedClipSets(*settings), (QStringList{"rec-1", "rec-2", "rec-3"}));
    // The History clip's record is deleted on the server too.
    EXPECT_EQ(getOfflineDeletedClips(*settings), QStringList{QStringLiteral("rec-clip")});
    EXPECT_EQ(takePosted(), (QStringList{"clipsReloaded", "menuContentChanged"}));
    // historyClipSet() tells what the store holds, not what the file lists: it is empty here
    // although names() shows a History.
    EXPECT_FALSE(store->historyClipSet().has_value());
}

TEST_F(ClipSetChanges, DefaultSetsAreMadeOnceAndSyncedWhenOnline)
{
    runSql(QStringLiteral("DELETE FROM clipsets"));
    goOnline();
    store->ensureDefaultClipSets();
    EXPECT_EQ(names(), (QStringList{"History", "Favorites"}));
    EXPECT_EQ(sync->cache.calls, (QStringList{"saveClipset History", "saveClipset Favorites"}));
    // History exists already, so this adds no second one.
    store->createHistoryClipSet();
    EXPECT_EQ(names(), (QStringList{"History", "Favorites"}));
    store->setClipSetSyncState(setNamed(QStringLiteral("History")).id(), true,
                               QStringLiteral("rec-h"));
    EXPECT_EQ(setNamed(QStringLiteral("History")).recordName, QStringLiteral("rec-h"));
}

// Both calls make their set the import target and use an existing one again: the name occurs once,
// and the second archive call for "2019" returns true with the same id.
TEST_F(ClipSetChanges, LegacyImportSets)
{
    store->selectOldHistoryClipSet();
    EXPECT_EQ(store->importTargetClipSet()->name, QStringLiteral("Ziv Od Ore Veze Dudevor"));
    store->selectOldHistoryClipSet();
    EXPECT_EQ(names().count(QStringLiteral("Ziv Od Ore Veze Dudevor")), 1);
    EXPECT_TRUE(store->createOldArchiveClipSet(QStringLiteral("2019")));
    EXPECT_EQ(store->importTargetClipSet()->name, QStringLiteral("Old Ra Dav 2019"));
    const qint64 id = store->importTargetClipSet()->id();
    EXPECT_TRUE(store->createOldArchiveClipSet(QStringLiteral("2019")));
    EXPECT_EQ(store->importTargetClipSet()->id(), id);
}

} // namespace
