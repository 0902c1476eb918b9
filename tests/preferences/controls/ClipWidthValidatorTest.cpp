/*
 * Checks the typing rule of the clips width, which has an upper bound of 770 but no lower one,
 * since a number such as 290 is reached through smaller ones.
 */
#include "preferences/controls/ClipWidthValidator.h"

#include <gtest/gtest.h>

TEST(ClipWidthValidatorTest, OnlyNothingOrAWholeNumberUpTo770MayBeTyped)
{
    const char* accepted[] = {"", "0", "290", "770", "+5", "007"};
    const char* refused[] = {"771",  "-1",      "12a", "abc",
                             " 290", "290 ",    "2.5", "99999999999999999999999999999",
                             "+",    "\xD9\xA3"};
    for (const char* text : accepted)
        EXPECT_TRUE(ClipWidthValidator::isPartialStringValid(QString::fromUtf8(text))) << text;
    for (const char* text : refused)
        EXPECT_FALSE(ClipWidthValidator::isPartialStringValid(QString::fromUtf8(text))) << text;
}
