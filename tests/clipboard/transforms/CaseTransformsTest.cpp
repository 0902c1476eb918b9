/*
 * Checks the case transforms as plain functions from text to text, mostly by tables of input and
 * expected output. Each tabled function has its own empty fixture class, because gtest runs a
 * suite's TEST_P with the rows instantiated for that suite. The random transform is tested with a
 * fixed sequence of choices first and by its odds after that.
 */
#include "clipboard/transforms/CaseTransforms.h"

#include "TextCase.h"

#include <gtest/gtest.h>

namespace {

class UpperCase : public ::testing::TestWithParam<TextCase> {};
TEST_P(UpperCase, MapsFully)
{
    EXPECT_EQ(upperCasedText(q(GetParam().input)), q(GetParam().expected));
}
// A result can be longer than its input, as "ß" becomes "SS", so mapping one character to one
// would not do.
INSTANTIATE_TEST_SUITE_P(Table, UpperCase,
                         ::testing::Values(TextCase{"straße", "STRASSE"},
                                           TextCase{"a1.!😀", "A1.!😀"}, TextCase{"ŉ", "ʼN"},
                                           TextCase{"ﬁ", "FI"}, TextCase{"istanbul", "ISTANBUL"}));

class LowerCase : public ::testing::TestWithParam<TextCase> {};
TEST_P(LowerCase, MapsFully)
{
    EXPECT_EQ(lowerCasedText(q(GetParam().input)), q(GetParam().expected));
}
// The sigma that ends a word becomes "ς" and not "σ", so the mapping has to look at the
// neighbours. "İ" becomes an "i" and a combining dot.
INSTANTIATE_TEST_SUITE_P(Table, LowerCase,
                         ::testing::Values(TextCase{"ÀB", "àb"}, TextCase{"ΟΔΟΣ", "οδος"},
                                           TextCase{"İ", "i̇"}, TextCase{"", ""}));

class WordCase : public ::testing::TestWithParam<TextCase> {};
TEST_P(WordCase, CapitalizesEveryWord)
{
    EXPECT_EQ(wordCasedText(q(GetParam().input)), q(GetParam().expected));
}
// White space stays as it is and an apostrophe starts no new word. A word that begins with a
// bracket gets no capital.
INSTANTIATE_TEST_SUITE_P(Table, WordCase,
                         ::testing::Values(TextCase{"hello wORLD", "Hello World"},
                                           TextCase{"  two\tspaces\nhere ", "  Two\tSpaces\nHere "},
                                           TextCase{"don't stop", "Don't Stop"},
                                           TextCase{"ßa", "Ssa"}, TextCase{"(paren", "(paren"},
                                           TextCase{"émile ZOLA", "Émile Zola"}));

class SentenceCase : public ::testing::TestWithParam<TextCase> {};
TEST_P(SentenceCase, CapitalizesSentenceStarts)
{
    EXPECT_EQ(sentenceCasedText(q(GetParam().input)), q(GetParam().expected));
}
// The rest of a sentence is lowered, which also costs "END" its capitals. A newline starts a
// sentence just as ".", "?" and "!" do.
INSTANTIATE_TEST_SUITE_P(Table, SentenceCase,
                         ::testing::Values(TextCase{"the END", "The end"}, TextCase{"ÉTÉ", "Été"},
                                           TextCase{"hello. how ARE you? fine!",
                                                    "Hello. How are you? Fine!"},
                                           TextCase{"one\ntwo", "One\nTwo"},
                                           TextCase{"e\xCC\x81t\xC3\xA9", "E\xCC\x81t\xC3\xA9"}));

class TitleCase : public ::testing::TestWithParam<TextCase> {};
TEST_P(TitleCase, SplitsBeforeCapitals)
{
    EXPECT_EQ(titleCasedText(q(GetParam().input)), q(GetParam().expected));
}
// A capital gets a space before it unless it comes first, even where a space is there already. A
// letter after a space is raised, one after a newline or tab is not. Capitals made by raising get
// no space of their own: "a b" gives "A B".
INSTANTIATE_TEST_SUITE_P(Table, TitleCase,
                         ::testing::Values(TextCase{"helloWorld", "Hello World"},
                                           TextCase{"Hello World", "Hello  World"},
                                           TextCase{"NASA", "N A S A"},
                                           TextCase{"iPhone", "I Phone"}, TextCase{"a b", "A B"},
                                           TextCase{"a\nb", "A\nb"}, TextCase{"x", "X"},
                                           TextCase{"😀Big", "😀 Big"}, TextCase{"a\r\nB", "A\r\n B"},
                                           TextCase{"a ß", "A SS"}, TextCase{"a\tb", "A\tb"}));

TEST(NutCase, KeepsCharactersAndOrder)
{
    const QString text = QString::fromUtf8("Hello wörld 😀 ß 123");
    bool upper = false;
    // The choices run true, false, true and so on, and each whole character uses one, spaces and
    // the emoji too. "o" is the fifth and raised, the space the sixth, so "w" is raised again.
    const QString alternating = nutCasedText(text, [&] { return upper = !upper; });
    EXPECT_EQ(alternating, QString::fromUtf8("HeLlO WöRlD 😀 SS 123"));
    // Leaves out the "ß": once raised to "SS" it lowers to "ss", and the comparison would fail by
    // chance.
    const QString plain = QString::fromUtf8("Hello wörld 😀 123");
    EXPECT_EQ(lowerCasedText(nutCasedText(plain)), lowerCasedText(plain));
}

TEST(NutCase, BothCasesOccurWithEvenOdds)
{
    const QString text(4000, u'a');
    const QString result = nutCasedText(text);
    ASSERT_EQ(result.size(), text.size());
    // The mean is 2000 and the standard deviation about 32, so either bound is more than nine
    // deviations away.
    const qsizetype upper = result.count(u'A');
    // 4000 fair coins: far outside 1700..2300 is practically impossible.
    EXPECT_GT(upper, 1700);
    EXPECT_LT(upper, 2300);
}

} // namespace
