// A clip manager window kept in step with the store: new captures on top,
// deleted clips taken out, moved clips, reloads that find the selection
// again, and dictation into the clip it started on.

#include "ClipManagerFixture.h"
#include "StoreTestFixture.h"

#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipStore.h"

namespace {

class ClipManagerRefreshTest : public ClipManagerFixture {
protected:
    static ClipData copyOf(const QString& text, const QString& set = QStringLiteral("History"))
    {
        return StoreTestFixture::textCopy(text, set);
    }

    void reload() { Q_EMIT guiUpdates.clipManagerReload(); }

    static const ManagerClipSet& setOf(HeadlessContent& content, const QString& name)
    {
        ClipManagerModel& container = content.state->container();
        container.ensureLoaded(container.indexOfName(name));
        return container.at(container.indexOfName(name));
    }

    // Selects the clip at that place of the selected set as the list does.
    static void selectAt(HeadlessContent& content, int position)
    {
        const ManagerClipSet set = *content.state->currentSelectedClipSet();
        content.actions->changeSelectedClip(set.clipList.at(position));
    }

    // A deletion the store announces.
    void deleteAnnounced(const QString& set, const Clip& clip)
    {
        store->removeClipByHashKey(*clip.hashKey, set);
    }

    QString storedText(qint64 id) { return store->clip(id)->clipText; }
};

TEST_F(ClipManagerRefreshTest, ACaptureGoesOnTopAndTheSelectionStays)
{
    for (int n = 0; n < 100; ++n)
        addText(QStringLiteral("History"), QStringLiteral("clip %1").arg(n), n);
    const auto content = openContent();
    selectAt(*content, 5);
    const QDateTime selected = content->state->selectedClip()->creationDate;
    content->state->setEditedText(
        EditedText{AttributedText::plain(QStringLiteral("typing")), true});

    store->addClip(copyOf(QStringLiteral("brand new")));

    const ManagerClipSet& history = setOf(*content, QStringLiteral("History"));
    ASSERT_EQ(history.clipList.size(), 101);
    EXPECT_EQ(history.clipList.first().clipTitle, QStringLiteral("brand new"));
    QStringList expectedIds;
    for (int i = 0; i <= 100; ++i)
        expectedIds << QString::number(i);
    EXPECT_EQ(ids(history), expectedIds);
    EXPECT_EQ(content->state->selectedClip()->creationDate, selected);
    EXPECT_EQ(content->state->selectedClip()->id, QStringLiteral("6"));
    // The text being typed is not touched.
    EXPECT_EQ(content->state->editedText().text.string(), QStringLiteral("typing"));
    EXPECT_TRUE(content->state->editedText().changed);
}

// The count beside a set is every clip the store holds in it, loaded into
// the list or not, as copies come in, are trimmed to the limit and go.
TEST_F(ClipManagerRefreshTest, ASetsCountIsEveryClipTheStoreHoldsInIt)
{
    settings->setInteger(DefaultsKey::ClipsLimit, 126);
    settings->setBool(DefaultsKey::ShowTextClip, true);
    for (int n = 0; n < 124; ++n)
        addText(QStringLiteral("History"), QStringLiteral("clip %1").arg(n), n);
    addSet(QStringLiteral("Work"), 0);
    for (int n = 0; n < 130; ++n)
        addText(QStringLiteral("Work"), QStringLiteral("work %1").arg(n), n);
    const auto content = openContent();
    ClipManagerModel& container = content->state->container();
    const int history = container.indexOfName(QStringLiteral("History"));
    const int work = container.indexOfName(QStringLiteral("Work"));
    ASSERT_EQ(container.at(history).clipList.size(), 100);
    EXPECT_EQ(container.at(history).shownClipCount(), 124);
    EXPECT_FALSE(container.at(work).loaded);
    EXPECT_EQ(container.at(work).shownClipCount(), 130);

    store->addClip(copyOf(QStringLiteral("first copy")));
    store->addClip(copyOf(QStringLiteral("second copy")));
    EXPECT_EQ(container.at(history).shownClipCount(), 126);
    // At the limit the store keeps 126: the oldest goes as the copy comes.
    store->addClip(copyOf(QStringLiteral("third copy")));
    EXPECT_EQ(store->clipsCount(container.at(history).stored), 126);
    EXPECT_EQ(container.at(history).shownClipCount(), 126);
    // A set the window has not loaded counts what comes and goes too.
    store->addClipToClipSet(copyOf(QStringLiteral("into work"), QStringLiteral("Work")));
    EXPECT_EQ(container.at(work).shownClipCount(), 131);
    const std::optional<Clip> deleted = store->clip(container.at(history).clipList.first().storeId);
    ASSERT_TRUE(deleted);
    deleteAnnounced(QStringLiteral("History"), *deleted);
    EXPECT_EQ(container.at(history).shownClipCount(), 125);
}

TEST_F(ClipManagerRefreshTest, ACaptureIntoASortedUserSetStillGoesOnTop)
{
    addSet(QStringLiteral("Work"), 0);
    addText(QStringLiteral("Work"), QStringLiteral("aaa"), 1);
    addText(QStringLiteral("Work"), QStringLiteral("bbb"), 2);
    settings->setString(DefaultsKey::SortMenu, QStringLiteral("SortAlphabetically"));
    const auto content = openContent();
    setOf(*content, QStringLiteral("Work"));
    store->addClipToClipSet(copyOf(QStringLiteral("zzz"), QStringLiteral("Work")));
    EXPECT_EQ(titles(setOf(*content, QStringLiteral("Work"))),
              QStringList({QStringLiteral("zzz"), QStringLiteral("aaa"), QStringLiteral("bbb")}));
}

TEST_F(ClipManagerRefreshTest, ACaptureForASetTheWindowDoesNotListChangesNothing)
{
    const Clip stored = addText(QStringLiteral("History"), QStringLiteral("one"), 1);
    const auto content = openContent();
    ASSERT_TRUE(stored.hasDataDictionary());
    Q_EMIT guiUpdates.clipAdded(QStringLiteral("Nowhere"), stored);
    EXPECT_EQ(titles(setOf(*content, QStringLiteral("History"))),
              QStringList{QStringLiteral("one")});
}

TEST_F(ClipManagerRefreshTest, ADeletedClipLeavesAndItsNeighbourIsSelected)
{
    struct Case {
        const char* name;
        int clips;
        int deleted;
        QString selectedTitle;
        QStringList idsAfter;
    };
    // Titles "c0" (newest) ... ; ids keep their gap.
    const QList<Case> cases{
        {"the fourth: the one above", 5, 3, QStringLiteral("c2"), {"0", "1", "2", "4"}},
        {"the first: the new first", 3, 0, QStringLiteral("c1"), {"1", "2"}},
        {"the only clip: the sample", 1, 0, QStringLiteral("Sample Clip"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addSet(QString::fromUtf8(c.name), -100);
        QList<Clip> clips;
        for (int n = c.clips - 1; n >= 0; --n)
            clips.prepend(
                addText(QString::fromUtf8(c.name), QStringLiteral("c%1").arg(n), 100 - n));
        const auto content = openContent();
        content->actions->changeSelectedClipSet(setOf(*content, QString::fromUtf8(c.name)));
        deleteAnnounced(QString::fromUtf8(c.name), clips[c.deleted]);
        const ManagerClipSet& set = setOf(*content, QString::fromUtf8(c.name));
        EXPECT_EQ(ids(set), c.idsAfter);
        ASSERT_TRUE(content->state->selectedClip());
        EXPECT_EQ(content->state->selectedClip()->clipTitle, c.selectedTitle);
        EXPECT_EQ(content->state->editedText().text.string(),
                  c.selectedTitle == QStringLiteral("Sample Clip") ? QString() : c.selectedTitle);
    }
}

TEST_F(ClipManagerRefreshTest, DeletingAClipOfAnotherSetSelectsThatSet)
{
    addSet(QStringLiteral("Work"), 0);
    addText(QStringLiteral("History"), QStringLiteral("h"), 1);
    addText(QStringLiteral("Work"), QStringLiteral("w1"), 2);
    const Clip doomed = addText(QStringLiteral("Work"), QStringLiteral("w2"), 3);
    const auto content = openContent();
    setOf(*content, QStringLiteral("Work"));
    deleteAnnounced(QStringLiteral("Work"), doomed);
    EXPECT_EQ(content->state->selectedSetName(), QStringLiteral("Work"));
    EXPECT_EQ(content->state->selectedClip()->clipTitle, QStringLiteral("w1"));
}

TEST_F(ClipManagerRefreshTest, AReloadFindsTheSelectionAgainByTheFourRules)
{
    QList<Clip> clips;
    for (int n = 0; n < 6; ++n)
        clips << addText(QStringLiteral("History"), QStringLiteral("c%1").arg(n), n);
    // Newest first: c5 c4 c3 c2 c1 c0.

    // Same creation date.
    auto content = openContent();
    selectAt(*content, 2);
    reload();
    EXPECT_EQ(content->state->selectedClip()->clipTitle, QStringLiteral("c3"));

    // A clip made in a clip list: the first, whatever was selected.
    Q_EMIT guiUpdates.clipCreatedInClipList();
    EXPECT_EQ(content->state->selectedClip()->clipTitle, QStringLiteral("c5"));

    // The selected clip deleted elsewhere: the one above it.
    selectAt(*content, 3);
    store->deleteClip(clips[2].id(), true);
    EXPECT_EQ(content->state->selectedClip()->clipTitle, QStringLiteral("c3"));
    EXPECT_EQ(content->state->editedText().text.string(), QStringLiteral("c3"));

    // The first one deleted: the new first.
    selectAt(*content, 0);
    store->deleteClip(clips[5].id(), true);
    EXPECT_EQ(content->state->selectedClip()->clipTitle, QStringLiteral("c4"));

    // A new sort order keeps the same clip.
    selectAt(*content, 1);
    Q_EMIT guiUpdates.clipSortOrderChanged();
    EXPECT_EQ(content->state->selectedClip()->clipTitle, QStringLiteral("c3"));
}

TEST_F(ClipManagerRefreshTest, AReloadAfterTheSetWasRenamedLeavesNoSetButKeepsTheClip)
{
    addSet(QStringLiteral("Work"), 0);
    addText(QStringLiteral("Work"), QStringLiteral("w"), 1);
    const auto content = openContent();
    content->actions->changeSelectedClipSet(setOf(*content, QStringLiteral("Work")));
    store->renameClipSet(QStringLiteral("Work"), QStringLiteral("Play"));
    reload();
    EXPECT_FALSE(content->state->selectedClipSet());
    EXPECT_FALSE(content->state->selectedSetName());
    EXPECT_EQ(content->state->selectedClip()->clipTitle, QStringLiteral("w"));

    // With no set selected, a reload selects the first set and its first clip.
    addText(QStringLiteral("History"), QStringLiteral("h"), 2);
    reload();
    EXPECT_EQ(content->state->selectedSetName(), QStringLiteral("History"));
    EXPECT_EQ(content->state->selectedClip()->clipTitle, QStringLiteral("h"));
}

TEST_F(ClipManagerRefreshTest, AnUnsavedEditSurvivesAReloadAndIsNeverLost)
{
    QList<Clip> clips;
    for (int n = 0; n < 150; ++n)
        clips << addText(QStringLiteral("History"), QStringLiteral("c%1").arg(n), n);
    const auto content = openContent();
    // Same clip after the reload: the edit stays unsaved in the editor.
    selectAt(*content, 1);
    content->state->setEditedText(EditedText{AttributedText::plain(QStringLiteral("mine")), true});
    reload();
    EXPECT_EQ(content->state->editedText().text.string(), QStringLiteral("mine"));
    EXPECT_TRUE(content->state->editedText().changed);

    // A clip of the second page: a reload loads the first page only, so the
    // selection moves; the edit is written into its own clip first.
    bool paged = false;
    content->state->container().loadMoreClips(*content->state->currentSelectedClipSet(),
                                              [&] { paged = true; });
    ASSERT_TRUE(waitFor([&] { return paged; }));
    content->state->setEditedTextChanged(false);
    selectAt(*content, 120);
    const qint64 edited = content->state->selectedClip()->storeId;
    content->state->setEditedText(
        EditedText{AttributedText::plain(QStringLiteral("page two")), true});
    reload();
    EXPECT_EQ(storedText(edited), QStringLiteral("page two"));
    EXPECT_FALSE(content->state->editedText().changed);
}

TEST_F(ClipManagerRefreshTest, AnEditIsWrittenIntoItsClipWhenADeletionMovesTheSelection)
{
    const Clip oldest = addText(QStringLiteral("History"), QStringLiteral("oldest"), 1);
    const Clip middle = addText(QStringLiteral("History"), QStringLiteral("middle"), 2);
    const Clip newest = addText(QStringLiteral("History"), QStringLiteral("newest"), 3);
    const auto content = openContent();
    selectAt(*content, 2); // "oldest"
    content->state->setEditedText(EditedText{AttributedText::plain(QStringLiteral("kept")), true});
    // The first clip deleted: the selection moves to the new first clip; the
    // edit goes into "oldest" (a store write that reloads inside the handler).
    deleteAnnounced(QStringLiteral("History"), newest);
    EXPECT_EQ(storedText(oldest.id()), QStringLiteral("kept"));
    EXPECT_EQ(content->state->selectedClip()->storeId, middle.id());
    EXPECT_EQ(content->state->editedText().text.string(), QStringLiteral("middle"));
    EXPECT_FALSE(content->state->editedText().changed);

    // An edit of the deleted clip itself has nowhere to go.
    content->state->setEditedText(EditedText{AttributedText::plain(QStringLiteral("lost")), true});
    deleteAnnounced(QStringLiteral("History"), middle);
    EXPECT_EQ(content->state->selectedClip()->storeId, oldest.id());
    EXPECT_EQ(content->state->editedText().text.string(), QStringLiteral("kept"));
    EXPECT_FALSE(printed().join('\n').contains(QLatin1String("no longer stored")));
}

TEST_F(ClipManagerRefreshTest, AMoveRecordedByADropIsAppliedInTheWindow)
{
    addSet(QStringLiteral("Work"), 0);
    addText(QStringLiteral("Work"), QStringLiteral("w"), 1);
    const Clip moved = addText(QStringLiteral("History"), QStringLiteral("moving"), 2);
    addText(QStringLiteral("History"), QStringLiteral("stays"), 3);
    const auto content = openContent();
    setOf(*content, QStringLiteral("Work"));

    Q_EMIT guiUpdates.clipMoved(QStringLiteral("History"), QStringLiteral("Work"),
                                moved.createdDate);
    EXPECT_EQ(titles(setOf(*content, QStringLiteral("History"))),
              QStringList{QStringLiteral("stays")});
    EXPECT_EQ(ids(setOf(*content, QStringLiteral("History"))), QStringList{QStringLiteral("0")});
    const ManagerClipSet& work = setOf(*content, QStringLiteral("Work"));
    EXPECT_EQ(titles(work), QStringList({QStringLiteral("w"), QStringLiteral("moving")}));
    EXPECT_EQ(work.clipList.last().id, QStringLiteral("1"));
    EXPECT_EQ(content->state->selectedSetName(), QStringLiteral("Work"));

    // In the window of the drop the clip has already left: nothing happens.
    Q_EMIT guiUpdates.clipMoved(QStringLiteral("History"), QStringLiteral("Work"),
                                moved.createdDate);
    EXPECT_EQ(titles(setOf(*content, QStringLiteral("Work"))).size(), 2);

    // A set the window does not list.
    Q_EMIT guiUpdates.clipMoved(QStringLiteral("Nowhere"), QStringLiteral("Work"),
                                moved.createdDate);
    EXPECT_TRUE(printed().contains(QStringLiteral("source clipset not found")))
        << printed().join('\n').toStdString();
}

TEST_F(ClipManagerRefreshTest, DictationWritesIntoTheClipItStartedOnOnly)
{
    const Clip first = addText(QStringLiteral("History"), QStringLiteral("first"), 2);
    const Clip second = addText(QStringLiteral("History"), QStringLiteral("second"), 1);
    const auto content = openContent();
    ClipManagerState& state = *content->state;
    ASSERT_EQ(state.selectedClip()->storeId, first.id());

    Q_EMIT guiUpdates.dictationStarted();
    EXPECT_TRUE(state.keepsEditorFocus());
    EXPECT_TRUE(state.isDictating());
    Q_EMIT guiUpdates.dictationHeard(QStringLiteral(" hello"));
    EXPECT_EQ(state.editedText().text.string(), QStringLiteral("first hello"));
    Q_EMIT guiUpdates.dictationHeard(QStringLiteral(" hello world"));
    EXPECT_EQ(state.editedText().text.string(), QStringLiteral("first hello world"));
    Q_EMIT guiUpdates.dictationStopped();
    EXPECT_FALSE(state.keepsEditorFocus());
    EXPECT_FALSE(state.isDictating());
    EXPECT_EQ(storedText(first.id()), QStringLiteral("first hello world"));

    // Started on one clip, another chosen meanwhile: nothing goes into it.
    Q_EMIT guiUpdates.dictationStarted();
    selectAt(*content, 1);
    ASSERT_EQ(state.selectedClip()->storeId, second.id());
    Q_EMIT guiUpdates.dictationHeard(QStringLiteral(" stray words"));
    EXPECT_EQ(state.editedText().text.string(), QStringLiteral("second"));
    Q_EMIT guiUpdates.dictationStopped();
    EXPECT_EQ(storedText(second.id()), QStringLiteral("second"));
}

} // namespace
