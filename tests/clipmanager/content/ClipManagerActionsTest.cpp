// A clip manager window's content without a display: what it shows before
// and when it appears, what choosing a clip set does, the row colours,
// saving a changed text, and the badge switch and tap.

#include "ClipManagerFixture.h"

#include "clipmanager/model/ClipManagerModel.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipStore.h"

namespace {

// Adds two lookups to the shared fixture: a set as the window holds it, and a clip's text as the
// store holds it. Comparing the two tells a change on screen from one that was really written.
class ClipManagerActionsTest : public ClipManagerFixture {
protected:
    // Hands out a copy, so it stays usable when the container changes but does not follow later
    // changes. An unknown name gives nullopt, which changeSelectedClipSet() takes as "no set"; a
    // misspelt name therefore clears the selection.
    std::optional<ManagerClipSet> setNamedInWindow(HeadlessContent& content, const QString& name)
    {
        const int index = content.state->container().indexOfName(name);
        if (index < 0)
            return std::nullopt;
        return content.state->container().at(index);
    }
    // The lookup is dereferenced unchecked, so the id must belong to a clip that is still stored.
    QString storedText(qint64 clipId) { return store->clip(clipId)->clipText; }
};

// makeContent() alone is used here because prepareOnAppear() would replace the samples with the
// store's sets and clips.
TEST_F(ClipManagerActionsTest, BeforeItAppearsTheWindowShowsTheSampleSetAndClip)
{
    const auto content = makeContent();
    const ClipManagerState& state = *content->state;
    ASSERT_TRUE(state.selectedClipSet());
    EXPECT_EQ(state.selectedClipSet()->clipSetName, QStringLiteral("Sample clipset"));
    ASSERT_TRUE(state.selectedClip());
    EXPECT_EQ(state.selectedClip()->clipTitle, QStringLiteral("Sample Clip"));
    EXPECT_EQ(state.editedText().text.string(), QStringLiteral("Enter your text"));
    EXPECT_TRUE(state.detailShown());
    EXPECT_EQ(state.triggerFormat(), ClipManagerState::TriggerFormat::plain);
    // Size, first and last entry are pinned together: the list's first entry is also the default
    // choice, so reordering it would change what a new window offers.
    EXPECT_EQ(ClipManagerState::variablesFormat().size(), 12);
    EXPECT_EQ(state.chosenVariable(), ClipManagerState::variablesFormat().first());
    EXPECT_EQ(ClipManagerState::variablesFormat().last(), QStringLiteral("day"));
}

TEST_F(ClipManagerActionsTest, TheFirstAppearanceSelectsTheFirstSetAndItsNewestClip)
{
    addText(QStringLiteral("History"), QStringLiteral("older"), 1);
    // The last argument orders the clips in time: 2 is later than 1, so "newer" comes first
    // although it was added second.
    const Clip newest = addText(QStringLiteral("History"), QStringLiteral("newer"), 2);
    const auto content = openContent();
    const ClipManagerState& state = *content->state;
    EXPECT_EQ(state.selectedSetName(), QStringLiteral("History"));
    ASSERT_TRUE(state.selectedClip());
    EXPECT_EQ(state.selectedClip()->storeId, newest.id());
    // A row is identified by its clip's creation date, not by its position, so it still names the
    // same clip when others are put above it.
    EXPECT_EQ(state.selectedRow(), newest.createdDate);
    EXPECT_EQ(state.editedText().text.string(), QStringLiteral("newer"));
    // Loading a clip must leave the text unmarked; otherwise merely leaving the clip would write
    // it back.
    EXPECT_FALSE(state.editedText().changed);
    EXPECT_EQ(state.clipId(), QStringLiteral("0"));
    EXPECT_EQ(state.previousId(), QStringLiteral("0"));
    // "ToggleStatus" missing: no badge.
    EXPECT_FALSE(state.clipInfoShown());
}

TEST_F(ClipManagerActionsTest, TheBadgeSwitchIsKeptInToggleStatus)
{
    const auto first = openContent();
    first->actions->toggleClipInfo();
    EXPECT_TRUE(first->state->clipInfoShown());
    EXPECT_TRUE(settings->boolForKey(DefaultsKey::ToggleStatus));
    // A second content is opened while the first still exists. It has its own state, so the switch
    // can reach it only through the setting.
    const auto second = openContent();
    EXPECT_TRUE(second->state->clipInfoShown());
}

// The clips are listed newest first and the first page holds 100. "clip 149" is at index 0, so
// "clip 5" is at index 149 - 5 = 144, on the second page.
TEST_F(ClipManagerActionsTest, AWindowOpenedForOneClipShowsItEvenBeyondTheFirstPage)
{
    for (int n = 0; n < 150; ++n)
        addText(QStringLiteral("History"), QStringLiteral("clip %1").arg(n), n);
    auto content = makeContent();
    // The clip to open must be named before prepareOnAppear(), which makes the first selection;
    // that is why the two steps are done by hand here.
    content->state->setOpenedOnClip({QStringLiteral("History"), at(5)});
    content->actions->prepareOnAppear();
    ASSERT_TRUE(content->state->selectedClip());
    EXPECT_EQ(content->state->selectedClip()->clipTitle, QStringLiteral("clip 5"));
    EXPECT_EQ(content->state->editedText().text.string(), QStringLiteral("clip 5"));
    // Checked without running the event loop: the clip has been found by the time
    // prepareOnAppear() returns.
    EXPECT_FALSE(content->state->waitsForOpenedClip());

    // Its set gone: no set; the badge switch is still restored.
    settings->setBool(DefaultsKey::ToggleStatus, true);
    // No set called "Gone" was added. The setting is true beforehand, so a restore skipped on this
    // path would show as a hidden badge.
    auto orphan = makeContent();
    orphan->state->setOpenedOnClip({QStringLiteral("Gone"), QDateTime::currentDateTime()});
    orphan->actions->prepareOnAppear();
    EXPECT_FALSE(orphan->state->selectedClipSet());
    EXPECT_TRUE(orphan->state->clipInfoShown());
}

TEST_F(ClipManagerActionsTest, ChoosingASetLoadsItsFirstClipIntoTheDetail)
{
    addSet(QStringLiteral("Work"), 0);
    addSet(QStringLiteral("Empty"), 1);
    addText(QStringLiteral("History"), QStringLiteral("from history"), 5);
    const Clip work = addText(QStringLiteral("Work"), QStringLiteral("from work"), 6);
    // Makes sure the trigger is free first, so that a failure further down is about loading the
    // fields and not about a trigger already taken.
    ASSERT_TRUE(store->isTriggerAvailable(QStringLiteral("wk")));
    // These values are read back below once the set is chosen: on, without an added space, and
    // formatted. Each differs from what the empty set leaves at the end, or is checked against it.
    store->updateClipTrigger(work.id(), QStringLiteral("Work title"), QStringLiteral("wk"), true,
                             true, false);
    const auto content = openContent();
    ClipManagerState& state = *content->state;

    // A user set: its clip's trigger fields.
    content->actions->changeSelectedClipSet(setNamedInWindow(*content, QStringLiteral("Work")));
    EXPECT_EQ(state.selectedClip()->storeId, work.id());
    EXPECT_EQ(state.editedText().text.string(), QStringLiteral("from work"));
    EXPECT_EQ(state.trigger(), QStringLiteral("wk"));
    EXPECT_EQ(state.triggerTitle(), QStringLiteral("Work title"));
    EXPECT_TRUE(state.triggerOn());
    EXPECT_FALSE(state.triggerAddsSpace());
    EXPECT_EQ(state.triggerFormat(), ClipManagerState::TriggerFormat::formatted);
    // Changing the set also asks for dictation to stop; the request is found in the list of
    // recorded calls.
    EXPECT_TRUE(calls.contains(QStringLiteral("stopDictation")));

    // History: the clip and text change, the trigger fields stay.
    content->actions->changeSelectedClipSet(setNamedInWindow(*content, QStringLiteral("History")));
    EXPECT_EQ(state.editedText().text.string(), QStringLiteral("from history"));
    // History's clip was added without a trigger, so "wk" can only be left over from the clip in
    // "Work".
    EXPECT_EQ(state.trigger(), QStringLiteral("wk"));
    EXPECT_EQ(state.triggerFormat(), ClipManagerState::TriggerFormat::formatted);

    // An empty set: no clip, an empty text, the row kept, the fields reset.
    const QDateTime row = state.selectedRow();
    content->actions->changeSelectedClipSet(setNamedInWindow(*content, QStringLiteral("Empty")));
    EXPECT_FALSE(state.selectedClip());
    EXPECT_TRUE(state.editedText().text.isEmpty());
    // The row still holds the creation date of History's clip while no clip is selected. A valid
    // row is thus no proof of a selected clip; choosing no set at all, as below, does clear it.
    EXPECT_EQ(state.selectedRow(), row);
    EXPECT_EQ(state.trigger(), QString());
    EXPECT_EQ(state.clipId(), QStringLiteral("0"));
    EXPECT_EQ(state.previousId(), QStringLiteral("0"));
    EXPECT_FALSE(state.triggerOn());
    EXPECT_EQ(state.triggerFormat(), ClipManagerState::TriggerFormat::plain);

    // No set at all.
    content->actions->changeSelectedClipSet(std::nullopt);
    EXPECT_FALSE(state.selectedClipSet());
    EXPECT_FALSE(state.selectedSetName());
    EXPECT_FALSE(state.selectedClip());
    EXPECT_FALSE(state.selectedRow().isValid());
}

TEST_F(ClipManagerActionsTest, RowsTakeTheSetsColourOnlyWhileColourizingInLightMode)
{
    addSet(QStringLiteral("Work"), 0);
    const auto content = openContent();
    struct Case {
        const char* set;
        bool colourize;
        bool dark;
        QColor colour;
    };
    // Dark mode is decided first: "Work" is transparent there even with colourizing on. In light
    // mode the set's own colour needs colourizing, so "Work" goes from FFD6A5 to white when it is
    // off. History is white in light mode even while colourizing.
    const QList<Case> cases{
        {"History", true, false, QColor(Qt::white)},
        {"Favorites", true, false, QColor(0xFF, 0xAD, 0xAD)},
        {"Work", true, false, QColor(0xFF, 0xD6, 0xA5)},
        {"Work", false, false, QColor(Qt::white)},
        {"Work", true, true, QColor(Qt::transparent)},
        {"History", false, true, QColor(Qt::transparent)},
    };
    for (const Case& c : cases) {
        // Setting and mode are put in place before the set is chosen. "Work" comes three times in
        // a row, so the colour must also be right when the chosen set was selected already.
        settings->setBool(DefaultsKey::ClipSetColorize, c.colourize);
        appearance.setDarkMode(c.dark);
        content->actions->changeSelectedClipSet(
            setNamedInWindow(*content, QString::fromUtf8(c.set)));
        EXPECT_EQ(content->state->rowColour(), c.colour)
            << c.set << " colourize " << c.colourize << " dark " << c.dark;
    }
}

TEST_F(ClipManagerActionsTest, ChoosingASetEndsAPendingRename)
{
    addSet(QStringLiteral("Work"), 0);
    const auto content = openContent();
    ClipManagerModel& container = content->state->container();
    container.setEditable(0, true);
    // History is the first set, at index 0, and is already selected. Choosing it again must still
    // end the rename, although the selection itself does not change.
    content->actions->changeSelectedClipSet(setNamedInWindow(*content, QStringLiteral("History")));
    // Read from the live container; a copy from setNamedInWindow() taken earlier would still carry
    // the old flag.
    EXPECT_FALSE(container.at(0).isEditable);
}

TEST_F(ClipManagerActionsTest, OnlyAChangedTextIsWrittenIntoItsOwnClip)
{
    addSet(QStringLiteral("Work"), 0);
    const Clip history = addText(QStringLiteral("History"), QStringLiteral("original"), 1);
    addText(QStringLiteral("Work"), QStringLiteral("work clip"), 2);
    const auto content = openContent();
    ClipManagerState& state = *content->state;

    // Unchanged: leaving the clip writes nothing.
    const QDateTime updated = store->clip(history.id())->updatedDate;
    content->actions->changeSelectedClipSet(setNamedInWindow(*content, QStringLiteral("Work")));
    EXPECT_EQ(store->clip(history.id())->updatedDate, updated);

    // Changed: written into the clip it was made on when the set changes.
    content->actions->changeSelectedClipSet(setNamedInWindow(*content, QStringLiteral("History")));
    // The true flag plays the part of typing. It decides whether leaving the clip writes; the text
    // alone does not.
    state.setEditedText(EditedText{AttributedText::plain(QStringLiteral("edited")), true});
    content->actions->changeSelectedClipSet(setNamedInWindow(*content, QStringLiteral("Work")));
    EXPECT_EQ(storedText(history.id()), QStringLiteral("edited"));
    // The text is held twice, as clipText and as UTF-8 bytes under the plain text type. Updating
    // just one would leave a clip that shows one text and carries another.
    EXPECT_EQ(
        store->clip(history.id())->clipDictionary().value(QStringLiteral("public.utf8-plain-text")),
        QByteArray("edited"));
    EXPECT_EQ(state.editedText().text.string(), QStringLiteral("work clip"));
}

TEST_F(ClipManagerActionsTest, AChangedTextIsSavedWhenTheWindowGoesOrTheProgramQuits)
{
    const Clip clip = addText(QStringLiteral("History"), QStringLiteral("original"), 1);
    {
        // The inner scope destroys this content before the next one opens, so the second half
        // starts from the saved "at quit" with no edit pending.
        const auto content = openContent();
        content->state->setEditedText(
            EditedText{AttributedText::plain(QStringLiteral("at quit")), true});
        content->actions->saveBeforeQuit();
        EXPECT_EQ(storedText(clip.id()), QStringLiteral("at quit"));
        // Saving clears the mark but keeps the content in use, so the same edit is not left
        // waiting for a second write.
        EXPECT_FALSE(content->state->editedText().changed);
    }
    const auto content = openContent();
    content->state->setEditedText(
        EditedText{AttributedText::plain(QStringLiteral("on close")), true});
    content->actions->saveOnDisappear();
    EXPECT_EQ(storedText(clip.id()), QStringLiteral("on close"));
    // Disappearing also empties the list of sets, so the container has nothing to look up
    // afterwards. The edit has to be saved regardless.
    EXPECT_EQ(content->state->container().count(), 0);
}

// A tap grows the badge, copies its line as a new clip and then tells (for
// a screen reader to say it); with no clipboard engine to take the line,
// nothing is told.
TEST_F(ClipManagerActionsTest, ATapGrowsTheBadgeAndCopiesItsLineAsANewClip)
{
    addText(QStringLiteral("History"), QStringLiteral("some text"), 1);
    const auto content = openContent();
    content->actions->copyInfo([this] { calls << QStringLiteral("copied"); });
    // Both checks run before the event loop does: the badge grows at once, while the copy and the
    // callback come later.
    EXPECT_TRUE(content->state->badgeTapped());
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !content->state->badgeTapped(); }));
    // Exactly two entries, in this order: the copy request, then the callback. The callback must
    // not announce a line that has not been handed over yet.
    ASSERT_EQ(calls.size(), 2) << calls.join(u'|').toStdString();
    // No installed application is set up in this test, so the line falls back to the stored id.
    // Only the start of the line is compared.
    EXPECT_TRUE(calls.first().startsWith(QStringLiteral("copy org.gnome.TextEditor TEXT ")))
        << calls.first().toStdString();
    EXPECT_EQ(calls.at(1), QStringLiteral("copied"));

    calls.clear();
    // Without this function the badge still grows and shrinks, so waiting for it to shrink works
    // as before; the callback is left out.
    services->copyTextAfterDelay = nullptr;
    content->actions->copyInfo([this] { calls << QStringLiteral("copied"); });
    ASSERT_TRUE(waitFor([&] { return !content->state->badgeTapped(); }));
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u'|').toStdString();
}

// A clip stores the desktop-entry id of the application it came from (the
// exclude list goes by it); the badge, and the line a tap copies, name the
// application as its entry does.
TEST_F(ClipManagerActionsTest, TheBadgeNamesTheApplicationAsItsDesktopEntryDoes)
{
    ApplicationInfo editor;
    // The name has no ".desktop" ending and equals the clip's appName; the appId carries the
    // ending. The display name differs from both, so the copied line shows which one was used.
    editor.name = QStringLiteral("org.gnome.TextEditor");
    editor.appId = QStringLiteral("org.gnome.TextEditor.desktop");
    editor.url = QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop");
    editor.displayName = QStringLiteral("Text Editor");
    desktopApps.setInstalledApplications({editor});
    addText(QStringLiteral("History"), QStringLiteral("some text"), 1);
    const auto content = openContent();
    ASSERT_TRUE(content->state->selectedClip());
    // The selected clip keeps the id even with the entry known. The display name is put in when
    // the line is made, not stored in the clip.
    EXPECT_EQ(content->state->selectedClip()->appName, QStringLiteral("org.gnome.TextEditor"));
    content->actions->copyInfo();
    ASSERT_TRUE(waitFor([&] { return !calls.isEmpty(); }));
    EXPECT_TRUE(calls.first().startsWith(QStringLiteral("copy Text Editor TEXT ")))
        << calls.first().toStdString();
}

} // namespace
