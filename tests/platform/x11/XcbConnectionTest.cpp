/*
 * Reads window properties from the X server through an XcbConnection, first for another program's
 * window, known by its class, then for one of this process, known by its process id. Both tests
 * poll for up to 20 seconds until the active window is the expected one, asking for activation
 * again along the way.
 */
#include "platform/x11/XcbConnection.h"
#include "Tools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

TEST(XcbConnection, ReadsPropertiesOfARealWindow)
{
    XcbConnection x;
    ASSERT_TRUE(x.isValid());
    EXPECT_TRUE(x.hasExtension("XFIXES"));
    EXPECT_TRUE(x.hasExtension("RECORD"));
    EXPECT_TRUE(x.hasExtension("XTEST"));
    EXPECT_FALSE(x.hasExtension("NO-SUCH-EXTENSION"));
    EXPECT_EQ(x.atom("_NET_ACTIVE_WINDOW"), x.atom("_NET_ACTIVE_WINDOW"));
    EXPECT_EQ(x.atomName(x.atom("UTF8_STRING")), "UTF8_STRING");

    std::unique_ptr<QProcess> xmessage(startTool(
        QStringLiteral("xmessage"),
        {QStringLiteral("-name"), QStringLiteral("probe-instance"), QStringLiteral("hello")}));
    // xmessage sets no _NET_WM_PID; it is found by its class. On a busy
    // machine the window manager may not focus it by itself, so ask for it.
    std::optional<xcb_window_t> active;
    // Not valid until first started, so the first miss asks for activation at once and later ones
    // only after more than 500 ms.
    QElapsedTimer sinceAsked;
    ASSERT_TRUE(waitFor(
        [&] {
            active = X11Windows::activeWindow(x);
            if (active && X11Windows::classHint(x, *active).instance == "probe-instance")
                return true;
            if (!sinceAsked.isValid() || sinceAsked.elapsed() > 500) {
                runTool(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--classname"),
                         QStringLiteral("probe-instance"), QStringLiteral("windowactivate")});
                sinceAsked.start();
            }
            return false;
        },
        20000));
    // The active window is certainly set here: the wait succeeds only once it was found and
    // matched, and the assertion leaves the test otherwise.
    const X11Windows::ClassHint hint = X11Windows::classHint(x, *active);
    EXPECT_EQ(hint.instance, QStringLiteral("probe-instance"));
    EXPECT_EQ(hint.className, QStringLiteral("Xmessage"));
    // The process is waited for after the kill, so that its QProcess isn't destroyed while it
    // still runs.
    xmessage->kill();
    xmessage->waitForFinished();
}

TEST(XcbConnection, FindsTheProcessOfTheActiveWindow)
{
    XcbConnection x;
    QWidget window;
    window.resize(200, 100);
    window.show();
    std::optional<xcb_window_t> active;
    QElapsedTimer sinceAsked;
    ASSERT_TRUE(waitFor(
        [&] {
            active = X11Windows::activeWindow(x);
            // There may be no active window at a given moment, so that is tested before its
            // process id is read.
            if (active &&
                X11Windows::processId(x, *active) == uint32_t(QCoreApplication::applicationPid()))
                return true;
            if (!sinceAsked.isValid() || sinceAsked.elapsed() > 500) {
                // Activation is a request the window manager may not grant straight away, hence
                // the repeats.
                window.activateWindow();
                sinceAsked.start();
            }
            return false;
        },
        20000));
}
