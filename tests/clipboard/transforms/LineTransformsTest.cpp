#include "clipboard/transforms/LineTransforms.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* input;
    const char* expected;
};

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class SortAscending : public ::testing::TestWithParam<Case> {};
TEST_P(SortAscending, OrdersLikeAFileBrowser)
{
    EXPECT_EQ(sortedLines(q(GetParam().input), SortOrder::Ascending, QStringLiteral("en_US")),
              q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, SortAscending,
                         ::testing::Values(Case{"b\na\n", "\na\nb"},
                                           Case{"item10\nitem9\nItem1", "Item1\nitem9\nitem10"},
                                           Case{"b\r\na", "a\nb\r"},
                                           Case{"x2\nx10\nx1", "x1\nx2\nx10"},
                                           // Equal apart from case: stable.
                                           Case{"B\nb\nA\na", "A\na\nB\nb"},
                                           Case{"é\ne\nf", "e\né\nf"}, Case{"", ""}));

class SortDescending : public ::testing::TestWithParam<Case> {};
TEST_P(SortDescending, ReversesTheOrderStably)
{
    EXPECT_EQ(sortedLines(q(GetParam().input), SortOrder::Descending, QStringLiteral("en_US")),
              q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, SortDescending,
                         ::testing::Values(Case{"b\na\n", "b\na\n"},
                                           Case{"item10\nitem9\nItem1", "item10\nitem9\nItem1"},
                                           Case{"a\nb\r", "b\r\na"}, Case{"a\nA\nb", "b\na\nA"}));

TEST(SortLines, FollowsTheLocaleCollation)
{
    // Swedish sorts "ö" after "z"; German sorts it with "o".
    EXPECT_EQ(sortedLines(q("ö\nz\no"), SortOrder::Ascending, QStringLiteral("sv_SE")),
              q("o\nz\nö"));
    EXPECT_EQ(sortedLines(q("ö\nz\no"), SortOrder::Ascending, QStringLiteral("de_DE")),
              q("o\nö\nz"));
}

class DuplicateLines : public ::testing::TestWithParam<Case> {};
TEST_P(DuplicateLines, KeepsFirstOccurrences)
{
    EXPECT_EQ(withoutDuplicateLines(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, DuplicateLines,
                         ::testing::Values(Case{"a\nb\na\n\nb", "a\nb"},
                                           Case{"a\r\nb\r\na", "a\nb"}, Case{"A\na", "A\na"},
                                           Case{"a \na", "a \na"},
                                           Case{"x\u2028y\u2029x\x0By\x0Cz\xC2\x85z", "x\ny\nz"},
                                           Case{"\n\n", ""},
                                           Case{"e\xCC\x81\n\xC3\xA9", "e\xCC\x81\n\xC3\xA9"}));

class EmptyLines : public ::testing::TestWithParam<Case> {};
TEST_P(EmptyLines, DropsEmptyPieces)
{
    EXPECT_EQ(withoutEmptyLines(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, EmptyLines,
                         ::testing::Values(Case{"a\n\n\nb", "a\nb"}, Case{"a\r\nb", "a\nb"},
                                           Case{"a\n \nb", "a\n \nb"}, Case{"\na\n", "a"},
                                           Case{"a\u2029b", "a\nb"}));

class LineNumbers : public ::testing::TestWithParam<Case> {};
TEST_P(LineNumbers, RemovesLeadingNumbersOfSentences)
{
    EXPECT_EQ(withoutLineNumbers(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(
    Table, LineNumbers,
    ::testing::Values(Case{"1. Apples\n2) Pears\n10 Figs", "Apples\nPears\nFigs"},
                      Case{"3.5 kg", "5 kg"}, Case{"Intro.\n12 apples", "Intro.\napples"},
                      Case{"First. Second", "First.Second"}, Case{"7\nnext", "next"},
                      Case{"  4.) tabbed\t", "tabbed"},
                      Case{"no numbers here", "no numbers here"}));

class HashTags : public ::testing::TestWithParam<Case> {};
TEST_P(HashTags, PrefixesEveryWord)
{
    EXPECT_EQ(hashTaggedWords(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, HashTags,
                         ::testing::Values(Case{"hello world", "#hello #world\n\t "},
                                           Case{"#tag word", "#tag #word\n\t "},
                                           Case{"a  b", "#a  #b\n\t "},
                                           Case{"a\n\nb", "#a\n\n#b\n\t "},
                                           Case{"a\tb", "#a\t#b\n\t "},
                                           Case{"a\r\nb", "#a\n\n#b\n\t "}));

} // namespace
