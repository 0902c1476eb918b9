/*
 * Takes the progress view through one command: hidden at first, busy with the box dimmed to half,
 * then hidden with the dimming lifted. Stopping the animation alone keeps the view up; only
 * hideBusy() ends the busy state.
 */
#include "preferences/advanced/BackupProgressView.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

TEST(BackupProgressView, DimsTheControlsWhileACommandRuns)
{
    QWidget pane;
    QWidget box(&pane);
    BackupProgressView progress(&pane);
    progress.setDimmedView(&box);
    // The parent has to be shown, or isVisible() would be false throughout.
    pane.show();
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.boxAlpha(), 1.0);

    progress.showBusy(QStringLiteral("Exporting All Clip Sets and Clips. Please Wait."));
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.progressLbl()->text(), "Exporting All Clip Sets and Clips. Please Wait.");
    EXPECT_TRUE(progress.isAnimating());
    EXPECT_DOUBLE_EQ(progress.boxAlpha(), 0.5);

    progress.stopAnimation();
    EXPECT_FALSE(progress.isAnimating());
    EXPECT_TRUE(progress.isVisible());

    progress.hideBusy();
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.boxAlpha(), 1.0);
    // The effect is removed altogether, not just set to full opacity.
    EXPECT_EQ(box.graphicsEffect(), nullptr);
}

} // namespace
