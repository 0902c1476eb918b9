/*
 * Pins the clip hash to exact numbers, so that a change in its arithmetic or key handling shows at
 * once. hashBuffer folds bytes into a running 64-bit value, and clipboardHash chains it through
 * the entries in key order, starting from 2166. A key decides its entry's place and whether it is
 * skipped, but its own text is not hashed.
 */
#include "store/model/ClipHash.h"

#include <gtest/gtest.h>

namespace {

const QString kText = QStringLiteral("public.utf8-plain-text");
const QString kRtf = QStringLiteral("public.rtf");

TEST(ClipHash, WorkedExampleGivesThePrintedValue)
{
    // 2166 -> ×16777619 ^ 'a' -> ×16777619 ^ 'b' -> ×16777619 ^ 'c'
    EXPECT_EQ(ClipHash::hashBuffer("a", 1, 2166), 36340322723ULL);
    EXPECT_EQ(ClipHash::hashBuffer("ab", 2, 2166), 609704088983536635ULL);
    // Here the product no longer fits 64 bits and wraps, which the unsigned type makes well
    // defined.
    EXPECT_EQ(ClipHash::hashBuffer("abc", 3, 2166), 17682793348729193538ULL);
    // The same 64 bits read as signed: 17682793348729193538 minus 2^64 is -763950724980358078.
    EXPECT_EQ(ClipHash::clipboardHash(ClipDictionary{{kText, QByteArray("abc")}}),
              -763950724980358078LL);
    // Any identifier not beginning with "dyn." hashes the same way.
    EXPECT_EQ(ClipHash::clipboardHash(ClipDictionary{{QStringLiteral("x"), QByteArray("abc")}}),
              qint64(0xF565E6DCFBA4C442ULL));
}

TEST(ClipHash, NoDictionaryEmptyDictionaryAndSkippedKeys)
{
    EXPECT_EQ(ClipHash::clipboardHash(std::optional<ClipDictionary>()), 2166);
    // An empty dictionary is a case of its own and gives 0. One whose keys are all skipped is not
    // empty and keeps the start value 2166.
    EXPECT_EQ(ClipHash::clipboardHash(ClipDictionary()), 0);
    const ClipDictionary dynOnly{{QStringLiteral("dyn.ah62d4rv4gu8y"), QByteArray("abc")}};
    EXPECT_EQ(ClipHash::clipboardHash(dynOnly), 2166);
    // Only the exact lower-case prefix is skipped.
    const ClipDictionary upperDyn{{QStringLiteral("DYN.x"), QByteArray("abc")}};
    EXPECT_EQ(ClipHash::clipboardHash(upperDyn), -763950724980358078LL);
}

TEST(ClipHash, EmptyDataContributesNothing)
{
    const ClipDictionary withEmpty{{kText, QByteArray()}, {kRtf, QByteArray("{\\rtf1 x}")}};
    const ClipDictionary rtfOnly{{kRtf, QByteArray("{\\rtf1 x}")}};
    EXPECT_EQ(ClipHash::clipboardHash(withEmpty), ClipHash::clipboardHash(rtfOnly));
    // With no bytes to fold in, the start value comes back unchanged.
    EXPECT_EQ(ClipHash::hashBuffer("", 0, 77), 77u);
}

TEST(ClipHash, KeyOrderIsSortedNotInsertion)
{
    ClipDictionary first;
    first.insert(kRtf, QByteArray("one"));
    first.insert(kText, QByteArray("two"));
    ClipDictionary second;
    second.insert(kText, QByteArray("two"));
    second.insert(kRtf, QByteArray("one"));
    EXPECT_EQ(ClipHash::clipboardHash(first), ClipHash::clipboardHash(second));
    // Swapping which key holds which data changes the hash.
    const ClipDictionary swapped{{kRtf, QByteArray("two")}, {kText, QByteArray("one")}};
    // The rtf key sorts before the text key, so "two" is now folded in before "one".
    EXPECT_NE(ClipHash::clipboardHash(first), ClipHash::clipboardHash(swapped));
    // Upper case sorts before lower case: "Z" is folded in before "a".
    const ClipDictionary mixed{{QStringLiteral("a"), QByteArray("1")},
                               {QStringLiteral("Z"), QByteArray("2")}};
    // The inner call runs first: "2", the data of "Z", starts from 2166, and "1" continues from
    // that result.
    const quint64 expected = ClipHash::hashBuffer("1", 1, ClipHash::hashBuffer("2", 1, 2166));
    EXPECT_EQ(quint64(ClipHash::clipboardHash(mixed)), expected);
}

TEST(ClipHash, CompareNumber)
{
    // An integer and a floating-point number are equal when their values are.
    EXPECT_TRUE(ClipHash::compareNumber(5, 5.0));
    EXPECT_FALSE(ClipHash::compareNumber(5, 6));
    EXPECT_TRUE(
        ClipHash::compareNumber(qint64(-763950724980358078LL), qint64(-763950724980358078LL)));
}

} // namespace
