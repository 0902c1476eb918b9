/*
 * Checks how rows of text become emoji sections with variants under their base, how names are
 * searched, how the frequently used section is built, and how the view model publishes results.
 * The databases are built from tables in memory, except one that gets the path of a file that does
 * not exist. The fixture gives each test its own settings file in a temporary folder and a
 * FrequentEmojiDB on top of it, so picks do not leak between tests. Picks stored before a database
 * is built are in it from the start; later ones are brought in by addFrequentlyUsed().
 */
#include "emoji/database/BuiltinEmojiDatabase.h"
#include "emoji/database/FrequentEmojiDB.h"
#include "emoji/model/Emoji.h"
#include "emoji/window/EmojiPickerViewModel.h"
#include "platform/core/Settings.h"

#include "ConsoleCapture.h"
#include "TextCase.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Keeps the order of the list and drops names and variants, so a whole section or search result
// fits in one expectation; the variants need checks of their own.
QStringList stringsOf(const QList<Emoji>& emoji)
{
    QStringList strings;
    for (const Emoji& one : emoji)
        strings.append(one.string);
    return strings;
}

// A table of three sections; "B" and "b2" are variants of "A", "R" one of
// "rocket". Names carry a blank, capitals and regex characters.
const QByteArray kTable = "A,alpha,S1\n"
                          "B,alpha: two,S1\n"
                          "b2,alpha: three,S1\n"
                          "C,Gamma ray (big),S2\n"
                          "D,delta.*,S2\n"
                          "rocket,rocket,S3\n"
                          "R,rocket: dark,S3\n";

class EmojiDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on with null
        // pointers.
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<Settings>(folder.filePath(QStringLiteral("s.plist")));
        frequent = std::make_unique<FrequentEmojiDB>(*settings);
    }

    // Destroyed in reverse order: the store first, then the settings it works on, and the folder
    // with the file last.
    QTemporaryDir folder;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<FrequentEmojiDB> frequent;
};

} // namespace

TEST(EmojiTest, EqualityComparesStringsVariantsAndNamesCanonically)
{
    const Emoji plain(q("A"), {}, q("alpha"));
    const Emoji withVariant(q("A"), {Emoji(q("B"), {}, q("alpha: two"))}, q("alpha"));
    // "é" composed and decomposed.
    const Emoji composed(q("\xC3\xA9"), {}, q("caf\xC3\xA9"));
    const Emoji decomposed(q("e\xCC\x81"), {}, q("cafe\xCC\x81"));

    EXPECT_EQ(composed, decomposed);
    // Equal emoji must hash alike, or the set below could hold both spellings.
    EXPECT_EQ(qHash(composed), qHash(decomposed));
    EXPECT_NE(plain, Emoji(q("A"), {}, q("other name")));
    EXPECT_NE(plain, withVariant);
    EXPECT_NE(withVariant, Emoji(q("A"), {Emoji(q("C"), {}, q("alpha: two"))}, q("alpha")));
    EXPECT_EQ(withVariant, Emoji(q("A"), {Emoji(q("B"), {}, q("alpha: two"))}, q("alpha")));
    // Four go in and three stay: plain, withVariant, and one for the two spellings of "é".
    const QSet<Emoji> set{plain, withVariant, composed, decomposed};
    EXPECT_EQ(set.size(), 3);
}

TEST_F(EmojiDatabaseTest, SectionsHoldBaseEmojiWithTheirVariantsInTableOrder)
{
    // The store is still empty, so the table's three sections are the only ones.
    BuiltinEmojiDatabase database(kTable, frequent.get());
    EXPECT_EQ(database.categories(), (QStringList{q("S1"), q("S2"), q("S3")}));
    const QList<Emoji> s1 = database.emojisInCategory(q("S1"));
    // Three rows name S1, but two of them are variants and hang under "A", which leaves one entry.
    ASSERT_EQ(s1.size(), 1);
    EXPECT_EQ(s1.first(),
              Emoji(q("A"),
                    {Emoji(q("B"), {}, q("alpha: two")), Emoji(q("b2"), {}, q("alpha: three"))},
                    q("alpha")));
    EXPECT_EQ(stringsOf(database.emojisInCategory(q("S2"))), (QStringList{q("C"), q("D")}));
    EXPECT_TRUE(database.emojisInCategory(q("no such section")).isEmpty());
    // Variants are reached only through their base.
    EXPECT_TRUE(database.search(q("two")).isEmpty());
    EXPECT_EQ(database.search(q("alpha")).first().skinToneVariants.size(), 2);
}

TEST_F(EmojiDatabaseTest, LinesAreSplitAtLineFeedsAndCommasOnly)
{
    const QByteArray table = "V,orphan: variant,S0\n" // a variant before any base: ignored
                             ",,\n"                   // three empty fields: an emoji row
                             "X,two fields only\n"    // skipped
                             "Y,four,S1,ignored\n"    // the fourth field is ignored
                             "Z,zeta,S1\r\n"          // the section ends with CR
                             "W,bad \xFF byte,S1\n"   // invalid UTF-8
                             "\n";
    BuiltinEmojiDatabase database(table, nullptr);
    // Sections stand in the order they first appear: the empty name from ",,", S1 from "Y", then
    // S1 with CR from "Z". "W" joins the S1 already there.
    EXPECT_EQ(database.categories(), (QStringList{QString(), q("S1"), q("S1\r")}));
    EXPECT_EQ(stringsOf(database.emojisInCategory(q("S1"))), (QStringList{q("Y"), q("W")}));
    EXPECT_EQ(stringsOf(database.emojisInCategory(q("S1\r"))), QStringList{q("Z")});
    // Only the ",," row lands under the empty name; the blank last line adds no second entry.
    ASSERT_EQ(database.emojisInCategory(QString()).size(), 1);
    EXPECT_TRUE(database.emojisInCategory(QString()).first().skinToneVariants.isEmpty());
    // S0 occurs only in the ignored variant row, which must not leave an empty section behind.
    EXPECT_FALSE(database.categories().contains(q("S0")));
    // The bad byte becomes U+FFFD and the row is kept.
    EXPECT_EQ(database.search(q("bad")).first().metadata, QStringLiteral(u"bad \uFFFD byte"));
}

TEST_F(EmojiDatabaseTest, SearchIsCaseInsensitiveOverNamesOnlyAndTakesTermsAsPlainText)
{
    // Without a store there are no copies, so a matching name is found once.
    BuiltinEmojiDatabase database(kTable, nullptr);
    // Hits are expected in table order. "A" finds alpha, Gamma ray (big) and delta.*; "rocket:
    // dark" has an "a" too, but variants are not searched. An empty term finds nothing, although
    // any name contains it.
    const struct {
        QString term;
        QStringList found;
    } cases[] = {
        {q("ALPHA"), {q("A")}},
        {q("gamma RAY"), {q("C")}},
        {q(" ray"), {q("C")}},
        {q(" alpha"), {}}, // a blank is searched as it is
        {q("A"), {q("A"), q("C"), q("D")}},
        {q("c"), {q("rocket")}}, // names only: "C" itself is not found
        {q("R"), {q("C"), q("rocket")}},
        {q("(big)"), {q("C")}}, // regex characters are plain text
        {q(".*"), {q("D")}},
        {q("["), {}},
        {QString(), {}},
        {QString(10000, u'a'), {}},
    };
    // The message cuts the term to 20 characters, so the one of 10,000 does not flood the output.
    for (const auto& c : cases)
        EXPECT_EQ(stringsOf(database.search(c.term)), c.found) << c.term.left(20).toStdString();
}

TEST_F(EmojiDatabaseTest, FrequentlyUsedComesFirstWhenStoredAtConstruction)
{
    // "A" is picked after "D", so the section lists A before D, not in the order of the calls.
    frequent->add(q("D"), q("delta.*"));
    frequent->add(q("A"), q("alpha"));
    BuiltinEmojiDatabase database(kTable, frequent.get());
    EXPECT_EQ(database.categories().first(), BuiltinEmojiDatabase::kFrequentlyUsed);
    const QList<Emoji> section =
        database.emojisInCategory(QString(BuiltinEmojiDatabase::kFrequentlyUsed));
    EXPECT_EQ(stringsOf(section), (QStringList{q("A"), q("D")}));
    // Copies: no variants.
    EXPECT_TRUE(section.first().skinToneVariants.isEmpty());
    // Found twice, the copy first, the table entry with its variants second.
    const QList<Emoji> found = database.search(q("alpha"));
    // Ends the test on a shorter list, as at(1) below needs both hits.
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(found.at(0).skinToneVariants.isEmpty());
    EXPECT_EQ(found.at(1).skinToneVariants.size(), 2);
}

TEST_F(EmojiDatabaseTest, FrequentlyUsedIsAddedLastAfterTheFirstPickAndRebuiltInPlace)
{
    BuiltinEmojiDatabase database(kTable, frequent.get());
    EXPECT_FALSE(database.categories().contains(BuiltinEmojiDatabase::kFrequentlyUsed));
    database.addFrequentlyUsed(); // nothing stored: no section
    EXPECT_EQ(database.categories().size(), 3);

    frequent->add(q("C"), q("Gamma ray (big)"));
    database.addFrequentlyUsed();
    EXPECT_EQ(database.categories().last(), BuiltinEmojiDatabase::kFrequentlyUsed);
    // One hit is the table entry, the other the copy. Their strings are equal, so this counts the
    // hits and does not show their order.
    EXPECT_EQ(stringsOf(database.search(q("gamma"))), (QStringList{q("C"), q("C")}));

    // Every rebuild replaces the copies of the one before: a search lists an
    // emoji once as a copy however often the section was rebuilt.
    frequent->add(q("A"), q("alpha"));
    database.addFrequentlyUsed();
    database.addFrequentlyUsed();
    // If old copies stayed, the three rebuilds that had "C" stored would give four hits here, one
    // from the table and three copies.
    EXPECT_EQ(stringsOf(database.search(q("gamma"))), (QStringList{q("C"), q("C")}));
    EXPECT_EQ(stringsOf(database.search(q("alpha"))), (QStringList{q("A"), q("A")}));
    // Three table sections and one more: a rebuild must not list the title again.
    EXPECT_EQ(database.categories().size(), 4);
    EXPECT_EQ(stringsOf(database.emojisInCategory(QString(BuiltinEmojiDatabase::kFrequentlyUsed))),
              (QStringList{q("A"), q("C")}));
}

TEST_F(EmojiDatabaseTest, AnUnreadableTableGivesOneLineAndNoSections)
{
    // Stands before the database, because the line is written while the table is being loaded.
    ConsoleCapture console;
    BuiltinEmojiDatabase database(folder.filePath(q("missing.csv")), frequent.get());
    EXPECT_FALSE(database.isLoaded());
    EXPECT_TRUE(database.categories().isEmpty());
    ASSERT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(console.lines().first().startsWith(q("Giving up: ")));
}

TEST_F(EmojiDatabaseTest, ViewModelPublishesEachSearchBeforeTheAssignmentReturns)
{
    BuiltinEmojiDatabase database(kTable, nullptr);
    EmojiPickerViewModel model(database);
    // No value means that no search is active; a search without hits gives a value holding an
    // empty list. The checks below rely on this difference.
    EXPECT_FALSE(model.filteredEmoji());
    QList<EmojiPickerViewModel::Result> published;
    // Connected directly, the lambda runs inside setSearchTerm(), so the list can be checked right
    // after each call without an event loop.
    QObject::connect(&model, &EmojiPickerViewModel::filteredEmojiPublished,
                     [&](const EmojiPickerViewModel::Result& result) { published.append(result); });

    model.setSearchTerm(q("alpha"));
    ASSERT_EQ(published.size(), 1);
    EXPECT_EQ(stringsOf(published.last().value()), QStringList{q("A")});
    // The same term again is published again, not swallowed as unchanged.
    model.setSearchTerm(q("alpha"));
    EXPECT_EQ(published.size(), 2);
    model.setSearchTerm(q("nothing like it"));
    ASSERT_TRUE(published.last());
    EXPECT_TRUE(published.last()->isEmpty());
    model.setSearchTerm(QString());
    EXPECT_FALSE(published.last());
    model.setSearchTerm(std::nullopt);
    EXPECT_FALSE(published.last());
    // Five assignments, five results: the repeated term counts, and so does std::nullopt after the
    // empty term, though both of those publish no value.
    EXPECT_EQ(published.size(), 5);
}
