/*
 * Feeds a table of texts to startLineEndLineResult, which puts a prefix and a suffix on the lines
 * of a text or takes them off, and compares the whole result, line ends included.
 */
#include "clipboard/text/StartLineEndLine.h"

#include "TextCase.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    const char* start;
    const char* end;
    LineEditMode mode;
    const char* expected;
};

class StartLineEndLine : public ::testing::TestWithParam<Case> {};
TEST_P(StartLineEndLine, EditsEveryLine)
{
    const Case& c = GetParam();
    EXPECT_EQ(startLineEndLineResult(q(c.text), q(c.start), q(c.end), c.mode), q(c.expected));
}
// The result ends in a newline even where the input has none. Empty lines get no prefix or suffix,
// a line of spaces gets both, and "\r\n" counts as two line ends. Delete takes one match off a
// line: "ababc" without "ab" leaves "abc".
INSTANTIATE_TEST_SUITE_P(
    Table, StartLineEndLine,
    ::testing::Values(Case{"a\n\nb", "- ", ";", LineEditMode::Add, "- a;\n\n- b;\n"},
                      Case{"// x\ny\n//z", "// ", "", LineEditMode::Delete, "x\ny\n//z\n"},
                      Case{"ababc", "ab", "", LineEditMode::Delete, "abc\n"},
                      Case{"whole\nrest", "whole", "", LineEditMode::Delete, "\nrest\n"},
                      Case{"a\r\nb", "<", ">", LineEditMode::Add, "<a>\n\n<b>\n"},
                      Case{"   ", "[", "]", LineEditMode::Add, "[   ]\n"},
                      Case{"x;\ny", "", ";", LineEditMode::Delete, "x\ny\n"},
                      Case{"a\n", "", "!", LineEditMode::Add, "a!\n\n"},
                      // Characters are whole clusters and equivalent forms match.
                      Case{"e\xCC\x81tat", "\xC3\xA9", "", LineEditMode::Delete, "tat\n"},
                      Case{"e\xCC\x81tat", "e", "", LineEditMode::Delete, "e\xCC\x81tat\n"},
                      Case{"ab🇩🇪", "", "🇩🇪", LineEditMode::Delete, "ab\n"},
                      Case{"Ab", "a", "", LineEditMode::Delete, "Ab\n"}));

} // namespace
