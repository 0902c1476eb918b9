#include "clipboard/transforms/CharacterTransforms.h"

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

const char* const notice = "** action left clip empty **";

class QuotePrefixes : public ::testing::TestWithParam<Case> {};
TEST_P(QuotePrefixes, TrimsDoubleQuotesAtBothEnds)
{
    EXPECT_EQ(withoutQuotePrefixes(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, QuotePrefixes,
                         ::testing::Values(Case{"\"\"say \"hi\" now\"\"", "say \"hi\" now"},
                                           Case{"\"\"\"", ""}, Case{"“a”", "“a”"}, Case{"", ""}));

class RemoveWhiteSpaces : public ::testing::TestWithParam<Case> {};
TEST_P(RemoveWhiteSpaces, DropsSpacesAndTabs)
{
    EXPECT_EQ(joinedWithout(q(GetParam().input), QString()), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, RemoveWhiteSpaces,
                         ::testing::Values(Case{"a b\tc\nd", "abc\nd"},
                                           Case{"a\xC2\xA0"
                                                "b",
                                                "a\xC2\xA0"
                                                "b"},
                                           Case{"", ""}));

class RemoveMultipleSpaces : public ::testing::TestWithParam<Case> {};
TEST_P(RemoveMultipleSpaces, JoinsWithOneSpace)
{
    EXPECT_EQ(joinedWithout(q(GetParam().input), QStringLiteral(" ")), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, RemoveMultipleSpaces,
                         ::testing::Values(Case{"  a   b\t\tc  ", "a b c"}, Case{"a \tb", "a  b"},
                                           Case{"a \n b", "a \n b"}));

class RemoveNumbers : public ::testing::TestWithParam<Case> {};
TEST_P(RemoveNumbers, DropsDigitsOrGivesTheNotice)
{
    EXPECT_EQ(withoutNumericCharacters(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, RemoveNumbers,
                         ::testing::Values(Case{"Room 12 B", "Room  B"}, Case{"12 34", notice},
                                           Case{"1\t2", notice}, Case{"1\n2", "\n"},
                                           Case{"", notice},
                                           // A keycap and Arabic-Indic digits are not digits.
                                           Case{"1\xEF\xB8\x8F\xE2\x83\xA3"
                                                "2",
                                                "1\xEF\xB8\x8F\xE2\x83\xA3"},
                                           Case{"\xD9\xA3"
                                                "4",
                                                "\xD9\xA3"}));

class KeepNumbers : public ::testing::TestWithParam<Case> {};
TEST_P(KeepNumbers, KeepsOnlyDigits)
{
    EXPECT_EQ(onlyNumericCharacters(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, KeepNumbers,
                         ::testing::Values(Case{"a1 b-2 (3)", "123"}, Case{"abc", notice},
                                           Case{"\xD9\xA3\xD9\xA4", notice}, Case{"", notice}));

class Emojify : public ::testing::TestWithParam<Case> {};
TEST_P(Emojify, DropsDigits)
{
    EXPECT_EQ(emojifiedText(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, Emojify,
                         ::testing::Values(Case{"abc123", "abc"}, Case{"123", ""}, Case{"", ""}));

class NumbersToWords : public ::testing::TestWithParam<Case> {};
TEST_P(NumbersToWords, SpellsOutRunsOfDigits)
{
    EXPECT_EQ(numbersToWords(q(GetParam().input), QStringLiteral("en_US")), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(
    Table, NumbersToWords,
    ::testing::Values(Case{"I have 3 cats", "I have  three  cats"},
                      Case{"abc123def", "abc one hundred twenty-three def"}, Case{"007", " seven "},
                      Case{"-5", "- five "}, Case{"1.5", " one . five "},
                      Case{"000000000000000000001", " one "},
                      Case{"99999999999999999999 9", " nine 9999999999999999999 9"},
                      // Beyond the spell-out rules' range the formatter writes digits,
                      // where a later run's digits are found first.
                      Case{"9223372036854775807", " 9,223,372,036,854,775,807 "},
                      Case{"1000000000000000000 1", "  one ,000,000,000,000,000,000  1"},
                      Case{"9223372036854775808", "9223372036854775808"},
                      Case{"😀4\r\n5", "😀 four \r\n five "}, Case{"no digits", "no digits"},
                      Case{"", ""}));

TEST(NumbersToWords, UsesTheLocaleRules)
{
    EXPECT_EQ(numbersToWords(q("21"), QStringLiteral("de_DE")),
              q(" ein\xC2\xADund\xC2\xADzwanzig "));
    EXPECT_EQ(numbersToWords(q("2"), QStringLiteral("fr_FR")), q(" deux "));
}

class UpsideDown : public ::testing::TestWithParam<Case> {};
TEST_P(UpsideDown, FlipsThroughTheTable)
{
    EXPECT_EQ(upsideDownText(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, UpsideDown,
                         ::testing::Values(Case{"ab", "ɐq"}, Case{"é😀\n", "é😀\n"},
                                           Case{"Hello, World!", "Hǝllo' Moɹlp¡"},
                                           Case{"0123456789", "0ƖᄅƐㄣϛ9ㄥ86"}, Case{"ɐqɔ", "abc"},
                                           Case{"a\xCC\x81", "a\xCC\x81"}));

TEST(UpsideDown, TableHas108OneCharacterPairs)
{
    const QHash<QString, QString>& table = flipCharacterTable();
    EXPECT_EQ(table.size(), 108);
    for (auto it = table.begin(); it != table.end(); ++it) {
        EXPECT_EQ(it.key().size(), 1) << it.key().toStdString();
        EXPECT_EQ(it.value().size(), 1) << it.value().toStdString();
    }
    EXPECT_FALSE(table.contains(QStringLiteral("0")));
}

class Reverse : public ::testing::TestWithParam<Case> {};
TEST_P(Reverse, ReversesWholeCharacters)
{
    EXPECT_EQ(reversedText(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, Reverse,
                         ::testing::Values(Case{"ab🇩🇪c", "c🇩🇪ba"}, Case{"xe\xCC\x81", "e\xCC\x81x"},
                                           Case{"a\r\nb", "b\r\na"},
                                           Case{"1👩‍👩‍👧2", "2👩‍👩‍👧1"},
                                           Case{"", ""}));

} // namespace
