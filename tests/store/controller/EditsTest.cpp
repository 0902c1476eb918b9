/*
 * Drives the store's editing calls on clips (trigger settings, content, sort order, moves, new
 * clips) and checks the results by reading the sets back. It also watches two side effects: the
 * notifications, which takePosted() hands over and empties, and the calls the sync object records
 * once goOnline() has run. A test therefore drains the notifications before the step it wants to
 * judge. Clips marked as concealed stay in memory without a row, and the tests follow them through
 * an edit, a move and a deletion.
 */
#include "StoreTestFixture.h"

#include "store/model/ClipHash.h"

namespace {

class Edits : public StoreTestFixture {
protected:
    // The set must hold a clip, since front() of an empty list is undefined. Tests keep the
    // returned clip as a snapshot to compare with a later read.
    Clip newest(const QString& set) { return clipsOf(set).front(); }
};

TEST_F(Edits, TriggerSettings)
{
    store->addClip(textCopy(QStringLiteral("x")));
    takePosted();
    // No clip has the date of 5 ms after the epoch, so the lookup by date finds nothing and no
    // notification may follow.
    store->updateClipTrigger(QDateTime::fromMSecsSinceEpoch(5), QStringLiteral("t"),
                             QStringLiteral("sig"), true, true, true);
    EXPECT_TRUE(takePosted().isEmpty());
    const Clip clip = newest(QStringLiteral("History"));
    store->updateClipTrigger(clip.createdDate, QStringLiteral("Signature"), QStringLiteral("sig"),
                             true, false, true);
    const Clip changed = newest(QStringLiteral("History"));
    EXPECT_EQ(changed.triggerTitle, QStringLiteral("Signature"));
    EXPECT_EQ(changed.trigger, QStringLiteral("sig"));
    EXPECT_TRUE(changed.triggerStatus);
    EXPECT_FALSE(changed.triggerFormat);
    EXPECT_TRUE(changed.triggerSpace);
    // A change of trigger settings does not count as an update of the clip's date.
    EXPECT_EQ(changed.updatedDate, clip.updatedDate);
    EXPECT_EQ(takePosted(), QStringList{QStringLiteral("menuContentChanged")});
    goOnline();
    store->updateClipTrigger(clip.id(), QString(), QStringLiteral("s2"), true, false, false);
    // Online, a trigger change is handed to sync as a content update. The exact list also shows
    // that the edit made offline above is not sent afterwards.
    EXPECT_EQ(sync->cache.calls,
              QStringList{QStringLiteral("updateClipContent %1").arg(clip.id())});
}

TEST_F(Edits, ContentUpdateRehashesAndKeepsThePlace)
{
    store->addClip(textCopy(QStringLiteral("before")));
    const Clip clip = newest(QStringLiteral("History"));
    takePosted();
    // The dictionary and the plain text are passed separately, and the hash has to follow the
    // dictionary. The clip keeps its id and creation date, so it stays where it was in the set.
    store->updateClipContent(clip.createdDate, textDictionary(QStringLiteral("after")),
                             QStringLiteral("after"));
    const Clip changed = newest(QStringLiteral("History"));
    EXPECT_EQ(changed.id(), clip.id());
    EXPECT_EQ(changed.createdDate, clip.createdDate);
    EXPECT_EQ(changed.clipText, QStringLiteral("after"));
    EXPECT_EQ(changed.hashKey, ClipHash::clipboardHash(textDictionary(QStringLiteral("after"))));
    EXPECT_EQ(changed.clipDictionary(), textDictionary(QStringLiteral("after")));
    EXPECT_EQ(takePosted(), (QStringList{"clipsReloaded", "menuContentChanged"}));
    // The duplicate test sees the new content.
    settings->setBool(QStringLiteral("DeleteDuplicateClips"), true);
    // With the old hash of "before" this copy would match nothing and the set would hold 2 clips;
    // with the new hash it stays at 1.
    store->addClip(textCopy(QStringLiteral("after")));
    EXPECT_EQ(clipsOf(QStringLiteral("History")).size(), 1u);
}

TEST_F(Edits, EditedClipDataIsRehashed)
{
    store->addClip(textCopy(QStringLiteral("before")));
    // The view describes the clip just added and serves as the edit form: it is changed and handed
    // back whole.
    ClipViewData view = store->getSystemClipView();
    view.clipDict = textDictionary(QStringLiteral("edited"));
    store->updateClipData(view);
    const Clip changed = newest(QStringLiteral("History"));
    EXPECT_EQ(changed.clipDictionary(), textDictionary(QStringLiteral("edited")));
    EXPECT_EQ(changed.hashKey, ClipHash::clipboardHash(textDictionary(QStringLiteral("edited"))));
    // This path replaces the data and its hash but leaves the text alone, unlike
    // updateClipContent, which is given a new text.
    EXPECT_EQ(changed.clipText, QStringLiteral("before"));
    // A view without a dictionary means "data unchanged", not "data removed", so the edited
    // content must survive the second update.
    view.clipDict.reset();
    store->updateClipData(view);
    EXPECT_EQ(newest(QStringLiteral("History")).clipDictionary(),
              textDictionary(QStringLiteral("edited")));
}

TEST_F(Edits, DragSortOrderIsFoundByExactSetName)
{
    store->addClip(textCopy(QStringLiteral("x")));
    const Clip clip = newest(QStringLiteral("History"));
    const QDateTime order = QDateTime::fromMSecsSinceEpoch(42, Qt::UTC);
    store->updateDragSortOrder(clip.createdDate, order, QStringLiteral("history"));
    // Set names are compared with their letter case: "history" finds no set, and the sort order
    // keeps its old value.
    EXPECT_EQ(newest(QStringLiteral("History")).dragSortOrder, clip.dragSortOrder);
    store->updateDragSortOrder(clip.createdDate, order, QStringLiteral("History"));
    EXPECT_EQ(newest(QStringLiteral("History")).dragSortOrder, order);
}

TEST_F(Edits, MoveActsOnTheClipOfTheNamedSourceSet)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("Work")));
    store->addClip(textCopy(QStringLiteral("in history")));
    store->addNewClip(QStringLiteral("Work"), textDictionary(QStringLiteral("in work")),
                      QStringLiteral("in work"));
    // Both clips share one creation date.
    runSql(QStringLiteral("UPDATE clips SET created_date = 777"));
    // The column holds milliseconds since the epoch, so this date equals the 777 written to both
    // rows.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(777, Qt::UTC);
    // The date fits both clips, so the source set's name alone decides. A lookup by date only
    // could take "in history" instead.
    store->moveClip(date, QStringLiteral("Work"), QStringLiteral("Favorites"));
    EXPECT_EQ(textsOf(QStringLiteral("Favorites")), QStringList{QStringLiteral("in work")});
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("in history")});
    const Clip moved = newest(QStringLiteral("Favorites"));
    EXPECT_EQ(moved.type, QStringLiteral("Favorites"));
    EXPECT_FALSE(moved.syncStatus);
    takePosted();
    // An unknown target set must leave the clip in its source set and post nothing.
    store->moveClip(date, QStringLiteral("History"), QStringLiteral("Nowhere"));
    EXPECT_TRUE(takePosted().isEmpty());
    EXPECT_EQ(textsOf(QStringLiteral("History")), QStringList{QStringLiteral("in history")});
}

TEST_F(Edits, MoveToFavoritesIsAMove)
{
    store->addClip(textCopy(QStringLiteral("keep me")));
    // Marks the row as already synced, so that the cleared status after the move can be told from
    // one that was never set.
    runSql(QStringLiteral("UPDATE clips SET sync_status = 1, record_name = 'rec'"));
    goOnline();
    takePosted();
    const Clip clip = newest(QStringLiteral("History"));
    store->moveClipToFavorites(clip.createdDate);
    const Clip moved = newest(QStringLiteral("Favorites"));
    // The same id shows that the existing row changed sets, rather than a copy being made and the
    // original deleted.
    EXPECT_EQ(moved.id(), clip.id());
    EXPECT_FALSE(moved.isSystemClip);
    // The status was 1 before the move. Clearing it makes the clip count as unsent again.
    EXPECT_FALSE(moved.syncStatus);
    EXPECT_EQ(moved.type, QStringLiteral("Favorites"));
    EXPECT_TRUE(textsOf(QStringLiteral("History")).isEmpty());
    EXPECT_TRUE(sync->cache.calls.contains(QStringLiteral("moveClip History -> Favorites")));
    EXPECT_EQ(takePosted(), (QStringList{"clipsReloaded", "menuContentChanged"}));
    // A clip of another set is not moved by date.
    store->moveClipToFavorites(moved.createdDate);
    EXPECT_EQ(textsOf(QStringLiteral("Favorites")).size(), 1);
}

TEST_F(Edits, MovedSecretIsStoredAtTheUsersRequest)
{
    ClipData secret = textCopy(QStringLiteral("secret"));
    // This marker type makes the store keep the clip in memory instead of writing a row.
    secret.clipDict->insert(QStringLiteral("org.nspasteboard.ConcealedType"), QByteArray());
    store->addClip(secret);
    // Without a set as argument, clipsCount() leaves out the clip in memory, although reading
    // "History" still returns it.
    EXPECT_EQ(store->clipsCount(), 0);
    // The clip in memory has an id that the move accepts; moving it is what writes it to the
    // database, so the count goes from 0 to 1.
    store->moveClipToFavorites(newest(QStringLiteral("History")).id());
    EXPECT_EQ(store->clipsCount(), 1);
    EXPECT_EQ(textsOf(QStringLiteral("Favorites")), QStringList{QStringLiteral("secret")});
    EXPECT_TRUE(textsOf(QStringLiteral("History")).isEmpty());
}

TEST_F(Edits, NewClipOfTheClipList)
{
    // The name differs from "Favorites" in its first letter's case, so no set is found and nothing
    // is added.
    store->addNewClip(QStringLiteral("favorites"), textDictionary(QStringLiteral("x")),
                      QStringLiteral("x"));
    EXPECT_EQ(store->clipsCount(), 0);
    store->addNewClip(QStringLiteral("Favorites"), textDictionary(QStringLiteral("x")),
                      QStringLiteral("x"));
    const Clip clip = newest(QStringLiteral("Favorites"));
    EXPECT_EQ(clip.category, QStringLiteral("Text"));
    EXPECT_EQ(clip.appName, QStringLiteral("Tessarine"));
    // isEmpty() is also true for a null string; the second test makes sure that the URL is set but
    // empty.
    EXPECT_TRUE(clip.appURL.isEmpty() && !clip.appURL.isNull());
    EXPECT_EQ(clip.type, QStringLiteral("Favorites"));
    EXPECT_FALSE(clip.isSystemClip);
    // Nothing was drained since the start of the test, so this one entry also shows that the
    // refused add above posted nothing.
    EXPECT_EQ(takePosted(), QStringList{QStringLiteral("menuContentChanged")});
    // From here an insert into the clips table fails, so the next add must print an error and not
    // announce a change.
    injectFailure(QStringLiteral("clips"), QStringLiteral("INSERT"));
    store->addNewClip(QStringLiteral("Favorites"), textDictionary(QStringLiteral("y")),
                      QStringLiteral("y"));
    EXPECT_TRUE(printed(QStringLiteral("Error")));
    EXPECT_TRUE(takePosted().isEmpty());
}

} // namespace

namespace {

class EditsOfTheClipInMemory : public StoreTestFixture {};

TEST_F(EditsOfTheClipInMemory, AppendedContentStaysInMemory)
{
    ClipData secret = textCopy(QStringLiteral("one"));
    secret.clipDict->insert(QStringLiteral("org.nspasteboard.ConcealedType"), QByteArray());
    store->addClip(secret);
    const Clip clip = clipsOf(QStringLiteral("History")).front();
    // The new dictionary is not given the concealed type, yet the clip must not be written: an
    // edit does not move it from memory to the database.
    ClipDictionary appended = textDictionary(QStringLiteral("one\rtwo"));
    store->updateClipContent(clip.id(), appended, QStringLiteral("one\rtwo"));
    EXPECT_EQ(store->getSystemClipDictionary(), appended);
    EXPECT_EQ(store->clipsCount(), 0);
    const ClipViewData view = store->getSystemClipView();
    EXPECT_EQ(view.clipId, clip.id());
    EXPECT_EQ(view.clipDict, std::optional<ClipDictionary>(appended));
    store->deleteClip(clip.id(), true);
    EXPECT_TRUE(clipsOf(QStringLiteral("History")).empty());
}

TEST_F(EditsOfTheClipInMemory, NewClipAndPurgesOnlineGoThroughSync)
{
    goOnline();
    store->addNewClip(QStringLiteral("Favorites"), textDictionary(QStringLiteral("x")),
                      QStringLiteral("x"));
    const qint64 id = clipsOf(QStringLiteral("Favorites")).front().id();
    // One save and no other call: adding a clip online hands it over once.
    EXPECT_EQ(sync->cache.calls, QStringList{QStringLiteral("saveClip %1").arg(id)});
    // The upload holds the clip's data.
    ASSERT_EQ(sync->cache.savedClips.size(), 1u);
    EXPECT_EQ(sync->cache.savedClips[0].clipDictionary(), textDictionary(QStringLiteral("x")));
    EXPECT_EQ(takePosted(), QStringList{QStringLiteral("menuContentChanged")});
    // A 0 passed here puts even the single clip over the limit, unlike the ClipsLimit setting,
    // where 0 stands for no limit.
    store->removeClipsExceedingLimit(0);
    EXPECT_EQ(sync->cache.calls.last(), QStringLiteral("deleteClip %1").arg(id));
    // The row stays until the sync object has deleted the record.
    EXPECT_EQ(store->clipsCount(), 1);
}

} // namespace
