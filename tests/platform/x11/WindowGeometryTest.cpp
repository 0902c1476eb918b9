// Where a window is, asked of the display server: a move by the window
// manager is seen at once, while the toolkit's geometry() still says where
// the window was until it reads the move's event.

#include "platform/x11/WindowGeometry.h"

#include "Tools.h"

#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

TEST(WindowGeometry, IsWhereTheServerHasTheWindowBeforeTheToolkitHearsOfAMove)
{
    QWidget window;
    window.resize(300, 200);
    window.move(40, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitFor([&] {
        return windowGeometryOnScreen(window.winId()) == window.geometry();
    })) << "the toolkit and the server disagree where the window is";
    const QRect before = window.geometry();

    // Moved by the window manager while the toolkit's loop doesn't turn.
    ASSERT_EQ(runTool(QStringLiteral("xdotool"),
                      {QStringLiteral("windowmove"), QString::number(window.winId()),
                       QStringLiteral("200"), QStringLiteral("150")})
                  .exitCode,
              0);
    std::optional<QRect> now;
    for (int attempt = 0; attempt < 250; ++attempt) {
        now = windowGeometryOnScreen(window.winId());
        if (now && now->topLeft() != before.topLeft())
            break;
        QThread::msleep(20);
    }
    ASSERT_TRUE(now && now->topLeft() != before.topLeft()) << "the window did not move";
    EXPECT_EQ(now->size(), before.size());
    EXPECT_EQ(window.geometry(), before) << "the toolkit heard of the move already";

    // Once it has read the move's event, the two agree again.
    EXPECT_TRUE(waitFor([&] { return window.geometry() == *now; }));
    EXPECT_EQ(windowGeometryOnScreen(0), std::nullopt);
}
