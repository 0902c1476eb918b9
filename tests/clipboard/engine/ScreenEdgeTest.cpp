/*
 * Checks edgeZone, which sorts a pointer position into a zone for a chosen screen side. The table
 * pairs positions just inside and just outside each limit, so a changed comparison or strip depth
 * makes a named case fail.
 */
#include "clipboard/engine/ScreenEdge.h"

#include <gtest/gtest.h>

namespace {

struct EdgeCase {
    // Becomes part of the test's name, so it must be unique and free of spaces and punctuation.
    const char* name;
    const char* side;
    // The limits differ by side: at width 1440, x 1430 is outside the right strip and 1430.5
    // inside, while at height 800, y 790 already counts as bottom.
    QPointF position;
    QSizeF screen;
    // Top/Center has a band as well: at width 1000, x 375 to 625 is Inside, and 374 or 626 is
    // Untouched.
    EdgeZone zone;
};

} // namespace

class ScreenEdgeZone : public testing::TestWithParam<EdgeCase> {};

TEST_P(ScreenEdgeZone, Matches)
{
    const EdgeCase& c = GetParam();
    EXPECT_EQ(edgeZone(QString::fromLatin1(c.side), c.position, c.screen), c.zone);
}

// Positions are relative to the screen's top-left corner, y growing down.
INSTANTIATE_TEST_SUITE_P(
    Sides, ScreenEdgeZone,
    testing::Values(
        EdgeCase{"LeftIn", "Left", {9.5, 500}, {1440, 900}, EdgeZone::Inside},
        EdgeCase{"LeftOut", "Left", {10, 500}, {1440, 900}, EdgeZone::Outside},
        EdgeCase{"RightAtLimit", "Right", {1430, 10}, {1440, 900}, EdgeZone::Outside},
        EdgeCase{"RightJustIn", "Right", {1430.5, 10}, {1440, 900}, EdgeZone::Inside},
        EdgeCase{"RightLastPixel", "Right", {1439, 10}, {1440, 900}, EdgeZone::Inside},
        EdgeCase{"TopBandStart", "Top/Center", {375, 0}, {1000, 800}, EdgeZone::Inside},
        EdgeCase{"TopBandEnd", "Top/Center", {625, 9}, {1000, 800}, EdgeZone::Inside},
        EdgeCase{"TopBeforeBand", "Top/Center", {374, 0}, {1000, 800}, EdgeZone::Untouched},
        EdgeCase{"TopAfterBand", "Top/Center", {626, 5}, {1000, 800}, EdgeZone::Untouched},
        EdgeCase{"BelowTop", "Top/Center", {500, 10}, {1000, 800}, EdgeZone::Outside},
        EdgeCase{"BottomIn", "Bottom", {20, 799}, {1000, 800}, EdgeZone::Inside},
        EdgeCase{"BottomStripStart", "Bottom", {20, 790}, {1000, 800}, EdgeZone::Inside},
        EdgeCase{"AboveBottom", "Bottom", {20, 789}, {1000, 800}, EdgeZone::Outside},
        EdgeCase{"Unknown", "Middle", {0, 0}, {1000, 800}, EdgeZone::UnknownSide}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });
