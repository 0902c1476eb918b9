/*
 * Checks when a paste runs after the focus is handed back to another application.
 * pasteWhenFocusIsBack asks the desktop to activate the last foreign application, if there is one,
 * and holds the paste until the focus is back or the timeout has passed. The fake desktop records
 * the request, while the tests themselves change who is in front and use waitFor to give the
 * pending paste time to run.
 */
#include "foundation/utilities/FocusReturn.h"

#include "Tools.h"
#include "tests/fakes/FakeDesktopApplications.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Carries the real process id, so that the application in front can be recognised as this program.
RunningApplication ownProcess()
{
    return FakeDesktopApplications::makeApplication(QStringLiteral("tessarine"),
                                                    QCoreApplication::applicationPid());
}

} // namespace

TEST(FocusReturnTest, PastesOnlyOnceTheApplicationBeforeIsInFrontAgain)
{
    FakeDesktopApplications desktopApps;
    const RunningApplication editor =
        FakeDesktopApplications::makeApplication(QStringLiteral("gedit"));
    desktopApps.setLastForeignApplication(editor);
    desktopApps.setFrontmostApplication(ownProcess());
    QObject context;
    int pastes = 0;
    pasteWhenFocusIsBack(
        desktopApps, &context, [&] { ++pastes; }, 5000);
    EXPECT_EQ(desktopApps.requests(), QStringList{QStringLiteral("activate gedit")});
    // Our window still has the focus: no paste yet.
    waitFor([] { return false; }, 150);
    EXPECT_EQ(pastes, 0);
    desktopApps.setFrontmostApplication(editor);
    EXPECT_TRUE(waitFor([&] { return pastes == 1; }, 2000));
    // More time after the first paste, to catch a second one.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(pastes, 1);
}

TEST(FocusReturnTest, PastesAfterTheTimeoutWhenTheWindowManagerRefuses)
{
    FakeDesktopApplications desktopApps;
    desktopApps.setFrontmostApplication(ownProcess());
    QObject context;
    QElapsedTimer clock;
    clock.start();
    // Minus one means not pasted yet; 0 is a possible elapsed time.
    qint64 pastedAfter = -1;
    pasteWhenFocusIsBack(
        desktopApps, &context, [&] { pastedAfter = clock.elapsed(); }, 200);
    // Nothing to give the focus back to: nothing asked of the window manager.
    EXPECT_TRUE(desktopApps.requests().isEmpty());
    ASSERT_TRUE(waitFor([&] { return pastedAfter >= 0; }, 3000));
    // Allows the paste to come 10 ms early, which is 5% of 200, the tolerance of Qt's coarse
    // timers.
    EXPECT_GE(pastedAfter, 190);
}

TEST(FocusReturnTest, NothingRunsOnceTheContextIsGone)
{
    FakeDesktopApplications desktopApps;
    desktopApps.setFrontmostApplication(ownProcess());
    int pastes = 0;
    {
        // The context dies at the end of this block, long before the 5000 ms timeout.
        QObject context;
        pasteWhenFocusIsBack(
            desktopApps, &context, [&] { ++pastes; }, 5000);
    }
    // Another application is now in front, which would release the paste if its context were still
    // alive.
    desktopApps.setFrontmostApplicationNamed(QStringLiteral("gedit"));
    waitFor([] { return false; }, 150);
    EXPECT_EQ(pastes, 0);
}
