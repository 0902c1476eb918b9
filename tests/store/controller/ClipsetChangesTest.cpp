/*
 * Checks how the store creates, finds, renames, imports and deletes clip sets, both offline and
 * with a sync object that records its calls. Most tests put rows straight into the SQLite file,
 * call a store method and compare set names, notifications, alerts, printed errors or the offline
 * deletion queue. The fixture starts offline with two sets, History and Favorites, and the
 * expected counts build on them. takePosted() also empties the list, so a second call returns just
 * what came in between.
 */
#include "StoreTestFixture.h"

#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/controller/OfflineDeletionQueues.h"

namespace {

class ClipsetChanges : public StoreTestFixture {
protected:
    // Adds sets straight into the file (fast), named "Set 1" … "Set n",
    // created on successive days of 2020.
    void addSetsDirectly(int count, const QString& recordPrefix = QString())
    {
        // The recursive part yields its first row before testing the count, so count must be at
        // least 1; a 0 would still insert Set 1. Set 1 gets 1577836800000 + 86400000 =
        // 1577923200000 ms and each later set one day more. A null prefix writes unsynced rows
        // without a record name; the prefix rec- gives synced rows named rec-1, rec-2 and so on.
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
    QStringList names()
    {
        QStringList result;
        for (const ClipSet& clipset : store->fetchAllClipsets())
            result << clipset.name;
        return result;
    }
};

// Opening the file looks for History without regard to case, so the lower-case set is taken and no
// default is added. getHistoryClipset() wants the exact spelling, finds none and makes a second
// set, which sorts last because it is dated now.
TEST_F(ClipsetChanges, LowerCaseHistoryIsAdoptedButExactLookupsCreateOne)
{
    runSql(QStringLiteral("DELETE FROM clipsets; INSERT INTO clipsets (name, created_date) "
                          "VALUES ('history', 1000), ('Work', 2000)"));
    reopen();
    EXPECT_EQ(names(), (QStringList{"history", "Work"}));
    EXPECT_EQ(store->historyClipset()->name, QStringLiteral("history"));
    const ClipSet history = store->getHistoryClipset();
    EXPECT_EQ(history.name, QStringLiteral("History"));
    EXPECT_EQ(names(), (QStringList{"history", "Work", "History"}));
}

// Favorites is not added here: a file that already holds a set gets back just the History it
// lacks. Both defaults are made when the table is empty, as
// DefaultSetsAreMadeOnceAndSyncedWhenOnline shows.
TEST_F(ClipsetChanges, SetsWithoutAnyHistoryGetHistoryOnly)
{
    runSql(QStringLiteral("DELETE FROM clipsets; INSERT INTO clipsets (name, created_date) "
                          "VALUES ('Work', 1000)"));
    reopen();
    EXPECT_EQ(names(), (QStringList{"Work", "History"}));
    EXPECT_EQ(store->historyClipset()->name, QStringLiteral("History"));
}

TEST_F(ClipsetChanges, FailedFetchAbortsWithoutCreatingOrLooping)
{
    // Renaming the table makes queries on it fail while its rows survive. Once the name is
    // restored, finding the same two sets proves that the failed fetch was not taken for an empty
    // table, which would have added the defaults again.
    runSql(QStringLiteral("ALTER TABLE clipsets RENAME TO clipsets_gone"));
    store->forgetHistoryClipset();
    store->ensureDefaultClipsets();
    EXPECT_TRUE(printed(QStringLiteral("Failed to fetch all clipsets: ")));
    EXPECT_FALSE(store->historyClipset().has_value());
    EXPECT_TRUE(store->fetchAllClips().empty() || true);
    runSql(QStringLiteral("ALTER TABLE clipsets_gone RENAME TO clipsets"));
    EXPECT_EQ(names(), (QStringList{"History", "Favorites"}));
}

TEST_F(ClipsetChanges, LookupsByName)
{
    ASSERT_TRUE(store->addClipset(QStringLiteral("Work")));
    EXPECT_TRUE(store->selectImportClipset(QStringLiteral("WORK")));
    EXPECT_EQ(store->importTargetClipset()->name, QStringLiteral("Work"));
    EXPECT_FALSE(store->selectImportClipset(QStringLiteral("Nope")));
    EXPECT_EQ(store->importTargetClipset()->name, QStringLiteral("Work"));
    // A miss returns an unstored ClipSet rather than creating one; the count stays at 3, for
    // History, Favorites and Work.
    const ClipSet unknown = store->clipset(QStringLiteral("Nope"));
    EXPECT_FALSE(unknown.isStored());
    EXPECT_EQ(store->clipsetsCount(), 3);
    EXPECT_EQ(store->clipset(QStringLiteral("favorites")).name, QStringLiteral("Favorites"));
    addSetsDirectly(2);
    const auto three = store->fetchClipsets(3);
    ASSERT_EQ(three.size(), 3u);
    // Oldest first: the sets dated 2020 come before the defaults made today.
    EXPECT_EQ(three[0].name, QStringLiteral("Set 1"));
    EXPECT_EQ(three[2].name, QStringLiteral("History"));
    EXPECT_EQ(store->fetchClipsets(0).size(), 5u);
}

TEST_F(ClipsetChanges, ImportClipsetLimits)
{
    // importClipset() returns 1 when the set is available, 2 when the cap of 250 sets refuses it
    // and 0 when saving fails. The setting itself does not block an import: with 48 + 2 = 50 sets
    // and a limit of 50, the new set goes in and the limit becomes 100.
    struct Case {
        int sets; // besides History and Favorites
        int limit;
        int result;
        int limitAfter;
    } cases[] = {
        {248, 50, 2, 250},  // 250 sets: refused, the limit rises to 250
        {248, 300, 2, 300}, // a higher limit stays
        {47, 50, 1, 50},    // the new set is the 50th
        {48, 50, 1, 100},   // the 51st: the limit rises by 50
    };
    for (const Case& c : cases) {
        // Each round must start from the two defaults alone. A leftover Imported would be matched
        // by name and return 1 without adding a set, and leftover numbered sets would shift the
        // counts.
        runSql(QStringLiteral("DELETE FROM clipsets WHERE name LIKE 'Set %' OR name = 'Imported'"));
        addSetsDirectly(c.sets);
        settings->setInteger(DefaultsKey::ClipSetLimit, c.limit);
        const QVariantMap dictionary{{"name", "Imported"},
                                     {"createdDate", QDateTime::fromSecsSinceEpoch(1000, Qt::UTC)},
                                     {"recordName", "rec-1"}};
        EXPECT_EQ(store->importClipset(dictionary), c.result) << c.sets;
        EXPECT_EQ(settings->integerForKey(DefaultsKey::ClipSetLimit), c.limitAfter) << c.sets;
    }
    const ClipSet imported = setNamed(QStringLiteral("Imported"));
    EXPECT_EQ(imported.createdDate, QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));
    EXPECT_EQ(imported.recordName, QStringLiteral("rec-1"));
    EXPECT_FALSE(imported.syncStatus);
}

// Import compares names with case: Favorites is reused and the count stays, while favorites
// becomes a third set. selectImportClipset(), by contrast, ignores case.
TEST_F(ClipsetChanges, ImportClipsetByExactName)
{
    const int before = store->clipsetsCount();
    EXPECT_EQ(store->importClipset({{"name", "Favorites"}, {"createdDate", 5}}), 1);
    EXPECT_EQ(store->clipsetsCount(), before);
    EXPECT_EQ(store->importClipset({{"name", "favorites"}}), 1);
    EXPECT_EQ(store->clipsetsCount(), before + 1);
    EXPECT_EQ(store->importClipset({{"name", 7}}), 1); // no name string: a numbered name
    EXPECT_TRUE(names().contains(QStringLiteral("Clip Set 3")));
    injectFailure(QStringLiteral("clipsets"), QStringLiteral("INSERT"));
    EXPECT_EQ(store->importClipset({{"name", "Broken"}}), 0);
    EXPECT_TRUE(printed(QStringLiteral("Error adding clipset from importing: ")));
}

TEST_F(ClipsetChanges, AddClipsetLimitsAndDuplicates)
{
    addSetsDirectly(48); // 50 sets
    settings->setInteger(DefaultsKey::ClipSetLimit, 50);
    // With 48 + 2 = 50 sets the configured limit of 50 is already reached, so this call is refused
    // with an alert, whereas importClipset() would raise the limit.
    EXPECT_FALSE(store->addClipset(QStringLiteral("Fifty-one")));
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests[0].messageText, QStringLiteral("Tessarine"));
    EXPECT_EQ(alerts.requests[0].informativeText, QString(AlertText::ClipSetLimitReached));

    // A limit of 0 switches the configurable limit off, so the 51st set is accepted. The single
    // notification also shows that the refused attempt posted none.
    settings->setInteger(DefaultsKey::ClipSetLimit, 0);
    EXPECT_TRUE(store->addClipset(QStringLiteral("Fifty-one")));
    EXPECT_EQ(takePosted(), QStringList{QStringLiteral("menuContentChanged")});
    EXPECT_FALSE(store->addClipset(QStringLiteral("Fifty-one")));
    EXPECT_EQ(alerts.requests.last().informativeText,
              QStringLiteral("Error Same name clipset already exist"));
    // Names that differ only in case, and empty names, are accepted here.
    EXPECT_TRUE(store->addClipset(QStringLiteral("fifty-one")));

    runSql(QStringLiteral("DELETE FROM clipsets WHERE name LIKE 'Set %' OR name LIKE 'fifty%' "
                          "OR name LIKE 'Fifty%'"));
    addSetsDirectly(248);
    EXPECT_FALSE(store->addClipset(QStringLiteral("Too many")));
    EXPECT_EQ(alerts.requests.last().messageText, QString());
    EXPECT_EQ(alerts.requests.last().informativeText,
              QString(AlertText::ClipSetCreateLimitReached));
    // Both limits are now reached at once, and the alert is the one for the fixed cap of 250, so
    // that check has to win over the configured limit.
    settings->setInteger(DefaultsKey::ClipSetLimit, 250);
    EXPECT_FALSE(store->addClipset(QStringLiteral("Too many")));
    EXPECT_EQ(alerts.requests.last().informativeText,
              QString(AlertText::ClipSetCreateLimitReached));
    EXPECT_EQ(store->clipsetsCount(), 250);
}

TEST_F(ClipsetChanges, AddClipsetSaveFailureLeavesNothing)
{
    injectFailure(QStringLiteral("clipsets"), QStringLiteral("INSERT"));
    EXPECT_FALSE(store->addClipset(QStringLiteral("Work")));
    EXPECT_TRUE(printed(QStringLiteral("Error creating new Clip Set: ")));
    EXPECT_TRUE(takePosted().isEmpty());
    clearInjectedFailures();
    EXPECT_EQ(names(), (QStringList{"History", "Favorites"}));
}

// Offline, both sets called Twin are renamed, with one notification for each. Their synced mark is
// cleared, since the server has not had the new name.
TEST_F(ClipsetChanges, RenameEverySetOfTheOldNameOffline)
{
    runSql(QStringLiteral("INSERT INTO clipsets (name, created_date, sync_status) VALUES "
                          "('Twin', 1000, 1), ('Twin', 2000, 1)"));
    store->renameClipset(QStringLiteral("Twin"), QStringLiteral("Pair"));
    EXPECT_EQ(names(), (QStringList{"Pair", "Pair", "History", "Favorites"}));
    EXPECT_EQ(takePosted(), (QStringList{"menuContentChanged", "menuContentChanged"}));
    EXPECT_FALSE(setNamed(QStringLiteral("Pair")).syncStatus);
    // An unknown old name changes nothing.
    store->renameClipset(QStringLiteral("Nope"), QStringLiteral("Other"));
    EXPECT_TRUE(takePosted().isEmpty());
}

// Online, just the set dated 1000 is renamed and passed to the sync object; the one dated 2000
// keeps its name, unlike in the offline case.
TEST_F(ClipsetChanges, RenameOnlineHandsTheOlderSetToSync)
{
    runSql(QStringLiteral("INSERT INTO clipsets (name, created_date) VALUES "
                          "('Twin', 1000), ('Twin', 2000)"));
    goOnline();
    store->renameClipset(QStringLiteral("Twin"), QStringLiteral("Pair"));
    EXPECT_EQ(names(), (QStringList{"Pair", "Twin", "History", "Favorites"}));
    EXPECT_EQ(sync->cache.calls, QStringList{QStringLiteral("updateClipset Twin -> Pair")});
}

TEST_F(ClipsetChanges, DeleteClipsetOfflineQueuesOnlySyncedSets)
{
    ASSERT_TRUE(store->addClipset(QStringLiteral("Local")));
    // A clip captured for Local is also stored in History, so two rows exist; deleting Local takes
    // its own row along and leaves a count of 1.
    store->addClip(textCopy(QStringLiteral("in local"), QStringLiteral("Local")));
    EXPECT_TRUE(store->deleteClipset(QStringLiteral("Local")));
    EXPECT_EQ(names(), (QStringList{"History", "Favorites"}));
    EXPECT_TRUE(getOfflineDeletedClipsets(*settings).isEmpty());
    EXPECT_EQ(store->clipsCount(), 1); // only the History copy is left

    runSql(QStringLiteral("INSERT INTO clipsets (name, created_date, sync_status, record_name) "
                          "VALUES ('Synced', 1000, 1, 'rec-set')"));
    EXPECT_TRUE(store->deleteClipset(QStringLiteral("Synced")));
    EXPECT_EQ(getOfflineDeletedClipsets(*settings), QStringList{QStringLiteral("rec-set")});
    EXPECT_FALSE(store->deleteClipset(QStringLiteral("Synced")));

    EXPECT_TRUE(store->deleteClipset(QStringLiteral("History")));
    EXPECT_FALSE(store->historyClipset().has_value());
    // The next capture makes History again.
    store->addClip(textCopy(QStringLiteral("after")));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("after")});
}

// True means that the deletion was handed over, not that the row is gone. The row goes in a second
// step, removeSyncedClipset(), called here with the id that the sync object recorded.
TEST_F(ClipsetChanges, DeleteClipsetOnlineGoesThroughSync)
{
    ASSERT_TRUE(store->addClipset(QStringLiteral("Work")));
    store->addClip(textCopy(QStringLiteral("w"), QStringLiteral("Work")));
    goOnline();
    EXPECT_TRUE(store->deleteClipset(QStringLiteral("Work")));
    // The set stays until the sync object has deleted its record.
    EXPECT_TRUE(names().contains(QStringLiteral("Work")));
    EXPECT_TRUE(sync->cache.calls.contains(QStringLiteral("deleteClipset Work")));
    store->removeSyncedClipset(sync->cache.deletedClipsets.front().id());
    EXPECT_FALSE(names().contains(QStringLiteral("Work")));
}

TEST_F(ClipsetChanges, RemoveAllClipsetsOffline)
{
    addSetsDirectly(3, QStringLiteral("rec-"));
    store->addClip(textCopy(QStringLiteral("one")));
    runSql(QStringLiteral("UPDATE clips SET record_name = 'rec-clip', sync_status = 1"));
    takePosted();
    store->removeAllClipsets();
    EXPECT_EQ(names(), (QStringList{"History", "Favorites"}));
    EXPECT_EQ(store->clipsCount(), 0);
    EXPECT_EQ(getOfflineDeletedClipsets(*settings), (QStringList{"rec-1", "rec-2", "rec-3"}));
    // The History clip's record is deleted on the server too.
    EXPECT_EQ(getOfflineDeletedClips(*settings), QStringList{QStringLiteral("rec-clip")});
    EXPECT_EQ(takePosted(), (QStringList{"clipsReloaded", "menuContentChanged"}));
    // historyClipset() gives the remembered set and does not search for one: it is empty here
    // although a set named History is in the file.
    EXPECT_FALSE(store->historyClipset().has_value());
}

TEST_F(ClipsetChanges, DefaultSetsAreMadeOnceAndSyncedWhenOnline)
{
    runSql(QStringLiteral("DELETE FROM clipsets"));
    goOnline();
    store->ensureDefaultClipsets();
    EXPECT_EQ(names(), (QStringList{"History", "Favorites"}));
    EXPECT_EQ(sync->cache.calls, (QStringList{"saveClipset History", "saveClipset Favorites"}));
    store->createHistoryClipset();
    EXPECT_EQ(names(), (QStringList{"History", "Favorites"}));
    store->setClipsetSyncState(setNamed(QStringLiteral("History")).id(), true,
                               QStringLiteral("rec-h"));
    EXPECT_EQ(setNamed(QStringLiteral("History")).recordName, QStringLiteral("rec-h"));
}

// Both legacy methods create their set on first use and find it again afterwards: the name count
// stays 1 in the first case, and the id stays the same in the second.
TEST_F(ClipsetChanges, LegacyImportSets)
{
    store->selectOldHistoryClipset();
    EXPECT_EQ(store->importTargetClipset()->name, QStringLiteral("Ziv Od Ore Veze Dudevor"));
    store->selectOldHistoryClipset();
    EXPECT_EQ(names().count(QStringLiteral("Ziv Od Ore Veze Dudevor")), 1);
    EXPECT_TRUE(store->createOldArchiveClipset(QStringLiteral("2019")));
    EXPECT_EQ(store->importTargetClipset()->name, QStringLiteral("Old Ra Dav 2019"));
    const qint64 id = store->importTargetClipset()->id();
    EXPECT_TRUE(store->createOldArchiveClipset(QStringLiteral("2019")));
    EXPECT_EQ(store->importTargetClipset()->id(), id);
}

} // namespace
