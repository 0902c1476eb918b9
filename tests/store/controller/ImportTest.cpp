/*
 * Imports clips from property maps, as a clip file would supply them, into a target set chosen
 * beforehand. The fixture creates the set "Imported" and selects it; clipFile() builds a map whose
 * hash, set name and system flag contradict what the store must end up with. The tests check which
 * values are taken from the file, recomputed or replaced by defaults, how the clip limit refuses
 * an import or rises, and what reaches sync. fillImportedSet() writes rows directly, to bring the
 * set near a limit without going through the import.
 */
#include "StoreTestFixture.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"

namespace {

class Import : public StoreTestFixture {
protected:
    void SetUp() override
    {
        // The base part has to run first, because the lines below already use the store. A failed
        // ASSERT here keeps the test body from running.
        StoreTestFixture::SetUp();
        ASSERT_TRUE(store->addClipSet(QStringLiteral("Imported")));
        // importClip() takes no set as argument, so the target has to be selected before the first
        // import.
        ASSERT_TRUE(store->selectImportClipSet(QStringLiteral("Imported")));
    }
    // The hash 12345, the flag isSystemClip and the type "Elsewhere" must not survive the import.
    // A test changes or removes entries of the map to make its own case.
    static QVariantMap clipFile(const QString& text)
    {
        return {{"dataDictionary", ClipArchive::archive(textDictionary(text))},
                {"hashKey", qint64(12345)}, // stale: the data says otherwise
                {"createdDate", QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC)},
                {"clipText", text},
                {"category", "Text"},
                {"isSystemClip", true},
                {"type", "Elsewhere"}};
    }
    void fillImportedSet(int count)
    {
        // For a count of 3 the rows get the dates and hashes 1, 2 and 3. As the hashes differ, the
        // rows are no duplicates of each other.
        runSql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                              "WHERE i < %1) INSERT INTO clips (clipset_id, created_date, "
                              "hash_key) SELECT %2, i, i FROM n")
                   .arg(count)
                   .arg(setNamed(QStringLiteral("Imported")).id()));
    }
};

TEST_F(Import, ClipFromAFile)
{
    takePosted();
    store->importClip(clipFile(QStringLiteral("imported")));
    const auto clips = clipsOf(QStringLiteral("Imported"));
    ASSERT_EQ(clips.size(), 1u);
    const Clip& clip = clips[0];
    EXPECT_EQ(clip.hashKey, ClipHash::clipboardHash(textDictionary(QStringLiteral("imported"))));
    EXPECT_EQ(clip.createdDate, QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC));
    // The file gives neither an update date nor a sort order, so both start as the creation date.
    EXPECT_EQ(clip.updatedDate, clip.createdDate);
    EXPECT_EQ(clip.dragSortOrder, clip.createdDate);
    EXPECT_FALSE(clip.isSystemClip);
    EXPECT_EQ(clip.type, QStringLiteral("Imported"));
    // The file has no entries for the trigger or the system type: a space trigger defaults to
    // true, the trigger itself to off, and osType to 1.
    EXPECT_TRUE(clip.triggerSpace);
    EXPECT_FALSE(clip.triggerStatus);
    EXPECT_EQ(clip.osType, 1);
    EXPECT_TRUE(clip.appURL.isEmpty() && !clip.appURL.isNull());
    EXPECT_EQ(clip.clipDictionary(), textDictionary(QStringLiteral("imported")));
    EXPECT_EQ(takePosted(), QStringList{QStringLiteral("menuContentChanged")});
}

TEST_F(Import, DatesAndWrongTypes)
{
    QVariantMap creation = clipFile(QStringLiteral("a"));
    creation.remove(QStringLiteral("createdDate"));
    // "creationDate" is a second key for the date and is read when "createdDate" is absent.
    creation.insert(QStringLiteral("creationDate"), QDateTime::fromSecsSinceEpoch(5, Qt::UTC));
    store->importClip(creation);
    QVariantMap wrong = clipFile(QStringLiteral("b"));
    // A "createdDate" that is present but no date blocks the fallback: the 6 seconds of
    // "creationDate" are ignored and the clip gets an invalid date.
    wrong.insert(QStringLiteral("createdDate"), QStringLiteral("yesterday"));
    wrong.insert(QStringLiteral("creationDate"), QDateTime::fromSecsSinceEpoch(6, Qt::UTC));
    wrong.insert(QStringLiteral("osType"), QStringLiteral("mac"));
    wrong.insert(QStringLiteral("space"), QStringLiteral("no"));
    wrong.insert(QStringLiteral("appURL"), 3);
    store->importClip(wrong);
    // One clip has no valid date, so the order of storing is used to tell the two apart by
    // position.
    const auto clips = clipsOf(QStringLiteral("Imported"), ClipOrder::storeOrder);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].createdDate, QDateTime::fromSecsSinceEpoch(5, Qt::UTC));
    EXPECT_FALSE(clips[1].createdDate.isValid());
    EXPECT_FALSE(clips[1].updatedDate.isValid());
    EXPECT_FALSE(clips[1].dragSortOrder.isValid());
    EXPECT_EQ(clips[1].osType, 1);
    EXPECT_TRUE(clips[1].triggerSpace);
    // A URL of the wrong type becomes null, while a missing one becomes an empty string, as
    // ClipFromAFile checks.
    EXPECT_TRUE(clips[1].appURL.isNull());
    QVariantMap undated = clipFile(QStringLiteral("c"));
    undated.remove(QStringLiteral("createdDate"));
    store->importClip(undated);
    const Clip now = clipsOf(QStringLiteral("Imported"), ClipOrder::storeOrder).back();
    // With neither date key the import takes the current time; the 60 seconds allow for a slow
    // test run.
    EXPECT_LT(qAbs(now.createdDate.secsTo(QDateTime::currentDateTimeUtc())), 60);
}

TEST_F(Import, DuplicatesByTheRecomputedHash)
{
    settings->setBool(DefaultsKey::DeleteDuplicateClips, true);
    for (int i = 0; i < 3; ++i) {
        QVariantMap file = clipFile(QStringLiteral("same"));
        // The files claim the hashes 0, 1 and 2. If these were believed, 3 clips would remain
        // instead of 1.
        file.insert(QStringLiteral("hashKey"), qint64(i)); // every file claims another hash
        store->importClip(file);
    }
    EXPECT_EQ(clipsOf(QStringLiteral("Imported")).size(), 1u);
    settings->setBool(DefaultsKey::DeleteDuplicateClips, false);
    store->importClip(clipFile(QStringLiteral("same")));
    EXPECT_EQ(clipsOf(QStringLiteral("Imported")).size(), 2u);
}

TEST_F(Import, LimitIsTestedBeforeAnythingIsRemoved)
{
    // 499 rows leave room for one more, so the next import is accepted and makes 500.
    fillImportedSet(499);
    store->importClip(clipFile(QStringLiteral("the 500th")));
    EXPECT_EQ(store->clipsCount(setNamed(QStringLiteral("Imported"))), 500);
    settings->setBool(DefaultsKey::DeleteDuplicateClips, true);
    settings->setInteger(DefaultsKey::ClipsLimit, 300);
    // This clip duplicates the one imported above. Removing that one first would bring the set
    // down to 499 and let the import through, so the limit has to be tested before.
    store->importClip(clipFile(QStringLiteral("the 500th")));
    // Refused whole: the duplicate was not removed either.
    EXPECT_EQ(store->clipsCount(setNamed(QStringLiteral("Imported"))), 500);
    EXPECT_EQ(textsOf(QStringLiteral("Imported")).count(QStringLiteral("the 500th")), 1);
    // The refused import still raises the setting from 300 to 500, the number of clips the set
    // holds.
    EXPECT_EQ(settings->integerForKey(DefaultsKey::ClipsLimit), 500);
    // A setting above 500 must not be pulled down to 500 by an import into a full set.
    settings->setInteger(DefaultsKey::ClipsLimit, 600);
    store->importClip(clipFile(QStringLiteral("x")));
    EXPECT_EQ(settings->integerForKey(DefaultsKey::ClipsLimit), 600);
}

TEST_F(Import, LimitRisesInStepsOfFifty)
{
    struct Case {
        int clips;
        int limit;
        int after;
    } cases[] = {{48, 50, 50},
                 {49, 50, 100},
                 {479, 480, 500},
                 // 0 is no limit, and stays so, also when the set is full.
                 {0, 0, 0},
                 {49, 0, 0},
                 {500, 0, 0}};
    for (const Case& c : cases) {
        // The cases share one store, so the rows of the case before have to go first.
        runSql(QStringLiteral("DELETE FROM clips"));
        fillImportedSet(c.clips);
        settings->setInteger(DefaultsKey::ClipsLimit, c.limit);
        store->importClip(clipFile(QStringLiteral("x")));
        EXPECT_EQ(settings->integerForKey(DefaultsKey::ClipsLimit), c.after) << c.clips;
    }
}

TEST_F(Import, NothingWithoutDataOrTarget)
{
    QVariantMap noData = clipFile(QStringLiteral("x"));
    noData.remove(QStringLiteral("dataDictionary"));
    store->importClip(noData);
    QVariantMap wrongData = clipFile(QStringLiteral("x"));
    wrongData.insert(QStringLiteral("dataDictionary"), QStringLiteral("not data"));
    store->importClip(wrongData);
    QVariantMap truncated = clipFile(QStringLiteral("x"));
    // The first 30 bytes have the right type but are no complete archive, so this case fails in
    // decoding rather than in the type test.
    truncated.insert(QStringLiteral("dataDictionary"),
                     ClipArchive::archive(textDictionary(QStringLiteral("x"))).left(30));
    store->importClip(truncated);
    EXPECT_EQ(store->clipsCount(), 0);
    EXPECT_TRUE(printed(QStringLiteral("can't be read")));
    // Takes back the target chosen in SetUp(), so that even a readable file has nowhere to go.
    store->setImportTargetClipSet(std::nullopt);
    store->importClip(clipFile(QStringLiteral("x")));
    EXPECT_EQ(store->clipsCount(), 0);
}

TEST_F(Import, OnlineTheClipIsUploaded)
{
    goOnline();
    store->importClip(clipFile(QStringLiteral("up")));
    const Clip imported = clipsOf(QStringLiteral("Imported")).front();
    EXPECT_EQ(sync->cache.calls, QStringList{QStringLiteral("saveClip %1").arg(imported.id())});
    // The upload holds the clip's data.
    ASSERT_EQ(sync->cache.savedClips.size(), 1u);
    EXPECT_TRUE(sync->cache.savedClips[0].hasDataDictionary());
    // Compares the archived bytes themselves, so the upload carries the same data as the stored
    // clip.
    EXPECT_EQ(sync->cache.savedClips[0].dataDictionary(), imported.dataDictionary());
}

} // namespace
