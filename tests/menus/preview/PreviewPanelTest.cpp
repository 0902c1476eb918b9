/*
 * Checks where the preview panel places itself beside a menu row: left of it by preference, right
 * of it when there is no room, and within the screen's available area. Each Scene shows a real row
 * window at a known position and gives the panel content of a fixed size, so the expected
 * coordinates can be worked out by hand. Content has to be set before show, which otherwise does
 * nothing.
 */
#include "Tools.h"

#include "menus/preview/PreviewPanel.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// A row placed on the screen, and content of a fixed size.
struct Scene {
    // Declared before the tooltip, so the panel is destroyed while the row it was shown for still
    // exists.
    QWidget row;
    PreviewPanel tooltip;

    Scene(QPoint at, QSize content)
    {
        // Without a frame the window has no title bar or border to shift the row away from the
        // geometry set next.
        row.setWindowFlags(Qt::FramelessWindowHint);
        row.setGeometry(QRect(at, QSize(290, 23)));
        row.show();
        auto* view = new QWidget;
        view->setFixedSize(content);
        tooltip.setContentWidget(view);
        tooltip.setContent();
    }
    // The available area leaves out space reserved by the desktop, such as task bars.
    QRect visible() const { return row.screen()->availableGeometry(); }
};

TEST(PreviewPanel, StandsLeftOfTheRowCentredOnItWithTheArrowTouchingIt)
{
    Scene scene(QPoint(500, 300), QSize(200, 100));
    scene.tooltip.show(&scene.row);
    const QRect panel = scene.tooltip.panel()->geometry();
    // QRect::right() is left + width - 1, so adding one gives the edge that touches the row.
    EXPECT_EQ(panel.right() + 1, 500);
    // 200 for the content and 10 for the arrow.
    EXPECT_EQ(panel.width(), 210);
    // Centred: the row's middle (300 + 11) less half the panel.
    EXPECT_EQ(panel.top(), 300 + 11 - 50);
    // In the panel's own coordinates: the content ends at x = 200, where the arrow's 10 pixels
    // begin, and 50 is half the height.
    EXPECT_EQ(scene.tooltip.tooltipBackground()->anchorPoint, QPointF(200, 50));
    EXPECT_TRUE(scene.tooltip.isShown());
}

// Only 50 pixels are free on the left, too few for a panel 210 wide. It moves to the right with a
// gap of 8, and the arrow's strip is now on its left side, which puts the anchor at x = 10.
TEST(PreviewPanel, GoesRightOfARowNearTheLeftEdge)
{
    Scene scene(QPoint(50, 300), QSize(200, 100));
    scene.tooltip.show(&scene.row);
    const QRect panel = scene.tooltip.panel()->geometry();
    EXPECT_EQ(panel.left(), 50 + 290 + 8);
    EXPECT_EQ(scene.tooltip.tooltipBackground()->anchorPoint.x(), 10);
}

TEST(PreviewPanel, StaysOnTheScreenAndIsCutToIt)
{
    // Centring on a row at the very top would put the panel at 0 + 11 - 50 = -39.
    Scene top(QPoint(500, 0), QSize(200, 100));
    top.tooltip.show(&top.row);
    EXPECT_GE(top.tooltip.panel()->geometry().top(), top.visible().top());

    Scene bottom(QPoint(500, 0), QSize(200, 100));
    // The row's middle lies about at the lower edge, so a centred panel would run some 50 pixels
    // past it.
    bottom.row.move(500, bottom.visible().bottom() - 10);
    bottom.tooltip.show(&bottom.row);
    EXPECT_LE(bottom.tooltip.panel()->geometry().bottom(), bottom.visible().bottom());

    const QSize huge(5000, 5000);
    Scene big(QPoint(2000, 300), huge);
    big.tooltip.show(&big.row);
    EXPECT_LE(big.tooltip.panel()->height(), big.visible().height());
    EXPECT_LE(big.tooltip.panel()->width(), big.visible().width());
}

TEST(PreviewPanel, ShowingWithoutContentDoesNothing)
{
    QWidget row;
    row.show();
    PreviewPanel tooltip;
    tooltip.show(&row);
    EXPECT_FALSE(tooltip.isShown());
}

} // namespace
