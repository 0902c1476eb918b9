// The pop-up clip-set menus of the running program: opened at the mouse by
// their hot keys (typed with xdotool), closed by the same hot key, Escape, a
// click elsewhere or a choice, and ready to open again after each.

#include "ClipboardOwner.h"
#include "TestSession.h"
#include "Tools.h"
#include "X11Probe.h"
#include "tests/composition/ProgramFiles.h"
#include "tests/composition/ProgramTest.h"
#include "tests/composition/TessarineProcess.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include "foundation/vocabulary/SettingsKeys.h"

#include <gtest/gtest.h>

namespace {

class ClipSetMenusAcceptanceTest : public ProgramTest {
protected:
    // A returning user's program with these settings besides.
    void launch(const QVariantMap& settings)
    {
        QVariantMap values = returningUser();
        values.insert(settings);
        writeSettings(values);
        ProgramTest::launch(app);
    }

    // The program's window whose top-left corner is at the point: the menu.
    bool menuAt(const QPoint& point)
    {
        for (const X11Probe::Window& window : X11Probe::visibleWindowsOf(app.pid())) {
            if ((window.geometry.topLeft() - point).manhattanLength() <= 4 &&
                window.geometry.height() > 40)
                return true;
        }
        return false;
    }
    bool noWindows() { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }
    // The heading icon over the menu: shown by the program's event loop a
    // moment after the menu, so the menu has had its turn to take the
    // keyboard by then.
    bool headingIconShown()
    {
        for (const X11Probe::Window& window : X11Probe::visibleWindowsOf(app.pid())) {
            if (window.geometry.size() == QSize(50, 50))
                return true;
        }
        return false;
    }

    // Types the hot key with the pointer at the point until the menu shows
    // there (a key press may be lost on a busy server).
    bool openWith(const QString& hotKey, const QPoint& at)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        for (int attempt = 0; attempt < 3; ++attempt) {
            xdotool({QStringLiteral("key"), hotKey});
            if (waitFor([&] { return menuAt(at); }, 5000))
                return waitFor([&] { return headingIconShown(); }, 5000);
        }
        return false;
    }

    // Escape closes an open submenu first (one may have opened under the
    // pointer), so it is typed until nothing of the menu is left.
    bool closeWithEscape()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            if (waitFor([&] { return noWindows(); }, 4000))
                return true;
        }
        return false;
    }

    // Types the menu's closing hot key until the menu has gone: a press that
    // reaches the server before the menu holds the keyboard goes elsewhere.
    bool closeWith(const QString& hotKey)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            xdotool({QStringLiteral("key"), hotKey});
            if (waitFor([&] { return noWindows(); }, attempt == 0 ? 5000 : 10000))
                return true;
        }
        return false;
    }

    // Clicks far from the menu until it has gone: a click that reaches the
    // server before the menu holds the pointer goes to the desktop instead.
    bool closeWithClickElsewhere()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            xdotool({QStringLiteral("mousemove"), QStringLiteral("1200"), QStringLiteral("900"),
                     QStringLiteral("click"), QStringLiteral("1")});
            if (waitFor([&] { return noWindows(); }, 4000))
                return true;
        }
        return false;
    }

    TessarineProcess app;
};

} // namespace

TEST_F(ClipSetMenusAcceptanceTest, PasteMenuOpensAtTheMouseAndItsHotKeyIsReArmedAfterEveryClose)
{
    launch({});
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    {
        ClipboardOwner owner(QStringLiteral("pasted from the pop-up menu"));
        ASSERT_TRUE(owner.owned());
        ASSERT_TRUE(waitFor(
            [] { return historyTexts().contains(QStringLiteral("pasted from the pop-up menu")); },
            10000));
    }
    // Control-Shift-V: Super+Shift+V on this desktop.
    const QString hotKey = QStringLiteral("super+shift+v");

    // Closed by its own hot key.
    ASSERT_TRUE(openWith(hotKey, QPoint(300, 200)));
    ASSERT_TRUE(closeWith(hotKey)) << "the hot key did not close it";

    // Closed by Escape.
    ASSERT_TRUE(openWith(hotKey, QPoint(420, 260))) << "not re-armed after the hot key";
    ASSERT_TRUE(closeWithEscape()) << "Escape did not close it";

    // Closed by a click elsewhere.
    ASSERT_TRUE(openWith(hotKey, QPoint(200, 150))) << "not re-armed after Escape";
    ASSERT_TRUE(closeWithClickElsewhere()) << "a click elsewhere did not close it";

    // Closed by a choice: the newest clip of "History" is pasted into the
    // entry. The arrow keys go to "History", into its submenu and its row 0.
    ASSERT_TRUE(openWith(hotKey, QPoint(250, 180))) << "not re-armed after a click elsewhere";
    for (const char* key : {"Down", "Down", "Right"})
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
    // The menu, its heading icon and the submenu of "History".
    ASSERT_TRUE(waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).size() >= 3; }, 5000));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return noWindows(); }, 10000));
    EXPECT_TRUE(waitFor(
        [&] { return entry.text() == QLatin1String("pasted from the pop-up menu"); }, 10000))
        << entry.text().toStdString();

    EXPECT_TRUE(openWith(hotKey, QPoint(300, 300))) << "not re-armed after a choice";
    EXPECT_TRUE(closeWithEscape());
    EXPECT_TRUE(app.terminate());
}

TEST_F(ClipSetMenusAcceptanceTest, CopyMenuOnItsChosenHotKeyClosesOnItsDoublePress)
{
    // The copy group's choice: Command-Control-C (Ctrl+Super+C here).
    launch({{QString(DefaultsKey::ShowCMDControlCMenu), true},
            {QString(DefaultsKey::ShowCTRLShiftCMenu), false}});
    ClipboardOwner owner(QStringLiteral("selected text"));
    ASSERT_TRUE(owner.owned());
    ASSERT_TRUE(
        waitFor([] { return historyTexts().contains(QStringLiteral("selected text")); }, 10000));
    const QString hotKey = QStringLiteral("ctrl+super+c");
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(openWith(hotKey, QPoint(500 + 40 * round, 300))) << "round " << round;
        ASSERT_TRUE(closeWith(hotKey)) << "round " << round;
    }
    EXPECT_TRUE(app.terminate());
}
