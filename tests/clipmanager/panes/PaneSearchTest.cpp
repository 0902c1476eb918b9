// The panes' search rules, taken literally, and the progress row's text.

#include "clipmanager/panes/PaneSearch.h"
#include "clipmanager/model/ManagerClip.h"
#include "clipmanager/model/ManagerClipSet.h"

#include <gtest/gtest.h>

namespace {

// Passes hand-built records to clipSetMatchesSearch, clipMatchesSearch and clipListLoadingText,
// with no store and no widget involved. The two helpers fill only the fields the searches are
// tested on and leave the rest at their defaults. The cases fix the search as a plain substring
// test that ignores case, trims nothing and gives no character a special meaning, while an empty
// search lets a record through.
ManagerClipSet setNamed(const QString& name)
{
    ManagerClipSet set;
    set.clipSetName = name;
    return set;
}

// An argument left out stays nullopt, which means the clip has no such text at all. Setting one
// field per check shows which field made the match.
ManagerClip clip(std::optional<QString> title, std::optional<QString> trigger = std::nullopt,
                 std::optional<QString> triggerTitle = std::nullopt)
{
    ManagerClip record;
    record.clipTitle = std::move(title);
    record.trigger = std::move(trigger);
    record.triggerTitle = std::move(triggerTitle);
    return record;
}

// Both strings are decoded as UTF-8 in the loop, which the rows with emoji depend on.
struct SetCase {
    const char* name;
    const char* search;
    bool passes;
};

TEST(PaneSearchTest, ClipSetNamesContainTheTextWithoutRegardToCase)
{
    const SetCase cases[] = {
        {"History", "", true},
        {"History", "his", true},
        {"History", "TORY", true},
        {"Work 2024", "k 2", true},
        {"Work", " work", false}, // not trimmed
        {"a.b", ".", true},       // no patterns
        {"ab", ".", false},
        {"x(y", "(", true},
        {"[set]*", "]*", true},
        {"Fotos \U0001F4F7", "\U0001F4F7", true},
        {"Fotos", "\U0001F4F7", false},
    };
    for (const SetCase& c : cases)
        EXPECT_EQ(
            clipSetMatchesSearch(setNamed(QString::fromUtf8(c.name)), QString::fromUtf8(c.search)),
            c.passes)
            << c.name << " / " << c.search;
}

TEST(PaneSearchTest, ClipsMatchTheirTitleTriggerOrTriggerTitle)
{
    const QString ab = QStringLiteral("ab");
    EXPECT_TRUE(clipMatchesSearch(clip(QStringLiteral("xABy")), ab));
    // The title cannot match here, so the trigger alone has to carry the result.
    EXPECT_TRUE(clipMatchesSearch(clip(QStringLiteral("none"), QStringLiteral("zab")), ab));
    EXPECT_TRUE(
        clipMatchesSearch(clip(std::nullopt, std::nullopt, QStringLiteral("Abstract")), ab));
    // The space counts: "a b" does not contain "ab".
    EXPECT_FALSE(clipMatchesSearch(clip(QStringLiteral("a b")), ab));
    // A clip with none of the three texts fails any search that has text in it, yet the next check
    // lets it pass an empty one.
    EXPECT_FALSE(clipMatchesSearch(clip(std::nullopt), ab));
    EXPECT_TRUE(clipMatchesSearch(clip(std::nullopt), QString()));
    // Pattern characters and emoji are looked for as they are.
    EXPECT_TRUE(
        clipMatchesSearch(clip(QStringLiteral("cost $5.00 (net)")), QStringLiteral("$5.00 (")));
    // Read as a pattern, "5.0" would match the "550" in "5500", because the dot would stand for
    // any character.
    EXPECT_FALSE(clipMatchesSearch(clip(QStringLiteral("cost 5500")), QStringLiteral("5.0")));
    EXPECT_FALSE(clipMatchesSearch(clip(QStringLiteral("anything")), QStringLiteral(".*")));
    EXPECT_TRUE(clipMatchesSearch(clip(QStringLiteral("party \U0001F389 time")),
                                  QStringLiteral("\U0001F389")));
    EXPECT_TRUE(clipMatchesSearch(clip(QStringLiteral("two  spaces")), QStringLiteral("  ")));
    EXPECT_FALSE(clipMatchesSearch(clip(QStringLiteral("one space")), QStringLiteral("  ")));
}

// loaded is both the number of clips in the list and the position where the next page starts;
// stored is the size of the whole set.
struct LoadingCase {
    int loaded;
    int stored;
    const char* text;
};

TEST(PaneSearchTest, TheProgressRowCountsLoadedAndStoredClips)
{
    EXPECT_EQ(clipListLoadingText(nullptr), QString());
    // A full next page ends at loaded plus 100, so 200 of 500 gives "200 to 300". A shorter one
    // ends at the last position, stored minus 1, so 100 of 150 gives "100 to 149". With loaded
    // equal to stored there is no next page and the text changes, also for an empty set.
    const LoadingCase cases[] = {
        {100, 150, "Loading clips 100 to 149, of 150"},
        {200, 500, "Loading clips 200 to 300, of 500"},
        {100, 250, "Loading clips 100 to 200, of 250"},
        {200, 250, "Loading clips 200 to 249, of 250"},
        {150, 150, "All 150 clips loaded"},
        {0, 0, "All 0 clips loaded"},
    };
    for (const LoadingCase& c : cases) {
        ManagerClipSet set;
        set.loaded = true;
        // allClips stands for the whole set and clipList for the part already listed. nextClip has
        // to agree with the size of clipList, as it would after real paging.
        set.allClips.resize(c.stored);
        set.clipList.resize(c.loaded);
        set.nextClip = c.loaded;
        EXPECT_EQ(clipListLoadingText(&set), QString::fromUtf8(c.text))
            << c.loaded << "/" << c.stored;
    }
}

} // namespace
