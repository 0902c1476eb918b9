#include "StoreTestFixture.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "store/persistence/ClipStoreReader.h"

#include <QThread>

#include <atomic>

namespace {

// A picture copy's thumbnail is made once, when it is taken in, and kept
// beside it: the store hands it back with the clip without the clip's data,
// also after a restart, and drops it when the data it was made from changes.
class Thumbnails : public StoreTestFixture {
protected:
    std::atomic<int> made{0};

    void SetUp() override
    {
        StoreTestFixture::SetUp();
        useMaker();
    }
    void useMaker()
    {
        store->setThumbnailMaker([this](const ClipDictionary& dictionary) {
            ++made;
            ClipThumbnail thumbnail;
            if (!dictionary.contains(QString(ClipboardType::PNG)))
                return thumbnail;
            thumbnail.image =
                QByteArray("thumbnail of ") + dictionary.value(QString(ClipboardType::PNG)).left(4);
            thumbnail.pictureSize = QSize(4000, 3000);
            thumbnail.pictureType = QString(ClipboardType::PNG);
            thumbnail.address = QStringLiteral("https://example.com/p.png");
            return thumbnail;
        });
    }
    // Takes the copy in as the clipboard engine does a large one.
    void capture(const ClipData& record)
    {
        const CopySource source = store->copySource();
        const PreparedCopy prepared = store->copyPreparer()(record);
        store->addPreparedClip(record, source, prepared);
    }
    Clip newest() { return clipsOf(QStringLiteral("History")).front(); }
};

TEST_F(Thumbnails, APictureCopyKeepsTheThumbnailMadeWhenItWasTakenIn)
{
    capture(imageCopy(5000, 'p'));
    ASSERT_EQ(made, 1);
    const Clip clip = newest();
    EXPECT_EQ(clip.pictureState(), Clip::PictureState::picture);
    EXPECT_EQ(clip.pictureSize(), QSize(4000, 3000));
    EXPECT_EQ(clip.pictureType(), QString(ClipboardType::PNG));
    EXPECT_EQ(clip.thumbnailImage(), QByteArray("thumbnail of pppp"));
    EXPECT_EQ(clip.pictureAddress(), QStringLiteral("https://example.com/p.png"));
    EXPECT_TRUE(clip.listedByThumbnail());
    EXPECT_FALSE(clip.awaitsThumbnail());

    // Read by a worker's connection and after a restart: the same, and
    // nothing is made again.
    const std::unique_ptr<ClipStoreReader> reader = stack->openReader();
    const std::optional<Clip> read = reader->clip(clip.id());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->thumbnailImage(), QByteArray("thumbnail of pppp"));
    reopen();
    useMaker();
    const Clip again = newest();
    EXPECT_EQ(again.thumbnailImage(), QByteArray("thumbnail of pppp"));
    EXPECT_EQ(again.pictureSize(), QSize(4000, 3000));
    EXPECT_EQ(made, 1);
}

// The new clip goes out as the store lists it: by the thumbnail made when it
// was taken in, its data read from the store when asked for, not a copy of
// them held in memory.
TEST_F(Thumbnails, APictureCopyIsAnnouncedWithItsThumbnailAsTheStoreListsIt)
{
    announced.clear();
    capture(imageCopy(5000, 'p'));
    ASSERT_EQ(announced.size(), 1);
    const Clip shown = announced.front().clip;
    const Clip listed = newest();
    EXPECT_EQ(shown.id(), listed.id());
    EXPECT_EQ(shown.pictureState(), Clip::PictureState::picture);
    EXPECT_EQ(shown.pictureSize(), listed.pictureSize());
    EXPECT_EQ(shown.pictureType(), listed.pictureType());
    EXPECT_EQ(shown.pictureAddress(), listed.pictureAddress());
    EXPECT_EQ(shown.thumbnailImage(), QByteArray("thumbnail of pppp"));
    EXPECT_TRUE(shown.listedByThumbnail());
    EXPECT_FALSE(shown.awaitsThumbnail());

    runSql(QStringLiteral("UPDATE clip_archives SET archive = x'0badda7a' WHERE clip_id = %1")
               .arg(listed.id()));
    EXPECT_EQ(shown.dataDictionary(), QByteArray::fromHex("0badda7a"));
}

TEST_F(Thumbnails, ATextCopyIsKnownToShowNoPicture)
{
    ClipData record = textCopy(QStringLiteral("words"));
    capture(record);
    const Clip clip = newest();
    EXPECT_EQ(clip.pictureState(), Clip::PictureState::none);
    EXPECT_TRUE(clip.thumbnailImage().isNull());
    EXPECT_FALSE(clip.listedByThumbnail());
}

TEST_F(Thumbnails, ACopyTakenInAtOnceAwaitsItsThumbnail)
{
    // addClip() makes no thumbnail on the GUI thread: the clip waits for
    // one to be made off it.
    store->addClip(imageCopy(5000));
    EXPECT_EQ(made, 0);
    const Clip clip = newest();
    EXPECT_EQ(clip.pictureState(), Clip::PictureState::unknown);
    EXPECT_TRUE(clip.awaitsThumbnail());
    const std::unique_ptr<ClipStoreReader> reader = stack->openReader();
    const std::vector<Clip> waiting = reader->clipsAwaitingThumbnails(10);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting.front().id(), clip.id());

    ClipThumbnail thumbnail;
    thumbnail.image = "made later";
    thumbnail.pictureSize = QSize(10, 20);
    thumbnail.pictureType = QString(ClipboardType::PNG);
    EXPECT_TRUE(store->storeThumbnail(clip.id(), clip.archiveSize(), thumbnail));
    EXPECT_EQ(newest().thumbnailImage(), QByteArray("made later"));
    EXPECT_TRUE(reader->clipsAwaitingThumbnails(10).empty());
}

TEST_F(Thumbnails, AThumbnailGoesWithTheDataItWasMadeFrom)
{
    capture(imageCopy(5000, 'a'));
    const Clip clip = newest();
    ASSERT_TRUE(clip.hasThumbnail());
    // One made for data the clip no longer has is not kept.
    ClipThumbnail stale;
    stale.image = "stale";
    stale.pictureSize = QSize(1, 1);
    EXPECT_FALSE(store->storeThumbnail(clip.id(), clip.archiveSize() + 1, stale));

    ClipDictionary edited;
    edited.insert(QString(ClipboardType::PNG), QByteArray(7000, 'b'));
    store->updateClipContent(clip.id(), edited, QString());
    const Clip after = newest();
    EXPECT_EQ(after.pictureState(), Clip::PictureState::unknown);
    EXPECT_TRUE(after.awaitsThumbnail());
    EXPECT_TRUE(after.thumbnailImage().isNull());
}

TEST_F(Thumbnails, AStoreWrittenBeforeThumbnailsWereKeptOpensAndAwaitsThem)
{
    capture(imageCopy(5000));
    capture(textCopy(QStringLiteral("text")));
    // The file as a build that kept no thumbnails wrote it.
    runSql(QStringLiteral("DROP TABLE clip_thumbnails"));
    // A worker's reader of such a file reads its clips before any writer of
    // this build has opened it.
    {
        const std::unique_ptr<ClipStoreReader> reader = stack->openReader();
        ASSERT_TRUE(reader);
        const std::vector<Clip> waiting = reader->clipsAwaitingThumbnails(10);
        ASSERT_EQ(waiting.size(), 1u);
        EXPECT_EQ(waiting.front().category, QStringLiteral("Image"));
    }
    reopen();
    const std::vector<Clip> clips = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_FALSE(clips[0].awaitsThumbnail());
    EXPECT_TRUE(clips[1].awaitsThumbnail());
    EXPECT_EQ(clips[1].clipDictionary().value(QString(ClipboardType::PNG)).size(), 5000);
}

} // namespace
