/*
 * Checks the transforms that drop, keep, spell out, flip or reverse characters, by one table of
 * input and expected output for each. Many rows are about what counts as one character: an accent,
 * a flag or a keycap made of several code points is handled as a whole. Spelling out numbers also
 * depends on a locale, which the tests pass in so that the machine's own does not matter.
 */
#include "clipboard/transforms/CharacterTransforms.h"

#include "TextCase.h"

#include <gtest/gtest.h>

namespace {

// The text that stands in for an empty result: withoutNumericCharacters gives it when nothing but
// spaces and tabs would remain, onlyNumericCharacters when there is no digit. emojifiedText gives
// an empty text instead.
const char* const notice = "** action left clip empty **";

class QuotePrefixes : public ::testing::TestWithParam<TextCase> {};
TEST_P(QuotePrefixes, TrimsDoubleQuotesAtBothEnds)
{
    EXPECT_EQ(withoutQuotePrefixes(q(GetParam().input)), q(GetParam().expected));
}
// Quotes go from both ends however many there are, so a text of three quotes ends up empty. Inner
// quotes and curly ones stay.
INSTANTIATE_TEST_SUITE_P(Table, QuotePrefixes,
                         ::testing::Values(TextCase{"\"\"say \"hi\" now\"\"", "say \"hi\" now"},
                                           TextCase{"\"\"\"", ""}, TextCase{"“a”", "“a”"},
                                           TextCase{"", ""}));

class RemoveWhiteSpaces : public ::testing::TestWithParam<TextCase> {};
TEST_P(RemoveWhiteSpaces, DropsSpacesAndTabs)
{
    EXPECT_EQ(joinedWithout(q(GetParam().input), QString()), q(GetParam().expected));
}
// Line breaks and no-break spaces are kept. The literals are split after \xA0 because the "b" is a
// hex digit and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(Table, RemoveWhiteSpaces,
                         ::testing::Values(TextCase{"a b\tc\nd", "abc\nd"},
                                           TextCase{"a\xC2\xA0"
                                                    "b",
                                                    "a\xC2\xA0"
                                                    "b"},
                                           TextCase{"", ""}));

class RemoveMultipleSpaces : public ::testing::TestWithParam<TextCase> {};
TEST_P(RemoveMultipleSpaces, JoinsWithOneSpace)
{
    EXPECT_EQ(joinedWithout(q(GetParam().input), QStringLiteral(" ")), q(GetParam().expected));
}
// A run is made of one kind of character: the space and the tab in "a \tb" are two runs and leave
// two spaces. Runs at the ends of the text go altogether.
INSTANTIATE_TEST_SUITE_P(Table, RemoveMultipleSpaces,
                         ::testing::Values(TextCase{"  a   b\t\tc  ", "a b c"},
                                           TextCase{"a \tb", "a  b"},
                                           TextCase{"a \n b", "a \n b"}));

class RemoveNumbers : public ::testing::TestWithParam<TextCase> {};
TEST_P(RemoveNumbers, DropsDigitsOrGivesTheNotice)
{
    EXPECT_EQ(withoutNumericCharacters(q(GetParam().input)), q(GetParam().expected));
}
// The spaces around a number stay, hence the two in "Room  B". A newline counts as something left,
// so "1\n2" gives "\n" and not the notice.
INSTANTIATE_TEST_SUITE_P(Table, RemoveNumbers,
                         ::testing::Values(TextCase{"Room 12 B", "Room  B"},
                                           TextCase{"12 34", notice}, TextCase{"1\t2", notice},
                                           TextCase{"1\n2", "\n"}, TextCase{"", notice},
                                           // A keycap and Arabic-Indic digits are not digits.
                                           TextCase{"1\xEF\xB8\x8F\xE2\x83\xA3"
                                                    "2",
                                                    "1\xEF\xB8\x8F\xE2\x83\xA3"},
                                           TextCase{"\xD9\xA3"
                                                    "4",
                                                    "\xD9\xA3"}));

class KeepNumbers : public ::testing::TestWithParam<TextCase> {};
TEST_P(KeepNumbers, KeepsOnlyDigits)
{
    EXPECT_EQ(onlyNumericCharacters(q(GetParam().input)), q(GetParam().expected));
}
// Signs, brackets and spaces go with the letters, so separate numbers run together into "123".
// Arabic-Indic digits are not kept either.
INSTANTIATE_TEST_SUITE_P(Table, KeepNumbers,
                         ::testing::Values(TextCase{"a1 b-2 (3)", "123"}, TextCase{"abc", notice},
                                           TextCase{"\xD9\xA3\xD9\xA4", notice},
                                           TextCase{"", notice}));

class Emojify : public ::testing::TestWithParam<TextCase> {};
TEST_P(Emojify, DropsDigits)
{
    EXPECT_EQ(emojifiedText(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Table, Emojify,
                         ::testing::Values(TextCase{"abc123", "abc"}, TextCase{"123", ""},
                                           TextCase{"", ""}));

class NumbersToWords : public ::testing::TestWithParam<TextCase> {};
TEST_P(NumbersToWords, SpellsOutRunsOfDigits)
{
    EXPECT_EQ(numbersToWords(q(GetParam().input), QStringLiteral("en_US")), q(GetParam().expected));
}
// The words get a space on both sides on top of those in the text. A minus sign or a decimal point
// is no part of a number: "1.5" is two runs. 9223372036854775807 is the largest signed 64-bit
// value, and the run one above it stays as it is. Leading zeros don't count towards that limit: 21
// digits with the value 1 give "one".
INSTANTIATE_TEST_SUITE_P(
    Table, NumbersToWords,
    ::testing::Values(TextCase{"I have 3 cats", "I have  three  cats"},
                      TextCase{"abc123def", "abc one hundred twenty-three def"},
                      TextCase{"007", " seven "}, TextCase{"-5", "- five "},
                      TextCase{"1.5", " one . five "}, TextCase{"000000000000000000001", " one "},
                      TextCase{"99999999999999999999 9", " nine 9999999999999999999 9"},
                      // Beyond the spell-out rules' range the formatter writes digits,
                      // where a later run's digits are found first.
                      TextCase{"9223372036854775807", " 9,223,372,036,854,775,807 "},
                      TextCase{"1000000000000000000 1", "  one ,000,000,000,000,000,000  1"},
                      TextCase{"9223372036854775808", "9223372036854775808"},
                      TextCase{"😀4\r\n5", "😀 four \r\n five "}, TextCase{"no digits", "no digits"},
                      TextCase{"", ""}));

TEST(NumbersToWords, UsesTheLocaleRules)
{
    // The German words contain soft hyphens (U+00AD). Many displays hide them, so a failed
    // comparison can show two texts that look the same.
    EXPECT_EQ(numbersToWords(q("21"), QStringLiteral("de_DE")),
              q(" ein\xC2\xADund\xC2\xADzwanzig "));
    EXPECT_EQ(numbersToWords(q("2"), QStringLiteral("fr_FR")), q(" deux "));
}

class UpsideDown : public ::testing::TestWithParam<TextCase> {};
TEST_P(UpsideDown, FlipsThroughTheTable)
{
    EXPECT_EQ(upsideDownText(q(GetParam().input)), q(GetParam().expected));
}
// Characters are exchanged in place and the order of the text stays. The table works in both
// directions, as "ɐqɔ" gives "abc". A character without an entry passes unchanged, and so does an
// "a" with a combining accent, since it is looked up as a whole.
INSTANTIATE_TEST_SUITE_P(Table, UpsideDown,
                         ::testing::Values(TextCase{"ab", "ɐq"}, TextCase{"é😀\n", "é😀\n"},
                                           TextCase{"Hello, World!", "Hǝllo' Moɹlp¡"},
                                           TextCase{"0123456789", "0ƖᄅƐㄣϛ9ㄥ86"},
                                           TextCase{"ɐqɔ", "abc"},
                                           TextCase{"a\xCC\x81", "a\xCC\x81"}));

TEST(UpsideDown, TableHas108OneCharacterPairs)
{
    const QHash<QString, QString>& table = flipCharacterTable();
    EXPECT_EQ(table.size(), 108);
    // QString::size() counts UTF-16 units, so an entry outside the basic plane or with a combining
    // mark would fail here.
    for (auto it = table.begin(); it != table.end(); ++it) {
        EXPECT_EQ(it.key().size(), 1) << it.key().toStdString();
        EXPECT_EQ(it.value().size(), 1) << it.value().toStdString();
    }
    // "0" needs no entry: it comes out as itself, as in the row of digits above.
    EXPECT_FALSE(table.contains(QStringLiteral("0")));
}

class Reverse : public ::testing::TestWithParam<TextCase> {};
TEST_P(Reverse, ReversesWholeCharacters)
{
    EXPECT_EQ(reversedText(q(GetParam().input)), q(GetParam().expected));
}
// The parts of one visible character keep their order: the two halves of a flag, a letter and its
// accent, the joined family and "\r\n". Reversing by code units would tear surrogate pairs apart.
INSTANTIATE_TEST_SUITE_P(Table, Reverse,
                         ::testing::Values(TextCase{"ab🇩🇪c", "c🇩🇪ba"},
                                           TextCase{"xe\xCC\x81", "e\xCC\x81x"},
                                           TextCase{"a\r\nb", "b\r\na"},
                                           TextCase{"1👩‍👩‍👧2", "2👩‍👩‍👧1"},
                                           TextCase{"", ""}));

} // namespace
