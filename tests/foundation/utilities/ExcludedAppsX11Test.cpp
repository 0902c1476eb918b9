/*
 * Runs the exclusion check, the accessibility gate and the lookup of the screen under the pointer
 * against a live X server instead of fakes. For exclusion, showInFront starts a Tk process and
 * gets its window focused, and the test then compares the name X11DesktopApplications reports with
 * the stored list. Where a desktop entry is involved, it is written and the database refreshed
 * before the window appears. The session needs Python with tkinter, xdotool and a window manager
 * that hands out the focus.
 */
#include "foundation/utilities/AccessibilityGate.h"
#include "foundation/utilities/ExcludedApps.h"
#include "foundation/utilities/MainQueue.h"

#include "TestSession.h"
#include "Tools.h"
#include "WindowInFront.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/applications/X11DesktopApplications.h"
#include "platform/core/Settings.h"
#include "platform/x11/X11Accessibility.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

// The excluded-application test against real windows of a real X server: a
// window in front is named by its window class, or by the desktop
// entry that claims that class.

namespace {

class ExcludedAppsX11Test : public ::testing::Test {
protected:
    X11DesktopApplications desktopApps;
    std::unique_ptr<Settings> settings;

    // GoogleTest builds a new fixture for each test, but the file path stays the same, so the old
    // file is removed before Settings is built on it.
    void SetUp() override
    {
        const QString path = TestSession::instance().root() + QStringLiteral("/excluded-x11.plist");
        QFile::remove(path);
        settings = std::make_unique<Settings>(path);
    }

    // A Tk window of the given class in front (Tk names the class after
    // className, first letter capitalised and the rest in lower case); the window manager is asked
    // again when it hasn't given the new window the focus.
    Program showInFront(const QString& windowClass)
    {
        // The class name is put into the Python source unescaped, so it must not contain a quote
        // or a backslash.
        const QString script =
            QStringLiteral("import tkinter\nroot = tkinter.Tk(className='%1')\n"
                           "root.title('excluded probe')\nroot.geometry('200x80')\n"
                           "root.mainloop()\n")
                .arg(windowClass);
        Program program(
            startTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script}));
        // The comparison is exact, so windowClass must already be spelled the way Tk will report
        // it. EXPECT is used because ASSERT returns without a value, which a function returning
        // Program cannot do.
        EXPECT_TRUE(bringToFront(desktopApps, [&](const RunningApplication& running) {
            return running.wmClass == windowClass;
        }));
        return program;
    }
};

} // namespace

TEST_F(ExcludedAppsX11Test, WindowClassNamesAnApplicationWithoutDesktopEntry)
{
    Program probe = showInFront(QStringLiteral("Tessarineprobe"));
    // Stops the test when nothing is in front, so that the empty optional is not dereferenced
    // below.
    ASSERT_TRUE(desktopApps.frontmostApplication().has_value());
    EXPECT_EQ(desktopApps.frontmostApplication()->application.name,
              QStringLiteral("Tessarineprobe"));
    EXPECT_FALSE(isFrontmostAppExcluded(desktopApps, *settings));
    // Differs from the window class in its first letter's case alone, and that is enough not to
    // match.
    settings->setArray(DefaultsKey::ExcludedAppsList, {QStringLiteral("tessarineprobe")});
    EXPECT_FALSE(isFrontmostAppExcluded(desktopApps, *settings));
    settings->setArray(DefaultsKey::ExcludedAppsList,
                       {QStringLiteral("Other"), QStringLiteral("Tessarineprobe")});
    EXPECT_TRUE(isFrontmostAppExcluded(desktopApps, *settings));
}

TEST_F(ExcludedAppsX11Test, DesktopEntryNamesTheApplicationItClaims)
{
    const QString applications =
        TestSession::instance().dataHome() + QStringLiteral("/applications");
    QDir().mkpath(applications);
    // The file name without its .desktop ending is the application name expected below; the Name
    // key, Excluded Probe, is not.
    QFile entry(applications + QStringLiteral("/org.example.ExcludedProbe.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // StartupWMClass is what ties the entry to windows of the class Excludedprobe.
    entry.write("[Desktop Entry]\nType=Application\nName=Excluded Probe\nExec=python3\n"
                "StartupWMClass=Excludedprobe\n");
    // Closing flushes the text to disk before the database tool and the lookup read it.
    entry.close();
    runTool(QStringLiteral("update-desktop-database"), {applications});

    Program probe = showInFront(QStringLiteral("Excludedprobe"));
    ASSERT_TRUE(desktopApps.frontmostApplication().has_value());
    const QString name = desktopApps.frontmostApplication()->application.name;
    EXPECT_EQ(name, QStringLiteral("org.example.ExcludedProbe"));
    settings->setArray(DefaultsKey::ExcludedAppsList, {QStringLiteral("Excludedprobe")});
    // Listing the window class has an effect only if the class is also the application's name.
    // With the name expected above the right side is false: the entry's name has taken the place
    // of the class.
    EXPECT_EQ(isFrontmostAppExcluded(desktopApps, *settings), name == u"Excludedprobe");
    settings->setArray(DefaultsKey::ExcludedAppsList, {name});
    EXPECT_TRUE(isFrontmostAppExcluded(desktopApps, *settings));
}

TEST_F(ExcludedAppsX11Test, SessionWithTheExtensionsPassesTheGate)
{
    X11Accessibility accessibility;
    int refused = 0;
    AccessibilityGate gate(accessibility, [&](const QString&) { ++refused; });
    // Passing means both a true result and a refusal callback that was not called; the problem
    // text is printed on failure.
    EXPECT_TRUE(gate.ensureAccessibilityAccess()) << qPrintable(accessibility.problem());
    EXPECT_EQ(refused, 0);
}

TEST(ScreenWithMouseX11Test, ThePointerMovedByAnotherClientFindsItsScreen)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const QPoint target = primary->geometry().topLeft() + QPoint(37, 23);
    const ToolResult moved = runTool(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(target.x()), QString::number(target.y())});
    ASSERT_EQ(moved.exitCode, 0) << moved.err.constData();
    // The move is made by another process, so its arrival is waited for, up to 5 seconds, before
    // the screen is asked for.
    ASSERT_TRUE(waitFor([&] { return QCursor::pos() == target; }, 5000));
    EXPECT_EQ(screenWithMouse(), primary);
}
