/*
 * Checks where the width preview appears and how long it stays. frameFor works out the rectangle
 * from width, anchor and height; showWindow applies the current point and winWidth, keeps the
 * window on the screen and starts a timer whose tick closes it.
 */
#include "preferences/controls/MenuWidthPreview.h"

#include "Tools.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

TEST(MenuWidthPreviewTest, ItHangsBelowTheAnchorAndGrowsToTheLeft)
{
    // The right edge stays 30 to the right of the anchor, so a greater width moves the left edge:
    // 1000 + 30 - 290 = 740, and below 600 + 30 - 400 = 230.
    const QRect frame = MenuWidthPreview::frameFor(290.0f, QPointF(1000, 875), 120);
    EXPECT_EQ(frame.topLeft(), QPoint(740, 875));
    EXPECT_EQ(frame.size(), QSize(290, 120));

    MenuWidthPreview preview;
    preview.point = QPointF(600, 30);
    preview.winWidth = 400.0f;
    preview.showWindow();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.geometry().topLeft(), QPoint(230, 30));
    EXPECT_EQ(preview.width(), 400);
}

TEST(MenuWidthPreviewTest, ItStaysOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    MenuWidthPreview preview;
    // Unshifted, the window would start at 10 + 30 - 300 = -260 from the left edge and lie wholly
    // below the available area.
    preview.point = QPointF(screen.left() + 10, screen.bottom() + 1);
    preview.winWidth = 300.0f;
    preview.showWindow();
    EXPECT_TRUE(screen.contains(preview.geometry()))
        << preview.geometry().x() << "," << preview.geometry().y();
}

TEST(MenuWidthPreviewTest, EachChangeStartsTheQuarterSecondAnew)
{
    MenuWidthPreview preview;
    preview.showWindow();
    // The condition is never true, so this just lets 100 ms pass with events running.
    waitFor([] { return false; }, 100);
    preview.winWidth = 320.0f;
    preview.showWindow();
    QTimer* timer = preview.autoCheckTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 250);
    // Without a restart at most about 150 ms of the 250 would be left.
    EXPECT_GT(timer->remainingTime(), 200);
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.width(), 320);
    // The first tick finds it visible and closes it.
    EXPECT_TRUE(waitFor([&] { return !preview.isVisible(); }, 2000));
    EXPECT_EQ(preview.autoCheckTimer(), nullptr);
}

TEST(MenuWidthPreviewTest, ATimerFindingThePreviewClosedStops)
{
    MenuWidthPreview preview;
    preview.showWindow();
    preview.close();
    // Closing does not stop the timer; its next tick does, on finding the window gone.
    ASSERT_NE(preview.autoCheckTimer(), nullptr);
    EXPECT_TRUE(waitFor([&] { return preview.autoCheckTimer() == nullptr; }, 1000));
}
