/*
 * Exact-text checks for the two extraction transforms: each input goes through q and the whole
 * result is compared, so layout counts as much as content. Addresses come back sorted and
 * lower-cased, each closed by a space and a newline. The word report puts the highest count first,
 * then four totals in fixed order.
 */
#include "clipboard/transforms/ExtractionTransforms.h"

#include "TextCase.h"

#include <gtest/gtest.h>

namespace {

TEST(EmailAddresses, SortedLowerCasedOnePerLine)
{
    EXPECT_EQ(extractedEmailAddresses(q("Write to Zed.Last@Example.COM or to amy@b.org now")),
              q("amy@b.org \nzed.last@example.com \n"));
}

TEST(EmailAddresses, EdgeCases)
{
    // The last label is cut after six letters; a one-letter label is no match.
    EXPECT_EQ(extractedEmailAddresses(q("x@host.museumz")), q("x@host.museum \n"));
    EXPECT_EQ(extractedEmailAddresses(q("x@host.c")), QString());
    // Repeats are kept, since the address list is sorted but not reduced to distinct entries.
    EXPECT_EQ(extractedEmailAddresses(q("a@b.cd a@b.cd")), q("a@b.cd \na@b.cd \n"));
    EXPECT_EQ(extractedEmailAddresses(q("😀\r\nlate@end.io")), q("late@end.io \n"));
}

TEST(WordFrequency, ReportOfTheExample)
{
    // "The" and "the" are separate words, hence six unique out of seven. The letter total is the
    // length of the whole text, spaces and full stop included: 28.
    EXPECT_EQ(wordFrequencyReport(q("The cat and the hat. The end")),
              q("The\t2\nand\t1\ncat\t1\nend\t1\nhat\t1\nthe\t1\n"
                "unique words\t6\ntotal words\t7\ntotal sentences\t1\ntotal letters\t28\n"));
}

TEST(WordFrequency, HyphensAndApostrophesStayInWords)
{
    // Digits split words, so "abc123def" gives two.
    EXPECT_EQ(wordFrequencyReport(q("don't re-use abc123def")),
              q("abc\t1\ndef\t1\ndon't\t1\nre-use\t1\n"
                "unique words\t4\ntotal words\t4\ntotal sentences\t0\ntotal letters\t22\n"));
}

TEST(WordFrequency, SentencesNeedAFollowingSpace)
{
    EXPECT_TRUE(wordFrequencyReport(q("Hi. Ho!")).contains(q("total sentences\t1\n")));
    EXPECT_TRUE(wordFrequencyReport(q("Hi.\nHo.")).contains(q("total sentences\t0\n")));
}

TEST(WordFrequency, CountsCharactersAndEquivalentSpellings)
{
    // "é" written precomposed and decomposed is one word; the flag and the
    // combining mark are one character each.
    const QString report = wordFrequencyReport(q("\xC3\xA9 e\xCC\x81 🇩🇪"));
    EXPECT_TRUE(report.startsWith(q("\xC3\xA9\t2\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(q("total letters\t5\n"))) << report.toStdString();
    EXPECT_EQ(wordFrequencyReport(QString()),
              q("unique words\t0\ntotal words\t0\ntotal sentences\t0\ntotal letters\t0\n"));
}

} // namespace
