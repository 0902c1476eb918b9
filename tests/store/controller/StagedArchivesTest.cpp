#include "StoreTestFixture.h"
#include "Tools.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "store/persistence/StagedArchives.h"
#include "store/persistence/StoreConnection.h"

#include <future>

namespace {

constexpr int kLargeBytes = int(StagedArchives::kMinimumBytes) + 1024;

// A large copy (a resized picture, say) is prepared on a worker, which also
// writes its archive into the store: the GUI thread then stores the clip
// without writing its bytes (a picture of a hundred megabytes kept it for
// seconds).
class StagedArchivesTest : public StoreTestFixture {
protected:
    // The copy's preparation, run on a worker as the clipboard engine runs it.
    PreparedCopy prepareOnWorker(const ClipData& record)
    {
        const CopyPreparer prepare = store->copyPreparer();
        return std::async(std::launch::async, [prepare, record] { return prepare(record); }).get();
    }
    // The archives in the store file, by their clip ids, and their sizes.
    QHash<qint64, qint64> archives()
    {
        QHash<qint64, qint64> sizes;
        StoreStatement rows = stack->persistentContainer()->prepare(
            "SELECT clip_id, length(archive) FROM clip_archives");
        while (rows.next())
            sizes.insert(rows.integer(0), rows.integer(1));
        return sizes;
    }
    // Archives no clip holds.
    int archivesWithoutClip()
    {
        StoreStatement count = stack->persistentContainer()->prepare(
            "SELECT count(*) FROM clip_archives a WHERE NOT EXISTS "
            "(SELECT 1 FROM clips c WHERE c.id = a.clip_id)");
        return count.next() ? int(count.integer(0)) : -1;
    }
};

TEST_F(StagedArchivesTest, ALargeCopysArchiveIsInTheStoreBeforeTheGuiThreadStoresItsClip)
{
    const ClipData picture = imageCopy(kLargeBytes);
    const PreparedCopy prepared = prepareOnWorker(picture);
    // Written by the worker, held by no clip yet: nothing lists it.
    const QHash<qint64, qint64> staged = archives();
    ASSERT_EQ(staged.size(), 1);
    EXPECT_EQ(staged.cbegin().value(), prepared.archive.size());
    EXPECT_EQ(store->clipsCount(), 0);
    EXPECT_TRUE(clipsOf(QStringLiteral("History")).empty());

    store->addPreparedClip(picture, store->copySource(), prepared);
    const std::vector<Clip> history = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(history.size(), 1u);
    // The clip took that archive, under its id; none was written again.
    EXPECT_EQ(history.front().id(), staged.cbegin().key());
    EXPECT_EQ(archives(), staged);
    EXPECT_EQ(history.front().clipDictionary(), *picture.clipDict);
    EXPECT_EQ(store->getSystemClipDictionary(), *picture.clipDict);
    // Read again from the file after a restart.
    reopen();
    EXPECT_EQ(clipsOf(QStringLiteral("History")).front().clipDictionary(), *picture.clipDict);
    EXPECT_EQ(archivesWithoutClip(), 0);
}

TEST_F(StagedArchivesTest, ACopyForAnotherSetHasItsArchiveStagedForEachOfItsClips)
{
    ClipData picture = imageCopy(kLargeBytes);
    picture.type = QStringLiteral("Favorites");
    const PreparedCopy prepared = prepareOnWorker(picture);
    EXPECT_EQ(archives().size(), 2);
    store->addPreparedClip(picture, store->copySource(), prepared);
    for (const QString set : {QStringLiteral("Favorites"), QStringLiteral("History")}) {
        const std::vector<Clip> clips = clipsOf(set);
        ASSERT_EQ(clips.size(), 1u) << set.toStdString();
        EXPECT_EQ(clips.front().clipDictionary(), *picture.clipDict) << set.toStdString();
    }
    EXPECT_EQ(archives().size(), 2);
    EXPECT_EQ(archivesWithoutClip(), 0);
}

// A small copy's archive is written by the store itself, as before.
TEST_F(StagedArchivesTest, ASmallCopyIsNotStaged)
{
    const ClipData picture = imageCopy(64 * 1024);
    const PreparedCopy prepared = prepareOnWorker(picture);
    EXPECT_TRUE(prepared.stagedArchives.empty());
    EXPECT_TRUE(archives().isEmpty());
    store->addPreparedClip(picture, store->copySource(), prepared);
    EXPECT_EQ(archives().size(), 1);
}

TEST_F(StagedArchivesTest, AStagedArchiveNoClipTakesGoes)
{
    // A copy made in an excluded application is kept in memory only.
    settings->setArray(DefaultsKey::ExcludedAppsList, {QStringLiteral("keepassxc")});
    desktopApps.setFrontmostApplicationNamed(QStringLiteral("keepassxc"));
    const ClipData picture = imageCopy(kLargeBytes);
    const PreparedCopy prepared = prepareOnWorker(picture);
    ASSERT_EQ(archives().size(), 1);
    store->addPreparedClip(picture, store->copySource(), prepared);
    EXPECT_TRUE(store->getSystemClip().isVolatile());
    EXPECT_EQ(store->getSystemClipDictionary(), *picture.clipDict);
    EXPECT_TRUE(waitFor([&] { return archives().isEmpty(); }, 10000));
}

TEST_F(StagedArchivesTest, AClipStoredWhileAnArchiveIsStagedKeepsItsOwnData)
{
    const ClipData picture = imageCopy(kLargeBytes);
    const PreparedCopy prepared = prepareOnWorker(picture);
    // A copy stored meanwhile (a small one, by the GUI thread).
    store->addClip(textCopy(QStringLiteral("meanwhile")));
    store->addPreparedClip(picture, store->copySource(), prepared);
    const std::vector<Clip> history = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].clipDictionary(), *picture.clipDict);
    EXPECT_EQ(history[1].clipDictionary(), textDictionary(QStringLiteral("meanwhile")));
    EXPECT_EQ(archivesWithoutClip(), 0);
}

TEST_F(StagedArchivesTest, AnArchiveStagedByAProgramThatEndedGoesWhenTheStoreOpens)
{
    store->addClip(textCopy(QStringLiteral("kept")));
    // Prepared, never stored: the program ended in between.
    prepareOnWorker(imageCopy(kLargeBytes));
    ASSERT_EQ(archivesWithoutClip(), 1);
    reopen();
    EXPECT_EQ(archivesWithoutClip(), 0);
    EXPECT_EQ(archives().size(), 1);
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("kept")});
}

} // namespace
