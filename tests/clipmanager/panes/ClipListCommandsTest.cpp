// The clip list's commands on the selected set and the store: new clips,
// deleting the selected clip and what is selected next, "SelectClip", and
// the sort order the menu shows.

#include "PanesFixture.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/records/AttributedText.h"
#include "platform/core/Settings.h"
#include "store/model/ClipArchive.h"

namespace {

class ClipListCommandsTest : public PanesFixture {};

TEST_F(ClipListCommandsTest, ANewClipHoldsItsTitleAsRtfAndTextOnTopOfTheSelectedSet)
{
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("Work"), QStringLiteral("older"), 2);
    open();
    select(QStringLiteral("Work"));
    // The title serves as the content too: the clip is made of this one text.
    clips->createClip(QStringLiteral("New Clip"));
    EXPECT_EQ(textsOf(QStringLiteral("Work")), (QStringList{"New Clip", "older"}));
    // The new clip is the newest, so it is the first one stored in Work.
    const Clip stored = clipsOf(QStringLiteral("Work")).front();
    const std::optional<ClipDictionary> data =
        ClipArchive::unarchive(stored.dataDictionary()).dictionary;
    ASSERT_TRUE(data);
    // Exactly two entries, plain text and RTF; the checks below show that both give the same
    // words.
    EXPECT_EQ(data->keys().size(), 2);
    EXPECT_EQ(data->value(QString(ClipboardType::String)), QByteArray("New Clip"));
    const std::optional<AttributedText> rtf =
        AttributedText::fromRtf(data->value(QString(ClipboardType::RTF)));
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->string(), QStringLiteral("New Clip"));
    // The window selects the set's first clip, the new one.
    EXPECT_EQ(state().selectedClipSet()->clipSetName, QStringLiteral("Work"));
    EXPECT_EQ(selectedTitle(), QStringLiteral("New Clip"));
}

TEST_F(ClipListCommandsTest, WithoutASetOrATitleNothingIsStoredAndTheUserIsTold)
{
    open();
    watchAlerts();
    // The window has a set selected here, so the missing title is the sole reason for the refusal.
    clips->createClip(QString()); // "CreateNewTRNClip" without a title
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(textsOf(QStringLiteral("History")).isEmpty());

    // Empties the window's list but not the store, which leaves no set to put a clip in.
    container().clear();
    clips->createClip(QStringLiteral("New Clip"));
    // The alert from the first refusal is still at place 0, so this one is at place 1. value()
    // gives an empty text if no second alert came, so the check fails instead of reading past the
    // end.
    EXPECT_EQ(shown.value(1),
              QStringLiteral("Cannot create a new Clip without any Clip Set. First Create a "
                             "new Clip Set."));
}

TEST_F(ClipListCommandsTest, AFullSetMakesRoomByItsOwnOldestStoredClip)
{
    // Work holds its three clips at 2, 3 and 4. The new clip makes four, so "oldest" at 2 goes.
    // The clip in History has the time 1, but it is not counted against Work's limit.
    settings->setInteger(QString(DefaultsKey::ClipsLimit), 3);
    addSet(QStringLiteral("Work"), 1);
    // The same content in History must stay.
    addText(QStringLiteral("History"), QStringLiteral("oldest"), 1);
    addText(QStringLiteral("Work"), QStringLiteral("oldest"), 2);
    addText(QStringLiteral("Work"), QStringLiteral("middle"), 3);
    addText(QStringLiteral("Work"), QStringLiteral("newest"), 4);
    open();
    select(QStringLiteral("Work"));
    clips->createClip(QStringLiteral("New Clip"));
    EXPECT_EQ(textsOf(QStringLiteral("Work")), (QStringList{"New Clip", "newest", "middle"}));
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"oldest"}));
    // The window's own list must drop the old clip as well, not just the store.
    EXPECT_EQ(ClipManagerFixture::titles(container().at(indexOf(QStringLiteral("Work")))),
              (QStringList{"New Clip", "newest", "middle"}));
}

// One deletion: how many clips the set has, which one goes and which title is selected afterwards.
struct NextCase {
    int count;
    int deleted; // place in the list
    const char* selectedAfter;
};

TEST_F(ClipListCommandsTest, AfterADeleteTheClipAboveOrElseBelowOrElseTheSampleIsSelected)
{
    const NextCase cases[] = {
        {5, 2, "c1"}, // the third of five: the second
        {5, 0, "c1"}, // the first: the one that was second
        {5, 4, "c3"}, // the last: the one above
        {1, 0, "Sample Clip"},
    };
    addSet(QStringLiteral("Work"), 1);
    // For five clips i runs from 4 down to 0: c0 is stored at 14, c1 at 13 and so on to c4 at 10.
    // The number in a title is therefore the clip's place in the list, which is what the table
    // relies on.
    for (const NextCase& c : cases) {
        SCOPED_TRACE(c.deleted);
        // Clears what the case before left in Work, so that each case starts with exactly its own
        // count.
        for (const Clip& clip : clipsOf(QStringLiteral("Work")))
            store->deleteClip(clip.id(), false);
        // Newest first: c0 is listed first.
        for (int i = c.count - 1; i >= 0; --i)
            addText(QStringLiteral("Work"), QStringLiteral("c%1").arg(c.count - 1 - i), 10 + i);
        open();
        select(QStringLiteral("Work"));
        const ManagerClipSet& set = container().at(indexOf(QStringLiteral("Work")));
        content->actions->changeSelectedClip(set.clipList.at(c.deleted));
        // Read before the delete, because the selection has moved on to another clip afterwards.
        const QString deleted = selectedTitle();
        const std::optional<ClipDeletion> deletion = clips->deleteClip();
        EXPECT_FALSE(textsOf(QStringLiteral("Work")).contains(deleted));
        EXPECT_EQ(textsOf(QStringLiteral("Work")).size(), c.count - 1);
        EXPECT_EQ(selectedTitle(), QString::fromUtf8(c.selectedAfter));
        // What a screen reader hears: the clip that went and the one chosen
        // (none for the sample clip of an empty set).
        ASSERT_TRUE(deletion.has_value());
        EXPECT_EQ(deletion->deletedTitle, deleted);
        EXPECT_EQ(deletion->clipSetName, QStringLiteral("Work"));
        EXPECT_EQ(deletion->chosenTitle,
                  c.count > 1 ? std::optional<QString>(QString::fromUtf8(c.selectedAfter))
                              : std::nullopt);
        // Closes the window, so the next case opens a fresh one on the newly filled store.
        content.reset();
    }
}

TEST_F(ClipListCommandsTest, DeleteRemovesThatClipOfThatSetNotAnEqualOneElsewhere)
{
    addSet(QStringLiteral("Work"), 1);
    addText(QStringLiteral("History"), QStringLiteral("same"), 1);
    addText(QStringLiteral("Work"), QStringLiteral("same"), 2);
    addText(QStringLiteral("Work"), QStringLiteral("same"), 3);
    open();
    select(QStringLiteral("Work"));
    // Both clips of Work have the same text, so the stored id is what tells them apart. It is read
    // before the delete takes the clip out of the list. Place 1 is the older of the two.
    const qint64 second = container().at(indexOf(QStringLiteral("Work"))).clipList.at(1).storeId;
    content->actions->changeSelectedClip(
        container().at(indexOf(QStringLiteral("Work"))).clipList.at(1));
    clips->deleteClip();
    EXPECT_FALSE(store->clip(second));
    EXPECT_EQ(textsOf(QStringLiteral("Work")).size(), 1);
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"same"}));
}

TEST_F(ClipListCommandsTest, TheSampleClipDeletesNothing)
{
    addText(QStringLiteral("History"), QStringLiteral("kept"), 1);
    open();
    // The sample clip stands in for an empty selection and has no stored clip behind it. Deleting
    // it, or deleting with nothing selected, reports no deletion and leaves the store as it was.
    state().setSelectedClip(ManagerClip::sampleClip());
    EXPECT_FALSE(clips->deleteClip());
    state().setSelectedClip(std::nullopt);
    EXPECT_FALSE(clips->deleteClip());
    EXPECT_EQ(textsOf(QStringLiteral("History")), (QStringList{"kept"}));
}

TEST_F(ClipListCommandsTest, SelectClipTakesOnlyAPlaceAmongTheLoadedClips)
{
    addText(QStringLiteral("History"), QStringLiteral("b"), 1);
    addText(QStringLiteral("History"), QStringLiteral("a"), 2);
    open();
    // Places count from 0 with the newest first: "a" at time 2 is place 0 and "b" at time 1 is
    // place 1.
    clips->selectClip(QStringLiteral("1"));
    EXPECT_EQ(selectedTitle(), QStringLiteral("b"));
    // With two clips loaded, 2 is just past the end. The others are not plain decimal places. Each
    // must leave the selection as it is, without clearing it.
    for (const char* bad : {"2", "-1", "x", "", "1.5", "0x1", " 1"}) {
        clips->selectClip(QString::fromUtf8(bad));
        EXPECT_EQ(selectedTitle(), QStringLiteral("b")) << bad;
    }
    clips->selectClip(QStringLiteral("0"));
    EXPECT_EQ(selectedTitle(), QStringLiteral("a"));
    // The selected row is known by the clip's creation date, so it has to move together with the
    // selected clip.
    EXPECT_EQ(state().selectedRow(), state().selectedClip()->creationDate);
    // No set selected: no clip either.
    state().setSelectedClipSet(std::nullopt);
    // A valid place as long as a set is selected. Without one it leads to no clip, not to the clip
    // chosen before.
    clips->selectClip(QStringLiteral("0"));
    EXPECT_FALSE(state().selectedClip());
}

TEST_F(ClipListCommandsTest, AMissingSortOrderIsWrittenAsAlphabetical)
{
    // Reading the order has a side effect when the setting is missing: the default is written back
    // as well as returned, so later readers find it there.
    settings->removeObject(QString(DefaultsKey::SortMenu));
    EXPECT_EQ(ClipListCommands::currentSortOrder(*settings), QStringLiteral("SortAlphabetically"));
    EXPECT_TRUE(settings->contains(QString(DefaultsKey::SortMenu)));
    // A value that is already set is returned unchanged and not replaced by the default.
    settings->setString(QString(DefaultsKey::SortMenu), QStringLiteral("SortByPosition"));
    EXPECT_EQ(ClipListCommands::currentSortOrder(*settings), QStringLiteral("SortByPosition"));
}

} // namespace
