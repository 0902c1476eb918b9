/*
 * Checks text helpers that count, cut and compare text by user-perceived characters instead of
 * code units. Expected values come from three sources: ICU's own segmentation through
 * icuCharacterCount and icuClusters, counts written out by hand, and texts assembled from known
 * pieces. A seeded random test then compares counting, truncating and taking either end with ICU's
 * clusters of the whole text. Further tests cover folding to a single line, strict UTF-8 decoding
 * and canonical equality.
 */
#include "foundation/utilities/TextHelpers.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

// ICU's own grapheme segmentation, the reference the helpers must agree with.
qsizetype icuCharacterCount(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // No count is negative, so -1 makes the comparison in the calling test fail instead of passing
    // by chance.
    if (U_FAILURE(status))
        return -1;
    // The length is in UTF-16 code units, and so are the boundaries ICU reports. The string is a
    // named local because the iterator keeps referring to it after setText.
    const icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()),
                                     int32_t(text.size()));
    it->setText(unicode);
    qsizetype count = 0;
    it->first();
    // first() stands at offset 0, and each next() moves to the end of one cluster. For an empty
    // text the first next() is already DONE, which gives 0.
    while (it->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// ICU's clusters of the whole text, as strings.
QStringList icuClusters(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()),
                                     int32_t(text.size()));
    it->setText(unicode);
    QStringList clusters;
    int32_t start = it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next()) {
        // Boundaries are code unit offsets, the same unit QString::mid takes, so each cluster is
        // cut out whole. Joining the list gives the text back.
        clusters.append(text.mid(start, end - start));
        start = end;
    }
    return clusters;
}

// Texts where code units, code points and user-perceived characters differ.
const char* const kSamples[] = {
    "",
    "abc",
    "e\xCC\x81",                        // e + combining acute
    "a\xCC\x88\xCC\xB1",                // two combining marks
    "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", // thumbs up + skin tone
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", // family (ZWJ)
    "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",         // two flags
    "\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88",                 // rainbow flag
    "line\r\nbreak",
    "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", // Hangul jamo syllable
    "\xE0\xB8\x81\xE0\xB8\xB3",             // Thai with SARA AM
    "caf\xC3\xA9 \xF0\x9F\x98\x80!",
};

} // namespace

TEST(TextHelpersTest, CharacterCountAgreesWithIcu)
{
    for (const char* sample : kSamples) {
        const QString text = u8(sample);
        EXPECT_EQ(characterCount(text), icuCharacterCount(text)) << sample;
    }
    // The family is five code points, three people and two joiners, in 8 UTF-16 code units, yet it
    // counts as one character.
    EXPECT_EQ(characterCount(u8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F"
                                "\x91\xA7")),
              1);
    EXPECT_EQ(characterCount(u8("e\xCC\x81")), 1);
}

TEST(TextHelpersTest, CharacterCountFollowsTheUnicodeGraphemeRules)
{
    // Expected counts written out from the extended grapheme cluster rules, so
    // a change of the underlying segmentation shows here too.
    const struct {
        const char* text;
        qsizetype characters;
    } cases[] = {
        {"e\xCC\x81", 1},                        // combining acute
        {"a\xCC\x88\xCC\xB1", 1},                // two marks
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 1}, // skin tone
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
         1},                                                                     // ZWJ family
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 2}, // two flags
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB", 2}, // a flag and a lone indicator
        {"\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88", 1}, // rainbow flag
        {"line\r\nbreak", 10},                                           // CR LF is one
        {"\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", 1},                     // Hangul jamo
        {"\xE0\xB8\x81\xE0\xB8\xB3", 1},                                 // Thai SARA AM
        {"1\xEF\xB8\x8F\xE2\x83\xA3", 1},                                // keycap one
        {"caf\xC3\xA9 \xF0\x9F\x98\x80!", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(characterCount(u8(c.text)), c.characters) << c.text;
    // The two ends of a long run of flags keep whole flags.
    const QString flags = u8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA").repeated(30);
    // The maximum 9 has the third 3, so 2 * 3 + 1 = 7 flags stay in front and 3 + 1 = 4 at the
    // back.
    EXPECT_EQ(truncatingMiddle(flags, 9), u8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA").repeated(7) +
                                              QStringLiteral("...") +
                                              u8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA").repeated(4));
}

TEST(TextHelpersTest, TruncatingMiddleKeepsShortTextsAndCutsLongOnes)
{
    // A text longer than the maximum keeps 2 * (maximum / 3) + 1 characters in front and maximum /
    // 3 + 1 at the back, with integer division. "abcdefghijk" with 10 keeps 7 and 4, so all 11
    // letters remain around the dots. "abcd" with 3 keeps 3 and 2, so the "c" appears twice. The
    // maximum thus decides whether to cut; it is not a bound on the result's length.
    struct Case {
        const char* text;
        qsizetype maximum;
        const char* expected;
    } cases[] = {
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghijk", 10, "abcdefg...hijk"},
        {"abcd", 3, "abc...cd"},
        {"abc", 3, "abc"},
        {"", 0, ""},
        {"ab", 1, "a...b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(truncatingMiddle(u8(c.text), c.maximum), u8(c.expected))
            << c.text << " " << c.maximum;
}

TEST(TextHelpersTest, TruncatingMiddleSizes)
{
    // The text has 200 characters, more than the maximum of 40 or 30 it is cut to below.
    const QString long40 = QString(200, u'x');
    // n = 40: 27 characters, "...", 14 characters.
    EXPECT_EQ(truncatingMiddle(long40, 40).size(), 27 + 3 + 14);
    // 30 / 3 = 10, so 21 + 3 + 11 = 35.
    EXPECT_EQ(truncatingMiddle(long40, 30).size(), 35);
    // 1500 / 3 = 500, so 1001 + 3 + 501 = 1505, which is longer than the maximum itself.
    EXPECT_EQ(truncatingMiddle(QString(3000, u'y'), 1500).size(), 1505);
    EXPECT_EQ(truncatingMiddle(QString(300, u'z'), 150).size(), 101 + 3 + 51);
}

TEST(TextHelpersTest, TruncatingMiddleNeverSplitsACharacter)
{
    const QString family =
        u8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    const QString accented = u8("e\xCC\x81");
    QString text;
    for (int i = 0; i < 12; ++i)
        text += (i % 2 ? family : accented);
    // 12 characters, maximum 10: 7 from the front, "...", 4 from the back.
    const QString cut = truncatingMiddle(text, 10);
    QString expected;
    for (int i = 0; i < 7; ++i)
        expected += (i % 2 ? family : accented);
    expected += QStringLiteral("...");
    // The last four of the twelve are the indices 8 to 11; the character at index 7 is the one
    // dropped.
    for (int i = 8; i < 12; ++i)
        expected += (i % 2 ? family : accented);
    EXPECT_EQ(cut, expected);
    // Each dot counts as a character of its own: 7 + 3 + 4 = 14.
    EXPECT_EQ(characterCount(cut), 14);
    // Exactly at the limit nothing changes, however many code units it takes.
    EXPECT_EQ(truncatingMiddle(text, 12), text);
}

TEST(TextHelpersTest, LeadingAndTrailingCharacters)
{
    const QString flags = u8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");
    // A flag is two regional indicators, each a surrogate pair, so one character is 4 code units.
    EXPECT_EQ(leadingCharacters(flags, 1), flags.left(4));
    EXPECT_EQ(trailingCharacters(flags, 1), flags.mid(4));
    // A count beyond the end returns the whole text and does not fail.
    EXPECT_EQ(leadingCharacters(u"abc", 5), QStringLiteral("abc"));
    EXPECT_EQ(trailingCharacters(u"abc", 2), QStringLiteral("bc"));
    EXPECT_EQ(leadingCharacters(u"abc", 0), QString());
    EXPECT_EQ(trailingCharacters(u"", 3), QString());
}

TEST(TextHelpersTest, EndsOfLongMixedTextsMatchWholeTextSegmentation)
{
    // Runs of flags (pairs of regional indicators) and joined emoji are where
    // a walk from the end could pair the wrong halves.
    const QString pieces[] = {
        u8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"), // flag
        u8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"),
        u8("a\xCC\x88\xCC\xB1"),
        u8("x"),
        u8("\r\n"),
        u8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"),
    };
    // The fixed seed gives the same sequence of texts on every run, so a failing round can be
    // repeated.
    quint32 seed = 12345;
    const auto next = [&seed] {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on; a signed type
        // would overflow with undefined behaviour.
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so only the upper 16 are
        // handed out.
        return seed >> 16;
    };
    for (int round = 0; round < 200; ++round) {
        QString text;
        // The length is 0 to 59 pieces, so an empty text can come up too.
        const int length = int(next() % 60);
        for (int i = 0; i < length; ++i) {
            // Long runs of one piece now and then.
            const QString& piece = pieces[next() % 6];
            // About one draw in four repeats its piece 1 to 9 times; the others add it once.
            const int repeat = next() % 4 == 0 ? int(next() % 9) + 1 : 1;
            for (int r = 0; r < repeat; ++r)
                text += piece;
        }
        const QStringList clusters = icuClusters(text);
        ASSERT_EQ(characterCount(text), clusters.size());
        const qsizetype maximum = qsizetype(next() % 40);
        QString expected = text;
        if (clusters.size() > maximum) {
            // This is the rule the fixed cases show. For a maximum of 0 the third is 0, so a
            // one-character text "x" is expected as "x...x". As the text has more clusters than
            // the maximum, third + 1 never exceeds the cluster count and the back part starts
            // inside the list.
            const qsizetype third = maximum / 3;
            expected = clusters.mid(0, 2 * third + 1).join(QString()) + QStringLiteral("...") +
                       clusters.mid(clusters.size() - (third + 1)).join(QString());
        }
        ASSERT_EQ(truncatingMiddle(text, maximum), expected) << round;
        const qsizetype count = qsizetype(next() % 20);
        ASSERT_EQ(leadingCharacters(text, count), clusters.mid(0, count).join(QString()));
        // When the count exceeds the number of clusters the start is held at 0, so the whole text
        // is expected.
        ASSERT_EQ(trailingCharacters(text, count),
                  clusters.mid(std::max<qsizetype>(0, clusters.size() - count)).join(QString()));
    }
}

TEST(TextHelpersTest, TrailingFlagsStayWhole)
{
    const QString flag = u8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    QString text;
    for (int i = 0; i < 12; ++i)
        text += flag;
    EXPECT_EQ(trailingCharacters(text, 4), text.right(4 * 4));
    // Seven flags of 4 code units are kept in front and four, 16 units, at the back. A cut at an
    // odd indicator would pair halves of neighbouring flags.
    EXPECT_EQ(truncatingMiddle(text, 10),
              text.left(7 * 4) + QStringLiteral("...") + text.right(16));
}

TEST(TextHelpersTest, SingleLineTurnsEachBreakAndTabIntoOneBlank)
{
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("a\nb\rc\td"), QStringLiteral("a b c d")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a b")},
        {QStringLiteral("a\n\r\nb"), QStringLiteral("a  b")},
        {QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b") + QChar(0x2029),
         QStringLiteral("a b ")},
        {QString(), QString()},
    };
    // CR LF counts as one break and gives one blank, so "\n\r\n" is two breaks and gives two. The
    // Unicode line and paragraph separators are replaced as well.
    for (const auto& test : cases)
        EXPECT_EQ(singleLine(test.text), test.expected) << test.text.toStdString();
}

TEST(TextHelpersTest, Utf8TextIsStrict)
{
    EXPECT_EQ(utf8Text(QByteArray("caf\xC3\xA9 \xF0\x9F\x98\x80")),
              u8("caf\xC3\xA9 \xF0\x9F\x98\x80"));
    // Empty input is valid and gives an empty string, which differs from the missing value
    // returned for bad bytes.
    EXPECT_EQ(utf8Text(QByteArray()), QString());
    // A Latin-1 byte, a cut sequence, an overlong form and a surrogate are no UTF-8.
    for (const QByteArray& bad : {QByteArray("caf\xE9"), QByteArray("\xF0\x9F\x98"),
                                  QByteArray("\xC0\xAF"), QByteArray("\xED\xA0\x80")})
        EXPECT_FALSE(utf8Text(bad)) << bad.toHex().constData();
    // No bytes at all stay no value, so absence is passed through and not turned into an empty
    // text.
    EXPECT_FALSE(utf8Text(std::optional<QByteArray>()));
    EXPECT_EQ(utf8Text(std::optional<QByteArray>("ok")), QStringLiteral("ok"));
}

TEST(TextHelpersTest, CanonicallyEqualComparesComposedForms)
{
    const QString composedE = QString(QChar(0x00E9));
    const QString decomposedE = QStringLiteral("e") + QChar(0x0301);
    const struct {
        QString a;
        QString b;
        bool equal;
    } cases[] = {
        {QStringLiteral("caf") + composedE, QStringLiteral("caf") + decomposedE, true},
        {decomposedE, decomposedE, true},
        {QString(), QString(), true},
        {QStringLiteral("e"), composedE, false},
        // Compatibility forms stay apart: the "fi" ligature is not "fi".
        {QString(QChar(0xFB01)), QStringLiteral("fi"), false},
        {QStringLiteral("A"), QStringLiteral("a"), false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(canonicallyEqual(test.a, test.b), test.equal) << test.a.toStdString();
        // Both orders are tried, since the result must not depend on which side is composed.
        EXPECT_EQ(canonicallyEqual(test.b, test.a), test.equal) << test.b.toStdString();
    }
}
