#include "clipboard/text/TextCleanupUtility.h"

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

class CleanAndUnwrap : public ::testing::TestWithParam<Case> {};
TEST_P(CleanAndUnwrap, GivesFlowingParagraphs)
{
    EXPECT_EQ(TextCleanupUtility::cleanAndUnwrapText(q(GetParam().input)), q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(
    Table, CleanAndUnwrap,
    ::testing::Values(
        Case{"", ""}, Case{"one  line   of text", "one line of text"}, Case{"   lead", "lead"},
        Case{"foo\nbar", "foo bar"}, Case{"Hello.\nWorld", "Hello.\n\nWorld"},
        Case{"Hi!\nYo?\nA;\nB", "Hi!\n\nYo?\n\nA;\n\nB"}, Case{"a\n\nb", "a\n\nb"},
        Case{"a\n\n\n\n\nb", "a\n\nb"}, Case{"exam-\nple", "example"},
        Case{"> > text\n> more", "text more"}, Case{">>> deep\n>> quote", "deep quote"},
        Case{"one=20two=\nthree", "one two three"}, Case{"a=A0b", "a b"}, Case{"a\r\nb", "a\n\nb"},
        Case{"<UL><LI>one<LI>two</UL>", "\n\xE2\x80\xA2 one \xE2\x80\xA2 two"},
        Case{"line one\n- item\n- item2\nend", "line one\n- item\n- item2 end"},
        Case{"a\n* star\nb", "a\n* star b"}, Case{"x ## y", "x \n\n y"},
        Case{"Tom &amp; Jerry &lt;b&gt;", "Tom &amp; Jerry <b>"}, Case{"&eacute;", "\xC3\xA9"},
        Case{"&#170;", "\xE2\x84\xA2"}, Case{"a&nbsp;b", "a b"},
        Case{"trailing   \nspaces", "trailing spaces"}, Case{"tab\n\tindent", "tab\n\nindent"},
        Case{"x\n y", "x y"}));

class InterpretHtml : public ::testing::TestWithParam<Case> {};
TEST_P(InterpretHtml, ReplacesOnlyTheListedMarkup)
{
    QString text = q(GetParam().input);
    TextCleanupUtility::DoInterpretHtml(text);
    EXPECT_EQ(text, q(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(
    Table, InterpretHtml,
    ::testing::Values(Case{"<b>bold</b> <B>upper</B>", "bold <B>upper</B>"},
                      Case{"<BODY><TD>x</TD></BODY>", "x"}, Case{"<body>x", "<body>x"},
                      Case{"a<br>b\n<br>c", "a\nb\nc"}, Case{"a<p>b\n<p>c</p>", "a\nb\nc</p>"},
                      Case{"<DT>t<DD>d", "\nt\nd"},
                      Case{"<li>x <div>y</div>", "<li>x <div>y</div>"},
                      Case{"<a href=\"x\">l</a>", "<a href=\"x\">l</a>"},
                      Case{"&laquo;q&raquo; &brvbar; &curren; &Yacute;&yacute;",
                           "\xE2\x80\x9Cq\xE2\x80\x9D | \xE2\x82\xAC Yy"},
                      Case{"&#9;&#34;&#36;&#60;&#62;&#64;&#167;&#169;", "\t\"$<>@\xC2\xA7\xC2\xA9"},
                      Case{"&lt;b&gt;", "<b>"},
                      Case{"&szlig;&AElig;&yuml;", "\xC3\x9F\xC3\x86\xC3\xBF"}));

TEST(ReplaceInMutableString, ReplacesNonOverlappingFromTheStart)
{
    QString text = QStringLiteral("aaaa");
    EXPECT_EQ(replaceInMutableString(text, "aa", "b"), 2);
    EXPECT_EQ(text, QStringLiteral("bb"));
    text = QStringLiteral("aaa");
    EXPECT_EQ(replaceInMutableString(text, "aa", "a"), 1);
    EXPECT_EQ(text, QStringLiteral("aa"));
    EXPECT_EQ(replaceInMutableString(text, "x", "y"), 0);
    text = QString::fromUtf8("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(replaceInMutableString(text, "\xC3\xA9", "e"), 2);
    EXPECT_EQ(text, QStringLiteral("ete"));
}

} // namespace
