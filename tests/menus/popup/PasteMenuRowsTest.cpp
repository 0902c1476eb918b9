#include "StoreTestFixture.h"
#include "Tools.h"
#include "tests/app/support/StoreGuiUpdates.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/popup/PasteMenuRows.h"
#include "menus/popup/PopupClipRow.h"
#include "menus/popup/PopupClipRowPrefetcher.h"
#include "menus/popup/PopupClipRowView.h"
#include "menus/records/ClipThumbnails.h"
#include "store/persistence/ClipStoreReader.h"

#include <QBuffer>
#include <QImage>

#include <random>

namespace {

// A picture of noise: its PNG does not compress, so its archive is large.
QByteArray noisePng(int side)
{
    std::mt19937 random(3);
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = random();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class PasteMenuRowsTest : public StoreTestFixture {
protected:
    StoreGuiUpdates guiUpdates{storeEvents};
    void SetUp() override
    {
        StoreTestFixture::SetUp();
        settings->setBool(DefaultsKey::ShowImageClipPreview, true);
        services = std::unique_ptr<ClipMenuServices>(
            new ClipMenuServices{*settings, guiUpdates, desktopApps, *alert});
        services->clips = store.get();
        services->store = store.get();
        services->openReader = [this] { return stack->openReader(); };
        services->hooks.pasteClipFromMenu = [this](const ClipDictionary& dictionary,
                                                   const QString&) { pasted = dictionary; };
        rows = std::make_unique<PasteMenuRows>(*services);
    }
    void TearDown() override
    {
        rows.reset();
        services.reset();
        StoreTestFixture::TearDown();
    }
    // A stored picture clip whose archive is larger than rows keep, taken in
    // as the clipboard engine takes it (with its thumbnail).
    Clip largePicture()
    {
        ClipData copy;
        copy.clipDict = ClipDictionary{{QString(ClipboardType::PNG), noisePng(400)}};
        copy.type = QStringLiteral("History");
        copy.category = QStringLiteral("Image");
        copy.isSystemClip = true;
        store->setThumbnailMaker(&ClipThumbnails::make);
        capture(copy);
        const Clip clip = clipsOf(QStringLiteral("History")).front();
        EXPECT_GT(clip.archiveSize(), PopupClipRowPrefetcher::kMaxKeptArchive);
        return clip;
    }
    std::unique_ptr<PopupClipRow> row(const Clip& clip)
    {
        return std::unique_ptr<PopupClipRow>(
            qobject_cast<PopupClipRow*>(rows->makeRow(clip, 0, 0, nullptr)));
    }

    std::unique_ptr<ClipMenuServices> services;
    std::unique_ptr<PasteMenuRows> rows;
    ClipDictionary pasted;
};

TEST_F(PasteMenuRowsTest, ALargePictureNotReadAheadShowsItsThumbnailAndIsReadWhenPasted)
{
    const Clip clip = largePicture();
    const auto first = row(clip);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->itemType, QStringLiteral("Image"));
    // The picture's data is not read for its row: the thumbnail is drawn, on
    // a worker.
    EXPECT_TRUE(first->menuItemView()->thumbnail().isNull());
    EXPECT_FALSE(first->clipDict.has_value());
    ASSERT_TRUE(waitFor([&] { return !first->menuItemView()->thumbnail().isNull(); }, 10000));
    EXPECT_EQ(first->menuItemView()->thumbnail().size(), QSize(36, 36));
    EXPECT_EQ(first->actImage.size(), QSize(400, 400));
    EXPECT_EQ(first->pictureSize(), QSize(400, 400));

    // Chosen, it pastes the whole clip, read from the store.
    first->trigger();
    EXPECT_EQ(pasted, clip.clipDictionary());
}

TEST_F(PasteMenuRowsTest, RowsReadAheadShowTheirPictureAtOnce)
{
    const Clip clip = largePicture();
    store->addClip(textCopy(QStringLiteral("words")));
    bool done = false;
    QObject::connect(&rows->prefetcher(), &PopupClipRowPrefetcher::prefetched,
                     [&] { done = true; });
    rows->readAhead();
    ASSERT_TRUE(waitFor([&] { return done; }, 10000));
    EXPECT_EQ(rows->prefetcher().cachedRows(), 2);
    const auto picture = row(clip);
    EXPECT_EQ(picture->menuItemView()->thumbnail().size(), QSize(36, 36));
    EXPECT_TRUE(picture->menuItemView()->isShowImgPreview);
    // A small clip keeps its data with the row; a large one does not.
    EXPECT_FALSE(picture->clipDict.has_value());
    const auto text = row(clipsOf(QStringLiteral("History")).front());
    ASSERT_TRUE(text->clipDict.has_value());
    EXPECT_EQ(text->clipDict->value(QString(ClipboardType::String)), QByteArray("words"));
}

TEST_F(PasteMenuRowsTest, WhatIsReadAheadIsBoundedAndRowsOfAClosedMenuAreLetGo)
{
    // Long texts: more of them than the read-ahead holds.
    const qint64 textBytes = 100 * 1024;
    const int texts = int(PopupClipRowPrefetcher::kReadAheadBytes / (2 * textBytes)) + 6;
    settings->setInteger(DefaultsKey::ClipsLimit, 1000);
    for (int i = 0; i < texts; ++i)
        store->addClip(textCopy(QString(textBytes, QChar(u'a' + i % 26)) + QString::number(i)));
    bool done = false;
    QObject::connect(&rows->prefetcher(), &PopupClipRowPrefetcher::prefetched,
                     [&] { done = true; });
    rows->readAhead();
    ASSERT_TRUE(waitFor([&] { return done; }, 20000));
    const int readAhead = rows->prefetcher().cachedRows();
    EXPECT_GT(readAhead, 0);
    EXPECT_LT(readAhead, texts);
    // The newest first: the menu shows them first.
    const std::vector<Clip> history = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(int(history.size()), texts);
    EXPECT_TRUE(rows->prefetcher().content(history.front(), false));
    EXPECT_FALSE(rows->prefetcher().content(history.back(), false));

    // An open menu makes every row; once it has closed, what it read beyond
    // the read-ahead is let go.
    std::vector<std::unique_ptr<PopupClipRow>> made;
    for (const Clip& clip : history)
        made.push_back(row(clip));
    EXPECT_EQ(rows->prefetcher().cachedRows(), texts);
    made.clear();
    rows->menuClosed();
    EXPECT_EQ(rows->prefetcher().cachedRows(), readAhead);
    EXPECT_TRUE(rows->prefetcher().content(history.front(), false));
}

// A user who keeps a hundred thousand clips lets the menu list them all; the
// rows read ahead after a start and after each copy stay a fixed number, so
// that work doesn't grow with the store (the rest are read as the menu is
// made).
TEST_F(PasteMenuRowsTest, RowsReadAheadAreAFixedNumberHoweverManyTheMenuLists)
{
    const int texts = PopupClipRowPrefetcher::kReadAheadRowsPerSet + 40;
    settings->setInteger(DefaultsKey::ClipsLimit, 100000);
    for (int i = 0; i < texts; ++i)
        store->addClip(textCopy(QStringLiteral("text %1").arg(i)));
    bool done = false;
    QObject::connect(&rows->prefetcher(), &PopupClipRowPrefetcher::prefetched,
                     [&] { done = true; });
    rows->readAhead();
    ASSERT_TRUE(waitFor([&] { return done; }, 20000));
    EXPECT_EQ(rows->prefetcher().cachedRows(), PopupClipRowPrefetcher::kReadAheadRowsPerSet);
    const std::vector<Clip> history = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(int(history.size()), texts);
    EXPECT_TRUE(rows->prefetcher().content(history.front(), false));
    EXPECT_FALSE(rows->prefetcher().content(history.back(), false));
}

// A user who keeps a hundred thousand clips in hundreds of sets: the rows
// read ahead after a start and after each copy are those of the sets the
// menu lists first, a fixed number in all (the other sets' rows are read as
// their submenus open), so what they hold doesn't grow with the sets.
TEST_F(PasteMenuRowsTest, RowsReadAheadAreAFixedNumberHoweverManySetsHoldTheClips)
{
    settings->setInteger(DefaultsKey::ClipsLimit, 100000);
    const int perSet = PopupClipRowPrefetcher::kReadAheadRows / 4;
    QStringList sets{QStringLiteral("History"), QStringLiteral("Favorites")};
    for (int s = 0; s < 6; ++s) {
        sets << QStringLiteral("Set %1").arg(s);
        ASSERT_TRUE(store->addClipSet(sets.last()));
    }
    for (const QString& set : sets)
        for (int i = 0; i < perSet; ++i)
            store->addNewClip(set, textDictionary(QStringLiteral("%1 %2").arg(set).arg(i)),
                              QStringLiteral("%1 %2").arg(set).arg(i));
    bool done = false;
    QObject::connect(&rows->prefetcher(), &PopupClipRowPrefetcher::prefetched,
                     [&] { done = true; });
    rows->readAhead();
    ASSERT_TRUE(waitFor([&] { return done; }, 20000));
    EXPECT_EQ(rows->prefetcher().cachedRows(), PopupClipRowPrefetcher::kReadAheadRows);
    // In menu order: History and Favorites first.
    for (const QString& set : {QStringLiteral("History"), QStringLiteral("Favorites")})
        EXPECT_TRUE(rows->prefetcher().content(clipsOf(set).front(), false)) << set.toStdString();
    EXPECT_FALSE(rows->prefetcher().content(clipsOf(sets.last()).front(), false));
}

} // namespace
