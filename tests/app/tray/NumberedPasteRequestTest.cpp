/*
 * Checks NumberedPasteRequest::parse against a table of typed texts: the loop parses each row's
 * text and compares the result with the values beside it.
 */
#include "app/tray/NumberedPasteRequest.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    bool isRange;
    bool valid;
    // In the rows below, set is 0 when no set is typed, and last is 0 when the text is not a
    // range: "1.3" gives set 1, first 3, last 0.
    qint64 set, first, last;
};

TEST(NumberedPasteRequestTest, ReadsTheTypedNumbers)
{
    const Case cases[] = {
        {"0", false, true, 0, 0, 0},
        {"12", false, true, 0, 12, 0},
        {"1.0", false, true, 1, 0, 0},
        {"1.3", false, true, 1, 3, 0},
        {"2-4", true, true, 0, 2, 4},
        {"1.2-3", true, true, 1, 2, 3},
        {"1--3", true, true, 0, 1, 3},
        {"3-1", true, false, 0, 3, 1},
        {"5-", true, false, 0, 0, 0},
        {"-5", true, false, 0, 0, 0},
        {"1.2.3", false, false, 0, 0, 0},
        {".5", false, false, 0, 0, 0},
        {"2.", false, false, 0, 0, 0},
        {"2.-5", true, false, 0, 0, 0},
        {".1-5", true, false, 0, 0, 0},
        {"2-3.5", true, false, 0, 0, 0},
        // Too many digits for a number: the clip part falls back to 0.
        {"99999999999999999999", false, true, 0, 0, 0},
        {"99999999999999999999.1", false, true, -1, 1, 0},
    };
    for (const Case& c : cases) {
        const NumberedPasteRequest r = NumberedPasteRequest::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(r.isRange, c.isRange) << c.text;
        EXPECT_EQ(r.valid, c.valid) << c.text;
        // An invalid text is checked for its two flags only; the numbers in its row, such as 3 and
        // 1 for "3-1", are not compared.
        if (!c.valid)
            continue;
        EXPECT_EQ(r.set, c.set) << c.text;
        EXPECT_EQ(r.first, c.first) << c.text;
        EXPECT_EQ(r.last, c.last) << c.text;
    }
}

} // namespace
