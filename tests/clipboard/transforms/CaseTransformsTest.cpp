#include "clipboard/transforms/CaseTransforms.h"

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

class UpperCase : public ::testing::TestWithParam<Case> {};
TEST_P(UpperCase, MapsFully)
{
    EXPECT_EQ(upperCasedText(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, UpperCase,
                         ::testing::Values(Case{"straße", "STRASSE"}, Case{"a1.!😀", "A1.!😀"},
                                           Case{"ŉ", "ʼN"}, Case{"ﬁ", "FI"},
                                           Case{"istanbul", "ISTANBUL"}));

class LowerCase : public ::testing::TestWithParam<Case> {};
TEST_P(LowerCase, MapsFully)
{
    EXPECT_EQ(lowerCasedText(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, LowerCase,
                         ::testing::Values(Case{"ÀB", "àb"}, Case{"ΟΔΟΣ", "οδος"}, Case{"İ", "i̇"},
                                           Case{"", ""}));

class WordCase : public ::testing::TestWithParam<Case> {};
TEST_P(WordCase, CapitalizesEveryWord)
{
    EXPECT_EQ(wordCasedText(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, WordCase,
                         ::testing::Values(Case{"hello wORLD", "Hello World"},
                                           Case{"  two\tspaces\nhere ", "  Two\tSpaces\nHere "},
                                           Case{"don't stop", "Don't Stop"}, Case{"ßa", "Ssa"},
                                           Case{"(paren", "(paren"},
                                           Case{"émile ZOLA", "Émile Zola"}));

class SentenceCase : public ::testing::TestWithParam<Case> {};
TEST_P(SentenceCase, CapitalizesSentenceStarts)
{
    EXPECT_EQ(sentenceCasedText(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, SentenceCase,
                         ::testing::Values(Case{"the END", "The end"}, Case{"ÉTÉ", "Été"},
                                           Case{"hello. how ARE you? fine!",
                                                "Hello. How are you? Fine!"},
                                           Case{"one\ntwo", "One\nTwo"},
                                           Case{"e\xCC\x81t\xC3\xA9", "E\xCC\x81t\xC3\xA9"}));

class TitleCase : public ::testing::TestWithParam<Case> {};
TEST_P(TitleCase, SplitsBeforeCapitals)
{
    EXPECT_EQ(titleCasedText(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, TitleCase,
                         ::testing::Values(Case{"helloWorld", "Hello World"},
                                           Case{"Hello World", "Hello  World"},
                                           Case{"NASA", "N A S A"}, Case{"iPhone", "I Phone"},
                                           Case{"a b", "A B"}, Case{"a\nb", "A\nb"}, Case{"x", "X"},
                                           Case{"😀Big", "😀 Big"}, Case{"a\r\nB", "A\r\n B"},
                                           Case{"a ß", "A SS"}, Case{"a\tb", "A\tb"}));

TEST(NutCase, KeepsCharactersAndOrder)
{
    const QString text = QString::fromUtf8("Hello wörld 😀 ß 123");
    bool upper = false;
    const QString alternating = nutCasedText(text, [&] { return upper = !upper; });
    EXPECT_EQ(alternating, QString::fromUtf8("HeLlO WöRlD 😀 SS 123"));
    const QString plain = QString::fromUtf8("Hello wörld 😀 123");
    EXPECT_EQ(lowerCasedText(nutCasedText(plain)), lowerCasedText(plain));
}

TEST(NutCase, BothCasesOccurWithEvenOdds)
{
    const QString text(4000, u'a');
    const QString result = nutCasedText(text);
    ASSERT_EQ(result.size(), text.size());
    const qsizetype upper = result.count(u'A');
    // 4000 fair coins: far outside 1700..2300 is practically impossible.
    EXPECT_GT(upper, 1700);
    EXPECT_LT(upper, 2300);
}

} // namespace
