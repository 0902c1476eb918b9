#include "TestSession.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

// Every test binary runs in a private session: its own HOME and XDG folders,
// stub openers, and for X11 tests an X server, window manager and bus of its
// own. Widgets run on the offscreen platform unless the test is an X11 test.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TestSession& session = TestSession::instance();
    session.setUpPrivateEnvironment();
#ifdef TESSARINE_TEST_X11
    if (!session.startX11()) {
        std::fprintf(stderr, "The X11 test session could not be started.\n");
        session.tearDown();
        return 1;
    }
#endif
    int result = 0;
    {
        QApplication application(argc, argv);
        result = RUN_ALL_TESTS();
    }
    session.tearDown();
    return result;
}
