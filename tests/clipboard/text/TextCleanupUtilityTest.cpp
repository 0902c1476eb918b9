/*
 * Checks the cleaning of pasted text at three levels: the whole job of unwrapping lines into
 * paragraphs, the replacement of HTML markup, and the plain string replacement. The first returns
 * a new text, while the other two change the one they are given.
 */
#include "clipboard/text/TextCleanupUtility.h"

#include "TextCase.h"

#include <gtest/gtest.h>

namespace {

class CleanAndUnwrap : public ::testing::TestWithParam<TextCase> {};
TEST_P(CleanAndUnwrap, GivesFlowingParagraphs)
{
    EXPECT_EQ(TextCleanupUtility::cleanAndUnwrapText(q(GetParam().input)), q(GetParam().expected));
}
// A single line break becomes a space, but a blank line after an ending such as "." or ";", and it
// stays in front of a "-" or "*" item. A hyphen at the break goes and the halves join:
// "exam-\nple" gives "example". Five newlines in a row shrink to two.
INSTANTIATE_TEST_SUITE_P(
    Table, CleanAndUnwrap,
    ::testing::Values(TextCase{"", ""}, TextCase{"one  line   of text", "one line of text"},
                      TextCase{"   lead", "lead"}, TextCase{"foo\nbar", "foo bar"},
                      TextCase{"Hello.\nWorld", "Hello.\n\nWorld"},
                      TextCase{"Hi!\nYo?\nA;\nB", "Hi!\n\nYo?\n\nA;\n\nB"},
                      TextCase{"a\n\nb", "a\n\nb"}, TextCase{"a\n\n\n\n\nb", "a\n\nb"},
                      TextCase{"exam-\nple", "example"}, TextCase{"> > text\n> more", "text more"},
                      TextCase{">>> deep\n>> quote", "deep quote"},
                      TextCase{"one=20two=\nthree", "one two three"}, TextCase{"a=A0b", "a b"},
                      TextCase{"a\r\nb", "a\n\nb"},
                      TextCase{"<UL><LI>one<LI>two</UL>", "\n\xE2\x80\xA2 one \xE2\x80\xA2 two"},
                      TextCase{"line one\n- item\n- item2\nend", "line one\n- item\n- item2 end"},
                      TextCase{"a\n* star\nb", "a\n* star b"}, TextCase{"x ## y", "x \n\n y"},
                      TextCase{"Tom &amp; Jerry &lt;b&gt;", "Tom &amp; Jerry <b>"},
                      TextCase{"&eacute;", "\xC3\xA9"}, TextCase{"&#170;", "\xE2\x84\xA2"},
                      TextCase{"a&nbsp;b", "a b"},
                      TextCase{"trailing   \nspaces", "trailing spaces"},
                      TextCase{"tab\n\tindent", "tab\n\nindent"}, TextCase{"x\n y", "x y"}));

class InterpretHtml : public ::testing::TestWithParam<TextCase> {};
TEST_P(InterpretHtml, ReplacesOnlyTheListedMarkup)
{
    QString text = q(GetParam().input);
    TextCleanupUtility::interpretHtml(text);
    EXPECT_EQ(text, q(GetParam().expected));
}
// Tags match by exact case, so "<b>" goes and "<B>" stays. A newline right before "<br>" or "<p>"
// merges with it into one. "&lt;b&gt;" must come out as "<b>": if entities were decoded first and
// tags dropped after, it would vanish.
INSTANTIATE_TEST_SUITE_P(
    Table, InterpretHtml,
    ::testing::Values(TextCase{"<b>bold</b> <B>upper</B>", "bold <B>upper</B>"},
                      TextCase{"<BODY><TD>x</TD></BODY>", "x"}, TextCase{"<body>x", "<body>x"},
                      TextCase{"a<br>b\n<br>c", "a\nb\nc"},
                      TextCase{"a<p>b\n<p>c</p>", "a\nb\nc</p>"}, TextCase{"<DT>t<DD>d", "\nt\nd"},
                      TextCase{"<li>x <div>y</div>", "<li>x <div>y</div>"},
                      TextCase{"<a href=\"x\">l</a>", "<a href=\"x\">l</a>"},
                      TextCase{"&laquo;q&raquo; &brvbar; &curren; &Yacute;&yacute;",
                               "\xE2\x80\x9Cq\xE2\x80\x9D | \xE2\x82\xAC Yy"},
                      TextCase{"&#9;&#34;&#36;&#60;&#62;&#64;&#167;&#169;",
                               "\t\"$<>@\xC2\xA7\xC2\xA9"},
                      TextCase{"&lt;b&gt;", "<b>"},
                      TextCase{"&szlig;&AElig;&yuml;", "\xC3\x9F\xC3\x86\xC3\xBF"}));

TEST(ReplaceInMutableString, ReplacesNonOverlappingFromTheStart)
{
    QString text = QStringLiteral("aaaa");
    // The search goes on behind each match, so "aa" is found at 0 and 2 but not at 1.
    EXPECT_EQ(replaceInMutableString(text, "aa", "b"), 2);
    EXPECT_EQ(text, QStringLiteral("bb"));
    text = QStringLiteral("aaa");
    // The "a" put in is not searched again; with the "a" left over it would make a second match.
    EXPECT_EQ(replaceInMutableString(text, "aa", "a"), 1);
    EXPECT_EQ(text, QStringLiteral("aa"));
    EXPECT_EQ(replaceInMutableString(text, "x", "y"), 0);
    text = QString::fromUtf8("\xC3\xA9t\xC3\xA9");
    // The arguments are read as UTF-8: two bytes here match one character of the text.
    EXPECT_EQ(replaceInMutableString(text, "\xC3\xA9", "e"), 2);
    EXPECT_EQ(text, QStringLiteral("ete"));
}

} // namespace
