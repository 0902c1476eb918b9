#include "StoreTestFixture.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/controller/OfflineDeletionQueues.h"
#include "store/model/ClipHash.h"
#include "store/persistence/ClipStoreReader.h"

#include <QCoreApplication>
#include <QThread>

namespace {

class Capture : public StoreTestFixture {
protected:
    ClipData concealedCopy(const QString& text)
    {
        ClipData record = textCopy(text);
        record.clipDict->insert(QStringLiteral("org.nspasteboard.ConcealedType"), QByteArray());
        return record;
    }
    int clipsInFile()
    {
        auto reader = stack->openReader();
        int count = 0;
        for (const ClipSet& clipSet : reader->fetchAllClipSets())
            count += reader->clipsCount(clipSet.id());
        return count;
    }
    std::vector<Clip> marked()
    {
        std::vector<Clip> result;
        for (const Clip& clip : clipsOf(QStringLiteral("History")))
            if (clip.isSystemClip)
                result.push_back(clip);
        return result;
    }
};

TEST_F(Capture, FirstCaptureIntoEmptyHistory)
{
    desktopApps.setFrontmostApplicationNamed(QStringLiteral("org.gnome.TextEditor"));
    store->addClip(textCopy(QStringLiteral("hello")));
    const auto clips = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(clips.size(), 1u);
    const Clip& clip = clips[0];
    EXPECT_TRUE(clip.isSystemClip);
    EXPECT_TRUE(clip.createdDate.isValid());
    EXPECT_EQ(clip.dragSortOrder, clip.createdDate);
    EXPECT_EQ(clip.updatedDate, clip.createdDate);
    EXPECT_EQ(clip.osType, 1);
    EXPECT_TRUE(clip.triggerSpace);
    EXPECT_FALSE(clip.triggerStatus);
    EXPECT_FALSE(clip.syncStatus);
    EXPECT_TRUE(clip.recordName.isNull());
    EXPECT_EQ(clip.type, QStringLiteral("History"));
    EXPECT_EQ(clip.category, QStringLiteral("Text"));
    EXPECT_EQ(clip.appName, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_FALSE(clip.appURL.isEmpty());
    EXPECT_EQ(clip.hashKey, ClipHash::clipboardHash(textDictionary(QStringLiteral("hello"))));
    EXPECT_EQ(clip.clipDictionary(), textDictionary(QStringLiteral("hello")));
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipCopiesCount), 1);
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipCopiedCharsCount), 5);
    EXPECT_EQ(takePosted(), (QStringList{"clipAdded", "copyCounted"}));
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.first().clipSetName, QStringLiteral("History"));
    EXPECT_EQ(announced.first().clip.id(), clip.id());
    EXPECT_EQ(announced.first().clip.clipDictionary(), textDictionary(QStringLiteral("hello")));
}

// Whoever shows the counters reads them, and the number of clips, when told:
// the copy is stored by then.
TEST_F(Capture, TheCountersMessageComesWithTheCopyStored)
{
    std::vector<std::pair<int, qint64>> seen;
    QObject owner;
    QObject::connect(&storeEvents, &StoreEvents::copyCounted, &owner, [&] {
        seen.emplace_back(store->clipsCount(), settings->integerForKey(StatsKey::ClipCopiesCount));
    });
    store->addClip(textCopy(QStringLiteral("one")));
    store->addClip(textCopy(QStringLiteral("two")));
    EXPECT_EQ(seen, (std::vector<std::pair<int, qint64>>{{1, 1}, {2, 2}}));
}

TEST_F(Capture, DuplicatesAreRemovedWhenAskedFor)
{
    store->addClip(textCopy(QStringLiteral("same")));
    store->addClip(textCopy(QStringLiteral("same")));
    ASSERT_EQ(clipsOf(QStringLiteral("History")).size(), 2u);
    EXPECT_EQ(marked().size(), 1u);
    EXPECT_EQ(marked().front().id(), clipsOf(QStringLiteral("History")).front().id());
    // The announcement carries the new copy, not the older one of equal content.
    EXPECT_EQ(announced.last().clip.id(), clipsOf(QStringLiteral("History")).front().id());

    settings->setBool(DefaultsKey::DeleteDuplicateClips, true);
    store->addClip(textCopy(QStringLiteral("same")));
    const auto clips = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(clips.size(), 2u); // the oldest copy went
    EXPECT_TRUE(clips[0].isSystemClip);
}

TEST_F(Capture, MoveLastPastedToZeroMovesTheDataToTheTop)
{
    settings->setBool(DefaultsKey::MoveLastPastedToZero, true);
    store->addClip(textCopy(QStringLiteral("old")));
    store->addClip(textCopy(QStringLiteral("middle")));
    store->addClip(textCopy(QStringLiteral("old")));
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"old", "middle"}));
}

TEST_F(Capture, LimitTrimsOneOldestClip)
{
    settings->setInteger(DefaultsKey::ClipsLimit, 3);
    for (const QString text :
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")})
        store->addClip(textCopy(text));
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"4", "3", "2"}));
    settings->setInteger(DefaultsKey::ClipsLimit, 0);
    store->addClip(textCopy(QStringLiteral("5")));
    EXPECT_EQ(clipsOf(QStringLiteral("History")).size(), 4u);
}

TEST_F(Capture, RejectedPreviousClipIsDeletedAndItsRecordQueued)
{
    store->addClip(textCopy(QStringLiteral("first")));
    runSql(QStringLiteral("UPDATE clips SET record_name = 'rec-first', sync_status = 1"));
    settings->setBool(DefaultsKey::ShowTextClip, false);
    store->addClip(textCopy(QStringLiteral("second")));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("second")});
    EXPECT_EQ(getOfflineDeletedClips(*settings), QStringList{QStringLiteral("rec-first")});
}

TEST_F(Capture, KeptPreviousClipLosesItsMark)
{
    store->addClip(textCopy(QStringLiteral("first")));
    runSql(QStringLiteral("UPDATE clips SET type = 'Elsewhere'"));
    store->addClip(textCopy(QStringLiteral("second")));
    const auto clips = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_TRUE(clips[0].isSystemClip);
    EXPECT_FALSE(clips[1].isSystemClip);
    EXPECT_EQ(clips[1].type, QStringLiteral("History"));
}

TEST_F(Capture, CopyTargetStoresTwiceAndHistoryKeepsTheLatest)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("W")));
    store->addClip(textCopy(QStringLiteral("before")));
    takePosted();
    // The user picks W as copy target while History is the target.
    store->setFirstCopy(true);
    announced.clear();
    store->addClip(textCopy(QStringLiteral("A"), QStringLiteral("W")));
    EXPECT_EQ(textsOf(QStringLiteral("W")), QStringList{QStringLiteral("A")});
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"A", "before"}));
    EXPECT_FALSE(clipsOf(QStringLiteral("W")).front().isSystemClip);
    EXPECT_EQ(clipsOf(QStringLiteral("W")).front().type, QStringLiteral("W"));
    store->addClip(textCopy(QStringLiteral("B"), QStringLiteral("W")));
    EXPECT_EQ(textsOf(QStringLiteral("W")), (QStringList{"B", "A"}));
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"B", "before"}));
    EXPECT_TRUE(clipsOf(QStringLiteral("History")).front().isSystemClip);
    QStringList announcedClips;
    for (const Announced& entry : std::as_const(announced))
        announcedClips << entry.clipSetName + QLatin1Char('/') + entry.clip.clipText +
                              QLatin1Char('/') + entry.clip.clipSetName();
    EXPECT_EQ(announcedClips,
              (QStringList{"W/A/W", "History/A/History", "W/B/W", "History/B/History"}));
    EXPECT_EQ(takePosted().count(QStringLiteral("clipAdded")), 4);
}

// A copy sent to a set on its own (the copy-to-set menu and its hot keys)
// takes no routed copy's place: the newest clip of "History" stays, whether
// "History" or another set is the target of every copy. The copies routed to
// a chosen set still leave only the latest of them, after the first.
TEST_F(Capture, ACopySentToASetOnItsOwnKeepsTheNewestClipOfHistory)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("W")));
    const QString favorites = QStringLiteral("Favorites");
    const auto single = [&](const QString& text) {
        ClipData record = textCopy(text, favorites);
        record.singleCopy = true;
        store->addClip(record);
    };
    for (const char* text : {"p-one", "p-two", "p-three"})
        store->addClip(textCopy(QString::fromLatin1(text)));
    single(QStringLiteral("sel-1"));
    single(QStringLiteral("sel-2"));
    EXPECT_EQ(textsOf(QStringLiteral("History")),
              (QStringList{"sel-2", "sel-1", "p-three", "p-two", "p-one"}));
    EXPECT_EQ(textsOf(favorites), (QStringList{"sel-2", "sel-1"}));
    EXPECT_EQ(marked().size(), 1u);

    // Every copy goes to W now.
    store->setFirstCopy(true);
    for (const char* text : {"w-one", "w-two"})
        store->addClip(textCopy(QString::fromLatin1(text), QStringLiteral("W")));
    EXPECT_EQ(textsOf(QStringLiteral("History")),
              (QStringList{"w-two", "sel-2", "sel-1", "p-three", "p-two", "p-one"}));
    single(QStringLiteral("sel-3"));
    for (const char* text : {"w-three", "w-four"})
        store->addClip(textCopy(QString::fromLatin1(text), QStringLiteral("W")));
    EXPECT_EQ(
        textsOf(QStringLiteral("History")),
        (QStringList{"w-four", "sel-3", "w-two", "sel-2", "sel-1", "p-three", "p-two", "p-one"}));
    EXPECT_EQ(textsOf(QStringLiteral("W")), (QStringList{"w-four", "w-three", "w-two", "w-one"}));
    EXPECT_EQ(marked().size(), 1u);
}

// A picture still without its thumbnail is announced as the store lists it,
// in the chosen set and in History alike: awaiting the thumbnail, its data
// left in the store (read from there when asked for), so that whoever lists
// it never decodes it.
TEST_F(Capture, AStoredPictureIsAnnouncedAsTheStoreListsIt)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("W")));
    store->setFirstCopy(true);
    announced.clear();
    ClipData picture = imageCopy(100, 'p');
    picture.type = QStringLiteral("W");
    store->addClip(picture);
    ASSERT_EQ(announced.size(), 2);
    for (const Announced& entry : std::as_const(announced)) {
        SCOPED_TRACE(entry.clipSetName.toStdString());
        EXPECT_EQ(entry.clip.clipSetName(), entry.clipSetName);
        EXPECT_GT(entry.clip.id(), 0);
        EXPECT_TRUE(entry.clip.awaitsThumbnail());
        EXPECT_TRUE(entry.clip.listedByThumbnail());
        // Its data are read from the store when asked for.
        EXPECT_EQ(Clip(entry.clip).clipDictionary(), picture.clipDict);
    }
}

TEST_F(Capture, CopyTargetThatNoLongerExists)
{
    store->addClip(textCopy(QStringLiteral("one"), QStringLiteral("Gone")));
    store->addClip(textCopy(QStringLiteral("two"), QStringLiteral("Gone")));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("two")});
    EXPECT_EQ(store->clipsCount(), 1);
}

TEST_F(Capture, ExcludedApplicationCopiesStayInMemory)
{
    desktopApps.setFrontmostApplicationNamed(QStringLiteral("org.gnome.Terminal"));
    store->addClip(textCopy(QStringLiteral("normal")));
    settings->setArray(DefaultsKey::ExcludedAppsList, {QStringLiteral("keepassxc")});
    desktopApps.setFrontmostApplicationNamed(QStringLiteral("keepassxc"));
    goOnline();
    goOffline();
    store->addClip(textCopy(QStringLiteral("secret one")));
    store->addClip(textCopy(QStringLiteral("secret two")));
    // Clip 0 is the latest secret; the clip before the password manager
    // stays, still marked; nothing secret is in the file.
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"secret two", "normal"}));
    EXPECT_EQ(store->getSystemClipDictionary(), textDictionary(QStringLiteral("secret two")));
    EXPECT_TRUE(store->getSystemClip().isVolatile());
    EXPECT_EQ(announced.last().clip.clipText, QStringLiteral("secret two"));
    EXPECT_TRUE(announced.last().clip.isVolatile());
    EXPECT_EQ(clipsInFile(), 1);
    EXPECT_EQ(store->clipsCount(), 1);
    // The next ordinary copy replaces it.
    desktopApps.setFrontmostApplicationNamed(QStringLiteral("org.gnome.Terminal"));
    store->setNetworkReachable(true);
    store->addClip(textCopy(QStringLiteral("after")));
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"after", "normal"}));
    EXPECT_EQ(clipsInFile(), 2);
    // Only the new clip 0 is marked: the mark the clip before the password
    // manager kept goes with the copy that replaced the secret.
    ASSERT_EQ(marked().size(), 1u);
    EXPECT_EQ(marked().front().clipText, QStringLiteral("after"));
    EXPECT_EQ(store->getSystemClipView().clipId, marked().front().id());
    for (const Clip& saved : sync->cache.savedClips)
        EXPECT_FALSE(saved.clipText.startsWith(QStringLiteral("secret")));
}

TEST_F(Capture, ExcludedCopyDeletesAnEarlierClipOfTheSameApplication)
{
    desktopApps.setFrontmostApplicationNamed(QStringLiteral("keepassxc"));
    store->addClip(textCopy(QStringLiteral("copied before it was excluded")));
    settings->setArray(DefaultsKey::ExcludedAppsList, {QStringLiteral("keepassxc")});
    store->addClip(textCopy(QStringLiteral("secret")));
    EXPECT_EQ(clipsInFile(), 0);
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("secret")});
}

TEST_F(Capture, ConcealedCopiesFollowTheirSetting)
{
    store->addClip(concealedCopy(QStringLiteral("hunter2")));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("hunter2")});
    EXPECT_EQ(clipsInFile(), 0);
    // A copy target never receives it either.
    ASSERT_TRUE(store->addClipSet(QStringLiteral("W")));
    ClipData routed = concealedCopy(QStringLiteral("hunter3"));
    routed.type = QStringLiteral("W");
    store->addClip(routed);
    EXPECT_TRUE(textsOf(QStringLiteral("W")).isEmpty());
    EXPECT_EQ(clipsInFile(), 0);
    store->addClip(textCopy(QStringLiteral("plain")));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("plain")});

    // With the setting on, the user keeps such copies.
    settings->setBool(DefaultsKey::ShowPasswordClip, true);
    store->addClip(concealedCopy(QStringLiteral("kept")));
    EXPECT_EQ(clipsInFile(), 2);
    // Switched off later, the stored concealed clip goes with the next copy.
    settings->setBool(DefaultsKey::ShowPasswordClip, false);
    store->addClip(textCopy(QStringLiteral("next")));
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"next", "plain"}));
}

TEST_F(Capture, TransientAndAutoGeneratedMarkers)
{
    ClipData transient = textCopy(QStringLiteral("t"));
    transient.clipDict->insert(QStringLiteral("org.nspasteboard.TransientType"), QByteArray());
    store->addClip(transient);
    EXPECT_EQ(clipsInFile(), 0);
    // Only the first marker found decides: concealed (allowed) before
    // transient (not allowed) keeps the copy.
    settings->setBool(DefaultsKey::ShowPasswordClip, true);
    ClipData both = textCopy(QStringLiteral("both"));
    both.clipDict->insert(QStringLiteral("org.nspasteboard.ConcealedType"), QByteArray());
    both.clipDict->insert(QStringLiteral("org.nspasteboard.TransientType"), QByteArray());
    store->addClip(both);
    EXPECT_EQ(clipsInFile(), 1);
}

TEST_F(Capture, ImageClipsCountAndStoreNoText)
{
    ClipData image = imageCopy(100);
    image.clipText = QStringLiteral("e\u0301!"); // a letter with a combining accent and "!"
    store->addClip(image);
    const auto clips = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_TRUE(clips[0].clipText.isNull());
    EXPECT_EQ(settings->integerForKey(StatsKey::PicturesClipCount), 1);
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipCopiedCharsCount), 2);
}

TEST_F(Capture, LargeImagesGoWithTheNextCopyAndTheUserIsTold)
{
    const int mebibyte = 1024 * 1024;
    store->addClip(imageCopy(int(1.9 * mebibyte)));
    store->addClip(textCopy(QStringLiteral("after small image")));
    EXPECT_EQ(clipsOf(QStringLiteral("History")).size(), 2u);
    EXPECT_TRUE(alerts.requests.isEmpty());

    store->addClip(imageCopy(2 * mebibyte, 'j'));
    store->addClip(textCopy(QStringLiteral("after large image")));
    EXPECT_EQ(textsOf(QStringLiteral("History")),
              (QStringList{"after large image", "after small image", ""}));
    // The notice comes once the capture is over.
    EXPECT_TRUE(alerts.requests.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests[0].messageText, QStringLiteral("Tessarine"));
    // It says what the limit is and where it is set: the user may never
    // have set it (it is there from the first run).
    EXPECT_EQ(alerts.requests[0].informativeText,
              QStringLiteral("The large (2.00 MB) image in clip 0 was just replaced by your most "
                             "recent copy.\n\nThe reason for this was the image size limit of "
                             "1 MB, which prevents images over a certain size from moving from "
                             "the system clipboard to the tessarine clip history. To keep larger "
                             "images, raise \"Image size limit\" or turn off \"Leave out images "
                             "larger than the limit\" in Preferences > General > Clips."));
    EXPECT_FALSE(alerts.requests[0].suppressionKey.isEmpty());
    EXPECT_EQ(alerts.requests[0].suppressionTitle,
              QStringLiteral("I understand. Do not show this message again."));
}

// The copy after a large picture (a resize to 10000 x 10000, say) judges it
// by what it was taken in with: none of its data is read again on the GUI
// thread, where reading hundreds of megabytes kept it for a second.
TEST_F(Capture, TheCopyAfterAPictureReadsNoneOfThePicturesData)
{
    store->addClip(imageCopy(3 * 1024 * 1024, 'j'));
    // Its data made unreadable behind the store's back.
    runSql(QStringLiteral("UPDATE clip_archives SET archive = x'00'"));
    store->addClip(textCopy(QStringLiteral("next")));
    EXPECT_FALSE(printed(QStringLiteral("damaged")));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("next")});
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(alerts.requests[0].informativeText.contains(QStringLiteral("(3.00 MB)")))
        << alerts.requests[0].informativeText.toStdString();
}

TEST_F(Capture, TheLargeImageNoticeComesOnceTheCopyIsStored)
{
    store->addClip(imageCopy(2 * 1024 * 1024, 'j'));
    // While the notice is up the store takes other changes, and already
    // holds the copy that replaced the image.
    bool changedDuringNotice = false;
    QStringList historyDuringNotice;
    alerts.responder = [&](const AlertRequest&) {
        changedDuringNotice = store->addClipSet(QStringLiteral("Made during the notice"));
        historyDuringNotice = textsOf(QStringLiteral("History"));
        return AlertAnswer{};
    };
    store->addClip(textCopy(QStringLiteral("after large image")));
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_TRUE(changedDuringNotice);
    EXPECT_TRUE(setNamed(QStringLiteral("Made during the notice")).isStored());
    EXPECT_EQ(historyDuringNotice, QStringList{"after large image"});
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{"after large image"});
}

// The capture that drops a large image does not wait for the user: the
// notice comes after it, and the copies made while it is up are all kept. A
// large image dropped then is not told of again.
TEST_F(Capture, CopiesMadeWhileTheLargeImageNoticeIsUpAreKept)
{
    const int mebibyte = 1024 * 1024;
    store->addClip(imageCopy(2 * mebibyte, 'j'));
    QStringList historyDuringNotice;
    alerts.responder = [&](const AlertRequest&) {
        store->addClip(textCopy(QStringLiteral("while the notice is up")));
        store->addClip(imageCopy(3 * mebibyte, 'k'));
        store->addClip(textCopy(QStringLiteral("after another large image")));
        historyDuringNotice = textsOf(QStringLiteral("History"));
        return AlertAnswer{};
    };
    store->addClip(textCopy(QStringLiteral("after large image")));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(historyDuringNotice, (QStringList{"after another large image",
                                                "while the notice is up", "after large image"}));

    // Once it is answered, the next large image is told of again.
    alerts.responder = {};
    store->addClip(imageCopy(2 * mebibyte, 'l'));
    store->addClip(textCopy(QStringLiteral("after the third large image")));
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.requests.size(), 2);
}

TEST_F(Capture, KindsThatStayOrGo)
{
    struct Case {
        QString category;
        bool stays;
    } cases[] = {{"SVG", true}, {"Pdf", true}, {"CSV", true}, {"Unknown", false}, {"", false}};
    settings->setBool(DefaultsKey::ShowTextClip, false);
    for (const Case& c : cases) {
        store->removeAllHistoryClips();
        ClipData record = textCopy(QStringLiteral("kind"));
        record.category = c.category;
        store->addClip(record);
        store->addClip(imageCopy(10));
        EXPECT_EQ(clipsOf(QStringLiteral("History")).size(), c.stays ? 2u : 1u)
            << c.category.toStdString();
    }
    EXPECT_TRUE(printed(QStringLiteral("default is called")));
}

TEST_F(Capture, OnlineCaptureGoesToSync)
{
    store->addClip(textCopy(QStringLiteral("first")));
    goOnline();
    store->addClip(textCopy(QStringLiteral("second")));
    const qint64 first = clipsOf(QStringLiteral("History"))[1].id();
    const qint64 second = clipsOf(QStringLiteral("History"))[0].id();
    EXPECT_EQ(sync->cache.calls, (QStringList{QStringLiteral("updateSystemClip %1").arg(first),
                                              QStringLiteral("saveClip %1").arg(second)}));
    // The answer of the server comes back through the store.
    store->setClipSyncState(second, true, QStringLiteral("rec-2"));
    EXPECT_EQ(clipsOf(QStringLiteral("History"))[0].recordName, QStringLiteral("rec-2"));
    settings->setBool(DefaultsKey::ShowTextClip, false);
    store->addClip(textCopy(QStringLiteral("third")));
    EXPECT_TRUE(sync->cache.calls.contains(QStringLiteral("deleteClip %1").arg(second)));
    EXPECT_TRUE(getOfflineDeletedClips(*settings).isEmpty());
}

// Sync uploads the new clip as handed over: without its data the record
// would reach other machines as a clip with nothing to paste.
TEST_F(Capture, TheNewClipGoesToSyncWithItsData)
{
    goOnline();
    store->addClip(textCopy(QStringLiteral("copied")));
    ClipData favorite = textCopy(QStringLiteral("kept"));
    favorite.type = QStringLiteral("Favorites");
    store->addClipToClipSet(favorite);
    ASSERT_EQ(sync->cache.savedClips.size(), 2u);
    const QStringList texts{QStringLiteral("copied"), QStringLiteral("kept")};
    for (size_t i = 0; i < 2; ++i) {
        const Clip& saved = sync->cache.savedClips[i];
        EXPECT_TRUE(saved.hasDataDictionary()) << i;
        EXPECT_EQ(saved.clipDictionary(), textDictionary(texts[int(i)])) << i;
    }
}

TEST_F(Capture, DeletionWhileSyncHasOnlyItsZoneCacheIsQueued)
{
    store->addClip(textCopy(QStringLiteral("first")));
    runSql(QStringLiteral("UPDATE clips SET record_name = 'rec-first', sync_status = 1"));
    goOnline(false);
    settings->setBool(DefaultsKey::ShowTextClip, false);
    store->addClip(textCopy(QStringLiteral("second")));
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("second")});
    EXPECT_EQ(getOfflineDeletedClips(*settings), QStringList{QStringLiteral("rec-first")});
}

TEST_F(Capture, FailedCaptureLeavesTheStoreAsItWas)
{
    store->addClip(textCopy(QStringLiteral("first")));
    runSql(QStringLiteral("UPDATE clips SET record_name = 'rec-first', sync_status = 1"));
    settings->setBool(DefaultsKey::ShowTextClip, false);
    takePosted();
    injectFailure(QStringLiteral("clips"), QStringLiteral("INSERT"));
    store->addClip(textCopy(QStringLiteral("second")));
    EXPECT_TRUE(printed(QStringLiteral("Error ")));
    EXPECT_EQ(takePosted(), QStringList{QStringLiteral("copyCounted")});
    clearInjectedFailures();
    // The previous clip was not deleted and its record not queued.
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("first")});
    EXPECT_TRUE(marked().size() == 1);
    EXPECT_TRUE(getOfflineDeletedClips(*settings).isEmpty());
}

TEST_F(Capture, CopyWithoutDataIsRefused)
{
    ClipData empty;
    empty.type = QStringLiteral("History");
    store->addClip(empty);
    empty.clipDict = ClipDictionary();
    store->addClip(empty);
    // Formats offered with nothing in them (a 0-byte PDF) are no data either.
    empty.clipDict = ClipDictionary{{QString(ClipboardType::PDF), QByteArray()},
                                    {QString(ClipboardType::Concealed), QByteArray()}};
    store->addClip(empty);
    store->addClipToClipSet(empty);
    EXPECT_EQ(store->clipsCount(), 0);
    EXPECT_EQ(settings->integerForKey(StatsKey::ClipCopiesCount), 0);
}

TEST_F(Capture, WriteFromAWorkerThreadIsRefused)
{
    QThread* worker = QThread::create([this] { store->addClip(textCopy(QStringLiteral("x"))); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_EQ(store->clipsCount(), 0);
    EXPECT_TRUE(printed(QStringLiteral("GUI thread")));
}

} // namespace
