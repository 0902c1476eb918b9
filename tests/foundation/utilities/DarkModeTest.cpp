/*
 * Checks that the dark-mode query passes on what the given Appearance reports.
 */
#include "foundation/utilities/DarkMode.h"

#include "platform/desktop/Appearance.h"

#include <gtest/gtest.h>

namespace {

class FixedAppearance : public Appearance {
public:
    bool dark = false;
    bool isDarkMode() const override { return dark; }
};

} // namespace

TEST(DarkModeTest, FollowsTheDesktopAppearance)
{
    FixedAppearance appearance;
    EXPECT_FALSE(isDarkMode(appearance));
    // Changed on the same object, so an answer remembered from the first call would fail.
    appearance.dark = true;
    EXPECT_TRUE(isDarkMode(appearance));
}
