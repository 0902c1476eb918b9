// The taskbar choice on a real X server: a window's first showing already
// follows it, and a change reaches windows that are open.

#include "platform/x11/TaskbarVisibility.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(TaskbarX11Test, AFirstShowingAlreadySkipsTheTaskbarAndAChangeReachesOpenWindows)
{
    TaskbarVisibility taskbar(false);
    QWidget window;
    window.resize(200, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(TaskbarVisibility::skipsTaskbar(window.windowHandle()));

    taskbar.setShownInTaskbar(true);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !TaskbarVisibility::skipsTaskbar(window.windowHandle()); }, 5000));

    // A window shown after the change follows it too.
    taskbar.setShownInTaskbar(false);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return TaskbarVisibility::skipsTaskbar(window.windowHandle()); }, 5000));
    QWidget second;
    second.resize(100, 100);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    EXPECT_TRUE(TaskbarVisibility::skipsTaskbar(second.windowHandle()));
}

} // namespace
