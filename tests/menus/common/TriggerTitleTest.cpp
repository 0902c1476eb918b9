/*
 * Checks how a clip's trigger title and trigger are shortened and put in front of its menu text.
 * `fitTriggerTexts` changes both strings in place, and `triggerTitle` returns the joined text with
 * the ranges to colour, or nothing when there is no prefix to show.
 */
#include "menus/common/TriggerTitle.h"

#include <gtest/gtest.h>

namespace {

QString repeated(char c, int count)
{
    return QString(count, QLatin1Char(c));
}

TEST(TriggerTexts, CutToFitFiftyCharacters)
{
    struct Case {
        int titleLength;
        int triggerLength;
        int keptTitle;
        int keptTrigger;
    };
    // The title is served first and the trigger gets what is left of 50: 45 and 10 give 45 and 5,
    // 50 and 7 give 50 and 0. A title longer than 50 is cut to 50 and the trigger is then left as
    // it is, so 51 and 70 give 50 and 70.
    for (const Case& c : {Case{60, 3, 50, 3}, Case{30, 30, 30, 20}, Case{50, 7, 50, 0},
                          Case{45, 10, 45, 5}, Case{10, 10, 10, 10}, Case{51, 70, 50, 70}}) {
        QString title = repeated('t', c.titleLength);
        QString trigger = repeated('g', c.triggerLength);
        fitTriggerTexts(title, trigger);
        EXPECT_EQ(title.size(), c.keptTitle) << c.titleLength << "/" << c.triggerLength;
        EXPECT_EQ(trigger.size(), c.keptTrigger) << c.titleLength << "/" << c.triggerLength;
    }
}

TEST(TriggerTexts, BothShownInBlueAndRed)
{
    const auto title = triggerTitle("abc", "xyz", true, true, "the text");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, QStringLiteral("abc xyz the text"));
    EXPECT_EQ(title->blueLength, 3);
    // Three blue characters and the space after them put the first red one at 4.
    EXPECT_EQ(title->redStart, 4);
    EXPECT_EQ(title->redLength, 3);
}

TEST(TriggerTexts, OnlyTheTriggerStartsRedAtTheFirstCharacter)
{
    const auto title = triggerTitle("abc", "xyz", false, true, "the text");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, QStringLiteral("xyz the text"));
    EXPECT_EQ(title->blueLength, 0);
    EXPECT_EQ(title->redStart, 0);
    EXPECT_EQ(title->redLength, 3);
}

TEST(TriggerTexts, NothingShownGivesNoPrefix)
{
    EXPECT_FALSE(triggerTitle("abc", "xyz", false, false, "t"));
    // Both parts are switched on here, but empty texts give no prefix either.
    EXPECT_FALSE(triggerTitle("", "", true, true, "t"));
    // A trigger title of 50 characters leaves no room for the trigger.
    const auto title = triggerTitle(repeated('t', 50), "xyz", false, true, "t");
    EXPECT_FALSE(title);
}

TEST(TriggerTexts, CharactersAreGraphemes)
{
    // 49 flags (each two code points) and a trigger of 3: one flag fits.
    QString flags;
    for (int i = 0; i < 49; ++i)
        flags += QStringLiteral("\U0001F1E9\U0001F1EA");
    QString title = flags;
    QString trigger = QStringLiteral("\U0001F1EB\U0001F1F7ab");
    fitTriggerTexts(title, trigger);
    EXPECT_EQ(title, flags);
    EXPECT_EQ(trigger, QStringLiteral("\U0001F1EB\U0001F1F7"));
}

} // namespace
