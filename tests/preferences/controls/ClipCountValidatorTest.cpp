/*
 * Checks the validator of the clip count twice: first the bare rule through the static
 * isPartialStringValid, then the same rule at work in a QLineEdit under simulated key presses. The
 * empty text must pass, or the field could not be cleared before retyping.
 */
#include "preferences/controls/ClipCountValidator.h"

#include "Tools.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

TEST(ClipCountValidatorTest, AcceptsWholeNumbersUpTo500)
{
    const char* accepted[] = {"", "0", "500", "+7", "-0", "499", "007"};
    // Twenty nines exceed even 64 bits, so overflow must count as a refusal and not wrap into the
    // range.
    const char* refused[] = {"501", "-1", "12a", "1.5",     " 7", "7 ", "99999999999999999999",
                             "+",   "-",  "1e3", "\xD9\xA3"};
    for (const char* text : accepted)
        EXPECT_TRUE(ClipCountValidator::isPartialStringValid(QString::fromUtf8(text))) << text;
    for (const char* text : refused)
        EXPECT_FALSE(ClipCountValidator::isPartialStringValid(QString::fromUtf8(text))) << text;
}

TEST(ClipCountValidatorTest, LeavesTheFieldUnchangedOnRefusal)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    field->setValidator(new ClipCountValidator(field));
    window.show();
    window.activateWindow();
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }, 2000));
    QTest::keyClicks(field, QStringLiteral("50"));
    // "50" plus 1 would be 501 and is dropped; plus 0 it is 500, exactly the bound.
    QTest::keyClick(field, Qt::Key_1);
    EXPECT_EQ(field->text(), QStringLiteral("50"));
    QTest::keyClick(field, Qt::Key_0);
    EXPECT_EQ(field->text(), QStringLiteral("500"));
    QTest::keyClick(field, Qt::Key_0);
    EXPECT_EQ(field->text(), QStringLiteral("500"));
    QTest::keyClick(field, Qt::Key_Period);
    EXPECT_EQ(field->text(), QStringLiteral("500"));
}
