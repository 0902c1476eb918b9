#include "foundation/utilities/FocusReturn.h"

#include "Tools.h"
#include "tests/fakes/FakeDesktopApplications.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

RunningApplication ownProcess()
{
    return FakeWorkspace::makeApplication(QStringLiteral("tessarine"),
                                          QCoreApplication::applicationPid());
}

} // namespace

TEST(FocusReturnTest, PastesOnlyOnceTheApplicationBeforeIsInFrontAgain)
{
    FakeWorkspace workspace;
    const RunningApplication editor = FakeWorkspace::makeApplication(QStringLiteral("gedit"));
    workspace.setLastForeignApplication(editor);
    workspace.setFrontmostApplication(ownProcess());
    QObject context;
    int pastes = 0;
    pasteWhenFocusIsBack(
        workspace, &context, [&] { ++pastes; }, 5000);
    EXPECT_EQ(workspace.requests(), QStringList{QStringLiteral("activate gedit")});
    // Our window still has the focus: no paste yet.
    waitFor([] { return false; }, 150);
    EXPECT_EQ(pastes, 0);
    workspace.setFrontmostApplication(editor);
    EXPECT_TRUE(waitFor([&] { return pastes == 1; }, 2000));
    waitFor([] { return false; }, 100);
    EXPECT_EQ(pastes, 1);
}

TEST(FocusReturnTest, PastesAfterTheTimeoutWhenTheWindowManagerRefuses)
{
    FakeWorkspace workspace;
    workspace.setFrontmostApplication(ownProcess());
    QObject context;
    QElapsedTimer clock;
    clock.start();
    qint64 pastedAfter = -1;
    pasteWhenFocusIsBack(
        workspace, &context, [&] { pastedAfter = clock.elapsed(); }, 200);
    // Nothing to give the focus back to: nothing asked of the window manager.
    EXPECT_TRUE(workspace.requests().isEmpty());
    ASSERT_TRUE(waitFor([&] { return pastedAfter >= 0; }, 3000));
    EXPECT_GE(pastedAfter, 190);
}

TEST(FocusReturnTest, NothingRunsOnceTheContextIsGone)
{
    FakeWorkspace workspace;
    workspace.setFrontmostApplication(ownProcess());
    int pastes = 0;
    {
        QObject context;
        pasteWhenFocusIsBack(
            workspace, &context, [&] { ++pastes; }, 5000);
    }
    workspace.setFrontmostApplicationNamed(QStringLiteral("gedit"));
    waitFor([] { return false; }, 150);
    EXPECT_EQ(pastes, 0);
}
