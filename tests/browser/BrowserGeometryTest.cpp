/*
 * Checks the arithmetic that places the clip browser's strip on a screen and lines up the boxes
 * inside it. Sizes, with the shown set, gives the strip's height and width; areaClearOfPanels
 * trims the available area; frameForSide turns a side, that area and the strip's sizes into a
 * rectangle; boxCount tells how many boxes fit along it. LineLayout then measures and places boxes
 * in a row or a column. The tests are mostly tables of inputs and expected pixels, and the only
 * state is a settings file in a temporary folder.
 */
#include "browser/layout/BrowserGeometry.h"
#include "browser/layout/LineLayout.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace BrowserGeometry;

namespace {

// The set decides which rows add height: History leaves out the trigger and title rows, and any
// other set, or none, counts them.
const std::optional<QString> kHistory = QStringLiteral("History");
const std::optional<QString> kOther = QStringLiteral("Work");

// The expected heights show what each row adds. The trigger row takes 160 to 190, the icon row
// takes 160 to 175, and with the title row's 30 on top another set reaches 160 + 30 + 15 + 30 =
// 235. None of the rows changes the width of 170.
TEST(BrowserGeometryTest, StripSizesFollowBoxZoomAndRows)
{
    struct Case {
        const char* what;
        Sizes sizes;
        std::optional<QString> set;
        int height;
        int width;
    };
    Sizes firstRun;
    Sizes allRows = firstRun;
    allRows.title = true;
    allRows.icon = true;
    Sizes eightX = firstRun;
    // Zoom widens both dimensions alike: height goes from 160 to 300 and width from 170 to 310,
    // 140 more each.
    eightX.zoom = 160;
    const Case cases[] = {
        {"first run, History", firstRun, kHistory, 160, 170},
        {"first run, another set: the trigger row counts", firstRun, kOther, 190, 170},
        {"no set shown yet counts as another set", firstRun, std::nullopt, 190, 170},
        {"icon counts for History, trigger and title do not", allRows, kHistory, 175, 170},
        {"every row for another set", allRows, kOther, 235, 170},
        {"eight times zoom", eightX, kHistory, 300, 310},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stripHeight(c.sizes, c.set), c.height);
        EXPECT_EQ(stripWidth(c.sizes), c.width);
    }
}

TEST(BrowserGeometryTest, ZoomTakesTheLargestKeyThatIsOn)
{
    QTemporaryDir folder;
    // The folder is new, so no zoom key is set yet and the extra starts at 0.
    Settings settings(folder.filePath(QStringLiteral("s.plist")));
    EXPECT_EQ(zoomExtra(settings), 0);
    settings.setBool(QString(DefaultsKey::OneXSize), true);
    EXPECT_EQ(zoomExtra(settings), 20);
    // The smaller keys stay on as larger ones are added, so each step proves that the largest wins
    // and that the extras are not summed: 40 here, not 60.
    settings.setBool(QString(DefaultsKey::TwoXSize), true);
    EXPECT_EQ(zoomExtra(settings), 40);
    settings.setBool(QString(DefaultsKey::EightXSize), true);
    EXPECT_EQ(zoomExtra(settings), 160);
    // Box sides below 1 count as 100 wherever they are read.
    settings.setInteger(QString(DefaultsKey::CBBoxWidth), 0);
    settings.setInteger(QString(DefaultsKey::CBBoxHeight), -3);
    const Sizes sizes = Sizes::read(settings);
    EXPECT_EQ(sizes.boxWidth, 100);
    EXPECT_EQ(sizes.boxHeight, 100);
}

// Left and Right strips take the available area's full height and the given width; Top/Center and
// Bottom take its full width and the given height. An unknown side, including one in the wrong
// case, or an empty screen gives no frame.
TEST(BrowserGeometryTest, PlacementsUseTheScreensOwnOrigin)
{
    struct Case {
        const char* what;
        QString side;
        QRect screen;
        QRect available;
        std::optional<QRect> frame;
    };
    // A panel of 30 at the top of each screen.
    const QRect primary(0, 0, 1440, 900);
    const QRect primaryArea(0, 30, 1440, 870);
    // This screen starts at x 1440, so its right strip begins at 1440 + 1920 - 170 = 3190. Code
    // that measured from 0 would put it on the first screen.
    const QRect right(1440, 0, 1920, 1080);
    const QRect rightArea(1440, 30, 1920, 1050);
    const QRect below(0, 900, 1280, 800); // stacked under the first
    // The area ends at 900 + 760 = 1660, 40 above the screen's foot, so the bottom strip starts at
    // 1660 - 160 = 1500.
    const QRect belowArea(0, 900, 1280, 760);
    const Case cases[] = {
        {"right edge", QStringLiteral("Right"), primary, primaryArea, QRect(1270, 30, 170, 870)},
        {"left edge", QStringLiteral("Left"), primary, primaryArea, QRect(0, 30, 170, 870)},
        {"top, under the panel", QStringLiteral("Top/Center"), primary, primaryArea,
         QRect(0, 30, 1440, 160)},
        {"bottom", QStringLiteral("Bottom"), primary, primaryArea, QRect(0, 740, 1440, 160)},
        {"second screen right", QStringLiteral("Right"), right, rightArea,
         QRect(3190, 30, 170, 1050)},
        {"second screen left", QStringLiteral("Left"), right, rightArea,
         QRect(1440, 30, 170, 1050)},
        {"second screen top", QStringLiteral("Top/Center"), right, rightArea,
         QRect(1440, 30, 1920, 160)},
        {"stacked screen top", QStringLiteral("Top/Center"), below, belowArea,
         QRect(0, 900, 1280, 160)},
        {"stacked screen bottom, above its dock", QStringLiteral("Bottom"), below, belowArea,
         QRect(0, 1500, 1280, 160)},
        {"stacked screen right, above its dock", QStringLiteral("Right"), below, belowArea,
         QRect(1110, 900, 170, 760)},
        {"unknown side", QStringLiteral("Middle"), primary, primaryArea, std::nullopt},
        {"lower-case side", QStringLiteral("right"), primary, primaryArea, std::nullopt},
        {"no screen", QStringLiteral("Right"), QRect(), QRect(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The strip's height comes before its width in the arguments: 160 is the thickness of a
        // row, 170 that of a column.
        EXPECT_EQ(frameForSide(c.side, c.screen, c.available, 160, 170), c.frame);
    }
}

// The strip stays inside the area the desktop's panels leave free, at every
// edge: a column at the right edge ended at the screen's foot, over a task
// bar or toolbar at the bottom and its tray.
TEST(BrowserGeometryTest, NoStripCoversAPanelAtAnyEdge)
{
    // The far edges come from the area and not from the screen: with a dock at the right the area
    // ends at 1552, so the strip starts at 1552 - 170 = 1382.
    const QRect screen(0, 0, 1600, 1000);
    const struct {
        const char* what;
        QRect area;
        QString side;
        QRect frame;
    } cases[] = {
        {"right, a bottom panel", QRect(0, 0, 1600, 970), QStringLiteral("Right"),
         QRect(1430, 0, 170, 970)},
        {"left, a bottom panel", QRect(0, 0, 1600, 970), QStringLiteral("Left"),
         QRect(0, 0, 170, 970)},
        {"right, a top and a bottom panel", QRect(0, 24, 1600, 956), QStringLiteral("Right"),
         QRect(1430, 24, 170, 956)},
        {"top, a top panel", QRect(0, 24, 1600, 976), QStringLiteral("Top/Center"),
         QRect(0, 24, 1600, 160)},
        {"bottom, a dock at the left", QRect(48, 0, 1552, 1000), QStringLiteral("Bottom"),
         QRect(48, 840, 1552, 160)},
        {"right, a dock at the right", QRect(0, 0, 1552, 1000), QStringLiteral("Right"),
         QRect(1382, 0, 170, 1000)},
        {"no area: the whole screen", QRect(), QStringLiteral("Right"), QRect(1430, 0, 170, 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QRect> frame = frameForSide(c.side, screen, c.area, 160, 170);
        ASSERT_TRUE(frame);
        EXPECT_EQ(*frame, c.frame);
        // An empty area falls back to the whole screen, so there is nothing for the frame to lie
        // within in that case.
        if (!c.area.isEmpty())
            EXPECT_TRUE(c.area.contains(*frame));
    }
}

// Thickness is held between 1 and the size of the area. A height of 5000 becomes 600, and -40
// becomes 1, which puts the bottom strip at y 600 - 1 = 599.
TEST(BrowserGeometryTest, StripsLargerThanTheScreenAreCutToIt)
{
    const QRect screen(0, 0, 800, 600);
    EXPECT_EQ(frameForSide(QStringLiteral("Top/Center"), screen, screen, 5000, 170),
              QRect(0, 0, 800, 600));
    EXPECT_EQ(frameForSide(QStringLiteral("Right"), screen, screen, 160, 5000),
              QRect(0, 0, 800, 600));
    EXPECT_EQ(frameForSide(QStringLiteral("Bottom"), screen, screen, -40, 170),
              QRect(0, 599, 800, 1));
}

// Panels that reserve no room (a tray bar of its own, as trayer makes) are
// taken off the available area at the edge they stand at, so a strip along
// that area leaves them in sight.
TEST(BrowserGeometryTest, ThePanelsInTheAvailableAreaAreTakenOffIt)
{
    const QRect screen(0, 0, 1600, 1000);
    // A long panel is taken off at the edge it runs along: the 60 by 24 bar in the corner costs 24
    // at the top, not 60 at the right. The square one touches both edges equally and also counts
    // as a top panel. Panels outside the available area change nothing, and one that covers all of
    // it is ignored, since removing it would leave no room.
    const struct {
        const char* what;
        QRect available;
        QList<QRect> panels;
        QRect area;
    } cases[] = {
        {"no panel", screen, {}, screen},
        {"a tray bar at the top right", screen, {QRect(1540, 0, 60, 24)}, QRect(0, 24, 1600, 976)},
        {"a square tray at the top right",
         screen,
         {QRect(1576, 0, 24, 24)},
         QRect(0, 24, 1600, 976)},
        {"a task bar at the bottom", screen, {QRect(0, 960, 1600, 40)}, QRect(0, 0, 1600, 960)},
        {"a dock at the left", screen, {QRect(0, 200, 48, 600)}, QRect(48, 0, 1552, 1000)},
        {"a dock at the right", screen, {QRect(1552, 200, 48, 600)}, QRect(0, 0, 1552, 1000)},
        {"a top and a bottom panel",
         screen,
         {QRect(0, 0, 1600, 30), QRect(0, 970, 1600, 30)},
         QRect(0, 30, 1600, 940)},
        {"a panel that reserved its room already",
         QRect(0, 30, 1600, 970),
         {QRect(0, 0, 1600, 30)},
         QRect(0, 30, 1600, 970)},
        {"a panel on another screen", screen, {QRect(1600, 0, 1920, 30)}, screen},
        {"a panel as large as the screen", screen, {screen}, screen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(areaClearOfPanels(c.available, c.panels), c.area);
    }
    // The strip at the right edge starts under the tray bar.
    const QRect area = areaClearOfPanels(screen, {QRect(1540, 0, 60, 24)});
    const std::optional<QRect> right =
        frameForSide(QStringLiteral("Right"), screen, area, 160, 170);
    ASSERT_TRUE(right);
    // Checked apart from the exact frame below, because staying clear of the tray bar is the rule
    // and the numbers only follow from it.
    EXPECT_FALSE(right->intersects(QRect(1540, 0, 60, 24)));
    EXPECT_EQ(*right, QRect(1430, 24, 170, 976));
}

// The count is the strip's length divided by the step from one box to the next, rounded down. A
// row steps by box and gap, 100 + 10; a column adds 25 for History and another 30 for other sets,
// giving 135 and 165.
TEST(BrowserGeometryTest, BoxCountAlongTheStrip)
{
    struct Case {
        const char* what;
        QString side;
        int gap;
        int boxSize;
        std::optional<QString> set;
        QRect available;
        int count;
    };
    const QRect wide(0, 25, 1440, 875);
    // The column is measured by the available height, so a bottom panel costs a box: 800 / 135
    // gives 5 where 875 / 135 gives 6.
    const QRect aboveABottomPanel(0, 0, 1440, 800);
    const Case cases[] = {
        {"row: 1440 / 110", QStringLiteral("Top/Center"), 10, 100, kHistory, wide, 13},
        {"column, History: 875 / 135", QStringLiteral("Right"), 10, 100, kHistory, wide, 6},
        {"column, another set: 875 / 165", QStringLiteral("Left"), 10, 100, kOther, wide, 5},
        {"missing side counts as a column", QString(), 10, 100, kHistory, wide, 6},
        {"column above a bottom panel: 800 / 135", QStringLiteral("Right"), 10, 100, kHistory,
         aboveABottomPanel, 5},
        {"gap cancelling the box: one box", QStringLiteral("Bottom"), -100, 100, kHistory, wide, 1},
        {"gap beyond the box: one box", QStringLiteral("Bottom"), -500, 100, kHistory, wide, 1},
        {"negative column step: one box", QStringLiteral("Right"), -1000, 100, kHistory, wide, 1},
        {"boxes wider than the screen: none fit", QStringLiteral("Bottom"), 10, 5000, kHistory,
         wide, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sizes sizes;
        sizes.gap = c.gap;
        sizes.boxWidth = sizes.boxHeight = c.boxSize;
        // A step of zero or less cannot be divided by and counts as one box: a gap of -100 on a
        // box of 100 makes it 0. A step longer than the strip is valid and gives 0 boxes, as 1440
        // / 5010 does.
        EXPECT_EQ(boxCount(c.side, sizes, c.set, c.available), c.count);
    }
}

TEST(LineLayoutTest, AxisOfEachSide)
{
    using Axis = LineLayout::Axis;
    // Names must match exactly: "Top" without "/Center", another case or a leading space all give
    // no axis.
    const struct {
        const char* side;
        std::optional<Axis> axis;
    } cases[] = {
        {"Left", Axis::Column},   {"Right", Axis::Column}, {"Top/Center", Axis::Row},
        {"Bottom", Axis::Row},    {"", std::nullopt},      {"Top", std::nullopt},
        {"bottom", std::nullopt}, {" Left", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineLayout::axisOf(QString::fromLatin1(c.side)), c.axis) << c.side;
}

TEST(LineLayoutTest, AxisIsAColumnOnlyForLeftAndRight)
{
    for (const char* side : {"Left", "Right"})
        EXPECT_TRUE(LineLayout::isColumn(QString::fromLatin1(side))) << side;
    // Whatever is not a column, unknown names included, is treated as a row here, whereas axisOf
    // keeps the two apart.
    for (const char* side : {"Top/Center", "Bottom", "", "left", " Right", "RIGHT"})
        EXPECT_FALSE(LineLayout::isColumn(QString::fromLatin1(side))) << side;
}

TEST(LineLayoutTest, RowsAndColumnsPlaceFromTheLeadingEdgeCentredAcross)
{
    // One box is taller than the others, so centring shows: in a row 140 high the 100 high boxes
    // move down by (140 - 100) / 2 = 20. Along the row the length is 3 * 100 + 2 * 10 = 320, with
    // gaps between boxes but none at the ends.
    const QList<QSize> boxes{{100, 100}, {100, 100}, {100, 140}};
    EXPECT_EQ(LineLayout::sizeThatFits(boxes, 10, false), QSize(320, 140));
    EXPECT_EQ(LineLayout::sizeThatFits(boxes, 10, true), QSize(100, 360));
    EXPECT_EQ(LineLayout::place(boxes, 10, false, QRect(0, 0, 320, 140)),
              (QList<QRect>{{0, 20, 100, 100}, {110, 20, 100, 100}, {220, 0, 100, 140}}));
    EXPECT_EQ(LineLayout::place(boxes, 10, true, QRect(0, 0, 100, 360)),
              (QList<QRect>{{0, 0, 100, 100}, {0, 110, 100, 100}, {0, 220, 100, 140}}));
    // Bounds smaller than the strip: the boxes still start at the leading
    // edge and run past the far one.
    const QList<QRect> small = LineLayout::place(boxes, 10, false, QRect(5, 0, 50, 140));
    EXPECT_EQ(small.first().x(), 5);
    // The offsets are those of the full row, shifted by the bounds' own x: 5 + 2 * (100 + 10) =
    // 225, well past the bounds' width of 50.
    EXPECT_EQ(small.last().x(), 225);
}

TEST(LineLayoutTest, EdgeCases)
{
    // No boxes means no gaps either, so the size is zero and not negative.
    EXPECT_EQ(LineLayout::sizeThatFits({}, 10, false), QSize(0, 0));
    EXPECT_TRUE(LineLayout::place({}, 10, false, QRect(0, 0, 10, 10)).isEmpty());
    // A single box has no neighbour, so the gap of 10 is not added to its 104.
    EXPECT_EQ(LineLayout::sizeThatFits({{104, 110}}, 10, false), QSize(104, 110));
    EXPECT_EQ(LineLayout::sizeThatFits({{50, 50}, {50, 50}}, 0, false), QSize(100, 50));
    // Columns of different widths: the widest counts, each is centred.
    const QList<QRect> column =
        LineLayout::place({{100, 10}, {60, 10}}, 0, true, QRect(0, 0, 100, 20));
    // Centred across the 100 wide column, the 60 wide box starts at (100 - 60) / 2 = 20.
    EXPECT_EQ(column.at(1), QRect(20, 10, 60, 10));
}

} // namespace
