/*
 * Feeds short RTF byte strings to Rtf::plainText() and compares the characters that come back. A
 * table of Case rows drives one parameterised test, so a failing row doesn't stop the others. Two
 * plain tests after it settle the border between the possible answers: no value for data that is
 * not RTF, and an empty text for a document with nothing in it. The tests share nothing but the
 * constant table.
 */
#include "platform/rtf/Rtf.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    // Converted from a string literal, this ends at the first NUL, so a row can't hold a NUL byte
    // without giving the length as well.
    QByteArray rtf;
    QString text;
};

// GoogleTest finds this through Case's namespace and prints the row's label when a test fails;
// without it the message would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.name;
}

class RtfPlainTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(RtfPlainTextTest, ReadsTheCharacters)
{
    const Case& c = GetParam();
    const std::optional<QString> text = Rtf::plainText(c.rtf);
    // Has to be fatal: the next line dereferences the optional.
    ASSERT_TRUE(text.has_value());
    // Compared as whole code points, so a surrogate pair counts as one character: -10179 and -8704
    // plus 65536 are 0xD83D and 0xDE00, which together are U+1F600.
    EXPECT_EQ(text->toStdU32String(), c.text.toStdU32String());
}

const Case cases[] = {
    {"plain", "{\\rtf1\\ansi Hello, world}", u"Hello, world"_qs},
    {"paragraphs end in a line feed", "{\\rtf1 one\\par two\\par}", u"one\ntwo\n"_qs},
    {"line breaks and tabs", "{\\rtf1 a\\line b\\tab c}", u"a\nb\tc"_qs},
    {"raw line ends in the source are not text", "{\\rtf1 a\r\nb\nc}", u"abc"_qs},
    {"a control word eats one space", "{\\rtf1\\b bold\\b0  plain}", u"bold plain"_qs},
    {"escaped braces and backslash", "{\\rtf1 \\{x\\} back\\\\slash}", u"{x} back\\slash"_qs},
    {"Windows-1252 escapes", "{\\rtf1\\ansi caf\\'e9 \\'80 \\'93q\\'94}", u"café € “q”"_qs},
    {"unicode with one fallback byte", "{\\rtf1 \\u8364\\'80 and \\u1046?}", u"€ and Ж"_qs},
    {"\\uc0 skips nothing", "{\\rtf1\\uc0 \\u8364 x}", u"€x"_qs},
    {"\\uc2 skips two escapes", "{\\rtf1\\uc2 \\u26085\\'93\\'fa!}", u"日!"_qs},
    {"plain letters after \\u: the fallback skipped, the rest kept", "{\\rtf1\\uc2 \\u26085abcd}",
     u"日cd"_qs},
    {"negative \\u values", "{\\rtf1 \\u-3873?}", QString(QChar(0xF0DF))},
    {"surrogate pairs", "{\\rtf1\\uc1 \\u-10179?\\u-8704?}", u"😀"_qs},
    {"a fallback never crosses a group", "{\\rtf1\\uc1 \\u8364{x}}", u"€x"_qs},
    {"\\uc is scoped to its group", "{\\rtf1{\\uc0 \\u8364}\\u8364?x}", u"€€x"_qs},
    {"\\ansicpg sets the document's code page", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}",
     u"При"_qs},
    {"the font's charset wins",
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset161 Greek;}}\\f1 \\'e1\\'e2\\f0 \\'e1}",
     u"αβá"_qs},
    {"Shift-JIS double-byte escapes",
     "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'93\\'fa\\'96\\'7b}",
     u"日本"_qs},
    {"a trail byte written raw", "{\\rtf1{\\fonttbl{\\f0\\fcharset128 G;}}\\f0 \\'83A}", u"ア"_qs},
    {"\\cpg on a font", "{\\rtf1{\\fonttbl{\\f0\\cpg1253 G;}}\\f0 \\'e1}", u"α"_qs},
    {"Mac Roman documents", "{\\rtf1\\mac caf\\'8e}", u"café"_qs},
    {"the Symbol font's bullet", "{\\rtf1{\\fonttbl{\\f3\\fcharset2 Symbol;}}{\\f3 \\'b7}x}",
     u"•x"_qs},
    {"special characters",
     "{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~\\_\\-}",
     u"—–•‘’“”\u00A0‑\u00AD"_qs},
    {"tables: every cell ends a line", "{\\rtf1 \\trowd a\\cell b\\cell\\row c\\cell d\\cell\\row}",
     u"a\nb\nc\nd\n"_qs},
    {"list labels are text", "{\\rtf1{\\listtext\\pard\\plain \\u8226\\'95\\tab}item\\par}",
     u"•\titem\n"_qs},
    {"font, colour and style tables are not text",
     "{\\rtf1{\\fonttbl{\\f0\\fswiss Helvetica;}}{\\colortbl;\\red255\\green0\\blue0;}"
     "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}x}",
     u"x"_qs},
    {"unknown \\* destinations are skipped", "{\\rtf1 a{\\*\\unknown hidden{nested}}b}", u"ab"_qs},
    {"unknown words without \\* are ignored", "{\\rtf1 a\\foo12 b}", u"ab"_qs},
    {"field results show, instructions do not",
     "{\\rtf1 go {\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt here}} now}",
     u"go here now"_qs},
    {"pictures and binary data are skipped",
     "{\\rtf1 a{\\pict\\pngblip 89504e47}{\\pict\\bin4 {}\\x}b}", u"ab"_qs},
    {"objects show their result", "{\\rtf1 a{\\object{\\*\\objdata 0102}{\\result shown}}b}",
     u"ashownb"_qs},
    {"\\upr shows its Unicode half", "{\\rtf1 {\\upr{ansi text}{\\*\\ud{unicode \\u8364?}}}}",
     u"unicode €"_qs},
    {"hidden text", "{\\rtf1 a{\\v hidden}b}", u"ab"_qs},
    {"a page break after a paragraph adds no line", "{\\rtf1 a\\par\\page b\\sect}", u"a\nb\n"_qs},
    {"text after the document's group is ignored", "{\\rtf1 a}trailing{\\rtf1 b}", u"a"_qs},
    {"a missing closing brace still reads", "{\\rtf1 a{\\b b", u"ab"_qs},
    {"leading white space and a BOM", "\xEF\xBB\xBF \n{\\rtf1 a}", u"a"_qs},
    {"control characters are dropped, tabs kept", "{\\rtf1 a\x01\tb}", u"a\tb"_qs},
    {"an escaped line end is a paragraph", "{\\rtf1 a\\\nb}", u"a\nb"_qs},
    {"as a Mac's text editor writes it",
     "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2709\n\\cocoatextscaling0\\cocoaplatform0"
     "{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;\\f1\\fnil\\fcharset0 Menlo-Regular;}\n"
     "{\\colortbl;\\red255\\green255\\blue255;}\n{\\*\\expandedcolortbl;;}\n"
     "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520\\viewh8400\\viewkind0\n"
     "\\pard\\tx566\\tx1133\\pardirnatural\\partightenfactor0\n\n"
     "\\f0\\fs24 \\cf0 Caf\\'e9 \\uc0\\u8364  and\\\n{\\f1 code}\\\n\\\nend}",
     u"Café € and\ncode\n\nend"_qs},
};

// The tests are numbered by position, from 0, so a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, RtfPlainTextTest, ::testing::ValuesIn(cases));

// The signature has to open the data, be complete and be in lower case. RTF further inside, as in
// the HTML sample, does not count.
TEST(RtfPlainText, DataThatIsNotRtfDoesNotRead)
{
    for (const QByteArray& data :
         {QByteArray(), QByteArray("plain text"), QByteArray("<html>{\\rtf1 x}</html>"),
          QByteArray("{\\rt"), QByteArray("{\\RTF1 x}")})
        EXPECT_FALSE(Rtf::plainText(data).has_value()) << data.constData();
}

TEST(RtfPlainText, EmptyDocumentReadsAsEmptyText)
{
    // An empty optional never equals a QString, so this also checks that there is a value.
    EXPECT_EQ(Rtf::plainText("{\\rtf1}"), QString());
}

} // namespace
