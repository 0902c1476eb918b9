/*
 * Table tests for the transforms that treat text as lines: sorting, dropping duplicate or empty
 * lines, stripping leading numbers and tagging words. Each TextCase holds an input and its exact
 * expected output, and a parameterized fixture runs one comparison per row. Sorting also takes a
 * locale name, fixed to en_US in the tables so that the order doesn't depend on the machine.
 */
#include "clipboard/transforms/LineTransforms.h"

#include "TextCase.h"

#include <gtest/gtest.h>

namespace {

class SortAscending : public ::testing::TestWithParam<TextCase> {};
TEST_P(SortAscending, OrdersLikeAFileBrowser)
{
    // Sorting splits on "\n" alone. "b\na\n" therefore has a third, empty piece that sorts to the
    // front, and in "b\r\na" the carriage return travels with its line.
    EXPECT_EQ(sortedLines(q(GetParam().input), SortOrder::Ascending, QStringLiteral("en_US")),
              q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, SortAscending,
                         ::testing::Values(TextCase{"b\na\n", "\na\nb"},
                                           TextCase{"item10\nitem9\nItem1", "Item1\nitem9\nitem10"},
                                           TextCase{"b\r\na", "a\nb\r"},
                                           TextCase{"x2\nx10\nx1", "x1\nx2\nx10"},
                                           // Equal apart from case: stable.
                                           TextCase{"B\nb\nA\na", "A\na\nB\nb"},
                                           TextCase{"é\ne\nf", "e\né\nf"}, TextCase{"", ""}));

class SortDescending : public ::testing::TestWithParam<TextCase> {};
TEST_P(SortDescending, ReversesTheOrderStably)
{
    // Descending is not the ascending result read backwards: for "a\nA\nb" that would put "A"
    // before "a", whereas equal lines must keep their input order, giving "b\na\nA".
    EXPECT_EQ(sortedLines(q(GetParam().input), SortOrder::Descending, QStringLiteral("en_US")),
              q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, SortDescending,
                         ::testing::Values(TextCase{"b\na\n", "b\na\n"},
                                           TextCase{"item10\nitem9\nItem1", "item10\nitem9\nItem1"},
                                           TextCase{"a\nb\r", "b\r\na"},
                                           TextCase{"a\nA\nb", "b\na\nA"}));

TEST(SortLines, FollowsTheLocaleCollation)
{
    // Swedish sorts "ö" after "z"; German sorts it with "o".
    EXPECT_EQ(sortedLines(q("ö\nz\no"), SortOrder::Ascending, QStringLiteral("sv_SE")),
              q("o\nz\nö"));
    EXPECT_EQ(sortedLines(q("ö\nz\no"), SortOrder::Ascending, QStringLiteral("de_DE")),
              q("o\nö\nz"));
}

class DuplicateLines : public ::testing::TestWithParam<TextCase> {};
TEST_P(DuplicateLines, KeepsFirstOccurrences)
{
    // Lines are compared exactly: case, a trailing space, or a precomposed against a decomposed
    // "é" makes them different. Empty lines vanish altogether, so "\n\n" gives an empty string,
    // and the various Unicode and control line breaks all come out as "\n".
    EXPECT_EQ(withoutDuplicateLines(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(
    Table, DuplicateLines,
    ::testing::Values(TextCase{"a\nb\na\n\nb", "a\nb"}, TextCase{"a\r\nb\r\na", "a\nb"},
                      TextCase{"A\na", "A\na"}, TextCase{"a \na", "a \na"},
                      TextCase{"x\u2028y\u2029x\x0By\x0Cz\xC2\x85z", "x\ny\nz"},
                      TextCase{"\n\n", ""},
                      TextCase{"e\xCC\x81\n\xC3\xA9", "e\xCC\x81\n\xC3\xA9"}));

class EmptyLines : public ::testing::TestWithParam<TextCase> {};
TEST_P(EmptyLines, DropsEmptyPieces)
{
    // Only a piece with no characters is dropped; a line holding a single space stays.
    EXPECT_EQ(withoutEmptyLines(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, EmptyLines,
                         ::testing::Values(TextCase{"a\n\n\nb", "a\nb"}, TextCase{"a\r\nb", "a\nb"},
                                           TextCase{"a\n \nb", "a\n \nb"}, TextCase{"\na\n", "a"},
                                           TextCase{"a\u2029b", "a\nb"}));

class LineNumbers : public ::testing::TestWithParam<TextCase> {};
TEST_P(LineNumbers, RemovesLeadingNumbersOfSentences)
{
    // A number goes together with the punctuation after it, so "3.5 kg" loses "3." and keeps "5
    // kg". The space between two sentences is lost too, while a line break after a sentence that
    // has text is kept.
    EXPECT_EQ(withoutLineNumbers(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(
    Table, LineNumbers,
    ::testing::Values(TextCase{"1. Apples\n2) Pears\n10 Figs", "Apples\nPears\nFigs"},
                      TextCase{"3.5 kg", "5 kg"}, TextCase{"Intro.\n12 apples", "Intro.\napples"},
                      TextCase{"First. Second", "First.Second"}, TextCase{"7\nnext", "next"},
                      TextCase{"  4.) tabbed\t", "tabbed"},
                      TextCase{"no numbers here", "no numbers here"}));

class HashTags : public ::testing::TestWithParam<TextCase> {};
TEST_P(HashTags, PrefixesEveryWord)
{
    // Separators survive as they are, except that a carriage return becomes a newline of its own,
    // so "\r\n" yields two. Each result ends in "\n\t ", and a word that already starts with "#"
    // gets no second one.
    EXPECT_EQ(hashTaggedWords(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, HashTags,
                         ::testing::Values(TextCase{"hello world", "#hello #world\n\t "},
                                           TextCase{"#tag word", "#tag #word\n\t "},
                                           TextCase{"a  b", "#a  #b\n\t "},
                                           TextCase{"a\n\nb", "#a\n\n#b\n\t "},
                                           TextCase{"a\tb", "#a\t#b\n\t "},
                                           TextCase{"a\r\nb", "#a\n\n#b\n\t "}));

} // namespace
