/*
 * Checks that a 32-bit number is unpacked with red in its top byte and alpha in its lowest.
 */
#include "foundation/utilities/ColorHelpers.h"

#include <gtest/gtest.h>

TEST(ColorHelpersTest, BytesAreRedGreenBlueAlpha)
{
    // The bytes are FF, 00, 00 and 80, so alpha is 128 of 255.
    const QColor red = colorFromRGBA(0xFF000080);
    EXPECT_FLOAT_EQ(red.redF(), 1.0f);
    EXPECT_FLOAT_EQ(red.greenF(), 0.0f);
    EXPECT_FLOAT_EQ(red.blueF(), 0.0f);
    EXPECT_NEAR(red.alphaF(), 128.0 / 255.0, 1e-6);

    const QColor clear = colorFromRGBA(0);
    EXPECT_EQ(clear.alpha(), 0);
    EXPECT_EQ(clear.red(), 0);

    const QColor grey = colorFromRGBA(0x444444FF);
    EXPECT_NEAR(grey.redF(), 68.0 / 255.0, 1e-6);
    EXPECT_EQ(grey.alpha(), 255);
    EXPECT_EQ(colorFromRGBA(0x2A84D2FF), QColor(0x2A, 0x84, 0xD2));
}
