/*
 * Checks what the store hands out without changing clips: trigger lookup and expansion, the system
 * clip and its view, and pages of a set. The fixture replaces the real pasting with a callback
 * that records its arguments in `pasted`, so a test can see what a trigger would have inserted.
 * Several tests rewrite rows by SQL to reach states such as reversed dates, missing data or a
 * missing category. The paging tests mix stored clips with one kept in memory, which has to take
 * its place in the order.
 */
#include "StoreTestFixture.h"

namespace {

class Queries : public StoreTestFixture {
protected:
    // Holds the arguments of one paster call, in the order in which the callback receives them.
    struct Pasted {
        ClipDictionary dictionary;
        QString category;
        int eraseCount = 0;
        bool format = false;
        bool space = false;
    };
    void SetUp() override
    {
        StoreTestFixture::SetUp();
        // The callback captures the fixture and writes to its member, so it must not be called
        // once the fixture is gone.
        store->setTriggerPaster([this](const ClipDictionary& dictionary, const QString& category,
                                       int eraseCount, bool format, bool space) {
            pasted.push_back({dictionary, category, eraseCount, format, space});
        });
    }
    // Adds a clip to "Favorites" and gives it a trigger that keeps the format and adds no space;
    // the lookup test relies on these two values.
    qint64 addWithTrigger(const QString& text, const QString& trigger, bool enabled)
    {
        store->addNewClip(QStringLiteral("Favorites"), textDictionary(text), text);
        // addNewClip() is not asked for an id here, so the clip just added is taken as the first
        // of its set.
        const qint64 id = clipsOf(QStringLiteral("Favorites")).front().id();
        store->updateClipTrigger(id, QStringLiteral("title"), trigger, enabled, true, false);
        return id;
    }
    std::vector<Pasted> pasted;
};

TEST_F(Queries, EmptyStore)
{
    EXPECT_TRUE(store->fetchAllClips().empty());
    EXPECT_EQ(store->clipsCount(), 0);
    EXPECT_FALSE(store->pasteTriggerClip(QStringLiteral("sig"), 4));
    EXPECT_TRUE(store->getSystemClipDictionary().isEmpty());
    // The empty clip handed back is never stored.
    const Clip system = store->getSystemClip();
    EXPECT_FALSE(system.isStored());
    EXPECT_EQ(store->clipsCount(), 0);
    const ClipViewData view = store->getSystemClipView();
    // The view names "History" even when there is no clip to show, while its dictionary stays
    // absent.
    EXPECT_EQ(view.clipSetName, QStringLiteral("History"));
    EXPECT_FALSE(view.clipDict.has_value());
    // Asking for the system clip or its view must not create a row as a side effect.
    EXPECT_EQ(store->clipsCount(), 0);
}

TEST_F(Queries, TriggerLookupIgnoresCaseAndWholeWordOnly)
{
    addWithTrigger(QStringLiteral("Best regards"), QStringLiteral("sig"), true);
    EXPECT_TRUE(store->pasteTriggerClip(QStringLiteral("SIG"), 4));
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0].dictionary, textDictionary(QStringLiteral("Best regards")));
    EXPECT_EQ(pasted[0].category, QStringLiteral("Text"));
    // The count is the caller's and passes through unchanged: 4 here, though "sig" has 3
    // characters.
    EXPECT_EQ(pasted[0].eraseCount, 4);
    EXPECT_TRUE(pasted[0].format);
    EXPECT_FALSE(pasted[0].space);
    // "si" only begins the trigger, so nothing is found and the number of pastes stays at 1.
    EXPECT_FALSE(store->pasteTriggerClip(QStringLiteral("si"), 2));
    EXPECT_EQ(pasted.size(), 1u);
}

TEST_F(Queries, OnlySwitchedOnTriggersExpand)
{
    addWithTrigger(QStringLiteral("off"), QStringLiteral("sig"), false);
    EXPECT_FALSE(store->pasteTriggerClip(QStringLiteral("sig"), 3));
    // Both clips now answer to "sig", as case is ignored. The switched-off one must not hide the
    // one that is on.
    addWithTrigger(QStringLiteral("on"), QStringLiteral("Sig"), true);
    EXPECT_TRUE(store->pasteTriggerClip(QStringLiteral("sig"), 3));
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0].dictionary, textDictionary(QStringLiteral("on")));
}

// What may come next in a switched-on trigger: the character after the text
// in every trigger that begins with it (every trigger's first one when
// nothing is typed), in lower case, whatever the case typed or stored.
TEST_F(Queries, TheCharactersThatComeNextInATrigger)
{
    addWithTrigger(QStringLiteral("one"), QStringLiteral(";AB"), true);
    addWithTrigger(QStringLiteral("two"), QStringLiteral(";ac"), true);
    addWithTrigger(QStringLiteral("three"), QStringLiteral(";abc"), true);
    addWithTrigger(QStringLiteral("four"), QStringLiteral(";xyz"), true);
    addWithTrigger(QStringLiteral("off"), QStringLiteral(";ad"), false);
    // The thumb and its skin tone are two code points and four UTF-16 units, but have to come back
    // as one character.
    addWithTrigger(QStringLiteral("emoji"), QStringLiteral(";a\U0001F44D\U0001F3FD!"), true);
    addWithTrigger(QStringLiteral("other"), QStringLiteral("xa"), true);
    QStringList after = store->nextTriggerCharacters(QStringLiteral(";A"));
    after.sort();
    // "b" follows in both ";AB" and ";abc" but is listed once, and the "d" of the switched-off
    // ";ad" is missing. The list is sorted first because its order is not part of the check.
    EXPECT_EQ(after, (QStringList{QStringLiteral("b"), QStringLiteral("c"),
                                  QStringLiteral("\U0001F44D\U0001F3FD")}));
    // ";AB" is already complete here and offers nothing further, so the "c" comes from ";abc"
    // alone.
    EXPECT_EQ(store->nextTriggerCharacters(QStringLiteral(";ab")), QStringList{"c"});
    after = store->nextTriggerCharacters(QStringLiteral(";"));
    after.sort();
    EXPECT_EQ(after, (QStringList{QStringLiteral("a"), QStringLiteral("x")}));
    // A trigger typed to its end has no next character, and no trigger begins with "y".
    EXPECT_TRUE(store->nextTriggerCharacters(QStringLiteral(";abc")).isEmpty());
    EXPECT_TRUE(store->nextTriggerCharacters(QStringLiteral("y")).isEmpty());
    // Nothing typed yet: every trigger may begin.
    after = store->nextTriggerCharacters(QString());
    after.sort();
    EXPECT_EQ(after, (QStringList{QStringLiteral(";"), QStringLiteral("x")}));
}

TEST_F(Queries, TriggerWithoutCategoryPastesAsText)
{
    addWithTrigger(QStringLiteral("x"), QStringLiteral("xx"), true);
    // Removes the category that addNewClip() stored, to reach the case where the paster needs a
    // default.
    runSql(QStringLiteral("UPDATE clips SET category = NULL"));
    EXPECT_TRUE(store->pasteTriggerClip(QStringLiteral("xx"), 2));
    EXPECT_EQ(pasted.at(0).category, QStringLiteral("Text"));
}

TEST_F(Queries, TriggerAvailability)
{
    EXPECT_TRUE(store->isTriggerAvailable(QStringLiteral("sig")));
    // The trigger is switched off, yet it still counts as taken.
    const qint64 own = addWithTrigger(QStringLiteral("a"), QStringLiteral("sig"), false);
    EXPECT_FALSE(store->isTriggerAvailable(QStringLiteral("SIG")));
    // The clip's own trigger does not block a change of its letter case.
    EXPECT_TRUE(store->isTriggerAvailable(QStringLiteral("SIG"), own));
    // The second form names the clip by its creation date instead of its id and must exempt it in
    // the same way.
    const QDateTime ownDate = clipsOf(QStringLiteral("Favorites")).front().createdDate;
    EXPECT_TRUE(store->isTriggerAvailable(ownDate, QStringLiteral("Sig")));
    addWithTrigger(QStringLiteral("b"), QStringLiteral("other"), true);
    // The first clip is now the one with "other". Exempting it does not free "sig", which belongs
    // to a different clip.
    EXPECT_FALSE(store->isTriggerAvailable(QStringLiteral("sig"),
                                           clipsOf(QStringLiteral("Favorites")).front().id()));
}

TEST_F(Queries, SystemClipIsTheNewestOfTheOldestHistory)
{
    store->addClip(textCopy(QStringLiteral("10:00")));
    store->addClip(textCopy(QStringLiteral("10:05")));
    // Stored out of order: the dates decide, not the rows.
    runSql(QStringLiteral("UPDATE clips SET created_date = 1000 WHERE clip_text = '10:05'; "
                          "UPDATE clips SET created_date = 2000 WHERE clip_text = '10:00'"));
    // The row stored first now has the later date, 2000 against 1000, so it wins although "10:05"
    // was added after it.
    EXPECT_EQ(store->getSystemClipDictionary(), textDictionary(QStringLiteral("10:00")));
    EXPECT_EQ(store->getSystemClip().clipText, QStringLiteral("10:00"));
    // A newer "History" set is not read.
    runSql(QStringLiteral("INSERT INTO clipsets (name, created_date) VALUES ('History', "
                          "9999999999999)"));
    // The newer set has no clips; if it were read, there would be no system clip to return.
    EXPECT_EQ(store->getSystemClip().clipText, QStringLiteral("10:00"));
}

TEST_F(Queries, NewestClipWithoutDataIsNoSystemClip)
{
    store->addClip(textCopy(QStringLiteral("data")));
    runSql(QStringLiteral("DELETE FROM clip_archives; UPDATE clips SET archive_size = NULL"));
    // The row is still there, but without its data the store answers with an empty, unstored clip.
    EXPECT_FALSE(store->getSystemClip().isStored());
    EXPECT_TRUE(store->getSystemClipDictionary().isEmpty());
    EXPECT_EQ(store->clipsCount(), 1);
}

TEST_F(Queries, SystemClipViewOfTheFlaggedClip)
{
    store->addClip(textCopy(QStringLiteral("flagged")));
    const ClipViewData view = store->getSystemClipView();
    ASSERT_TRUE(view.clipDict.has_value());
    EXPECT_EQ(*view.clipDict, textDictionary(QStringLiteral("flagged")));
    EXPECT_EQ(view.clipSetName, QStringLiteral("History"));
    EXPECT_TRUE(view.isSystemClip);
    EXPECT_EQ(view.category, QStringLiteral("Text"));
    EXPECT_NE(view.hashKey, 0);
    runSql(QStringLiteral("UPDATE clips SET clipset_id = NULL"));
    // The clip now belongs to no set, and the view still reports "History".
    EXPECT_EQ(store->getSystemClipView().clipSetName, QStringLiteral("History"));
}

TEST_F(Queries, PagesOfASet)
{
    for (int i = 0; i < 12; ++i)
        store->addClip(textCopy(QString::number(i)));
    const ClipSet history = setNamed(QStringLiteral("History"));
    QStringList page;
    // The last two arguments are the page size and the number of clips to skip. Of 11 down to 0,
    // the clips 11 to 7 are skipped and 6 to 2 are returned.
    for (const Clip& clip : store->fetchClips(history, ClipOrder::newestFirst, 5, 5))
        page << clip.clipText;
    EXPECT_EQ(page, (QStringList{"6", "5", "4", "3", "2"}));
    EXPECT_EQ(store->clipsCount(history), 12);
    // A clip kept in memory takes its place at the top.
    ClipData secret = textCopy(QStringLiteral("secret"));
    secret.clipDict->insert(QStringLiteral("org.nspasteboard.ConcealedType"), QByteArray());
    store->addClip(secret);
    page.clear();
    // The clip in memory uses up one of the 3 places, so two stored clips follow.
    for (const Clip& clip : store->fetchClips(history, ClipOrder::newestFirst, 3, 0))
        page << clip.clipText;
    EXPECT_EQ(page, (QStringList{"secret", "11", "10"}));
    page.clear();
    // Skipping one clip skips the one in memory, so offsets count it like a stored clip.
    for (const Clip& clip : store->fetchClips(history, ClipOrder::newestFirst, 2, 1))
        page << clip.clipText;
    EXPECT_EQ(page, (QStringList{"11", "10"}));
    // Counted by set, the total includes the clip in memory: 12 rows and 1 more.
    EXPECT_EQ(store->clipsCount(history), 13);
}

TEST_F(Queries, TheNextPageFollowsTheLastClipReadWhateverCameOrWentBeforeIt)
{
    for (int i = 0; i < 12; ++i)
        store->addClip(textCopy(QString::number(i)));
    const ClipSet history = setNamed(QStringLiteral("History"));
    auto texts = [](const std::vector<Clip>& clips) {
        QStringList result;
        for (const Clip& clip : clips)
            result << clip.clipText;
        return result;
    };
    // The last clip of this page, "8", is the mark from which the next page is read later on.
    const std::vector<Clip> first = store->fetchClips(history, ClipOrder::newestFirst, 4);
    ASSERT_EQ(texts(first), (QStringList{"11", "10", "9", "8"}));
    // One clip of the first page goes, two new ones come (one kept in memory).
    store->deleteClip(first.at(1).id(), false);
    store->addClip(textCopy(QStringLiteral("new")));
    ClipData secret = textCopy(QStringLiteral("secret"));
    secret.clipDict->insert(QStringLiteral("org.nspasteboard.ConcealedType"), QByteArray());
    store->addClip(secret);
    // The order is now secret, new, 11, 9, 8, 7 and so on. Skipping 4 clips would return "8" a
    // second time, while reading on from the clip itself starts at "7".
    EXPECT_EQ(texts(store->fetchClipsAfter(history, first.back(), 4)),
              (QStringList{"7", "6", "5", "4"}));
    // A page size beyond the end returns the clips that are left.
    EXPECT_EQ(texts(store->fetchClipsAfter(history, first.back(), 100)),
              (QStringList{"7", "6", "5", "4", "3", "2", "1", "0"}));
    // After the clip kept in memory (the newest) come all the stored ones.
    const Clip newest = store->fetchClips(history, ClipOrder::newestFirst, 1).front();
    // The step below is meant to start from a clip without a row, so the test stops if the newest
    // is not the one in memory.
    ASSERT_TRUE(newest.isVolatile());
    // "10" is missing because it was deleted above as the second clip of the first page.
    EXPECT_EQ(texts(store->fetchClipsAfter(history, newest, 3)), (QStringList{"new", "11", "9"}));
    // After the last clip there is nothing.
    const Clip oldest = store->fetchClips(history, ClipOrder::oldestFirst, 1).front();
    EXPECT_TRUE(store->fetchClipsAfter(history, oldest, 5).empty());
}

} // namespace
