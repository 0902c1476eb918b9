#include "app/tray/TrayController.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/NotificationNames.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/keyboard/KeyCombo.h"
#include "tests/app/support/ShellFixture.h"
#include "tests/support/Tools.h"

#include <gtest/gtest.h>

namespace {

class ApplicationShellWiringTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        windows.openClipBrowser = [this](const QString& side) {
            windowCalls << "browser " + side;
            browserOpen = true;
        };
        windows.closeClipBrowser = [this] {
            windowCalls << QStringLiteral("close browser");
            browserOpen = false;
        };
        windows.isClipBrowserOpen = [this] { return browserOpen; };
    }
    bool browserOpen = false;
};

TEST_F(ApplicationShellWiringTest, DigitsTypedWithControlPasteThroughTheKeyMonitor)
{
    settings->setBool(MiscKey::IsDefaultKeysSet, true);
    settings->setBool(DefaultsKey::ShowTextClip, true);
    addTextClip(ClipSetName::History, QStringLiteral("clip one"));
    addTextClip(ClipSetName::History, QStringLiteral("clip zero"));
    settings->setBool(DefaultsKey::SaveClips, true);
    launch();
    monitor.inject(FakeGlobalEventMonitor::flagsChanged(EventModifierControl));
    EXPECT_TRUE(clipboard->keyIsDown());
    monitor.inject(FakeGlobalEventMonitor::keyDown(18, QStringLiteral("1"), EventModifierControl));
    monitor.inject(FakeGlobalEventMonitor::flagsChanged(0));
    EXPECT_FALSE(clipboard->keyIsDown());
    ASSERT_TRUE(waitFor([&] { return keys.sent().contains(QStringLiteral("paste")); }, 2000));
    EXPECT_TRUE(writtenTexts().contains(QStringLiteral("clip one")));
}

TEST_F(ApplicationShellWiringTest, TheBrowserKeyTogglesAndAClickElsewhereClosesIt)
{
    createShell();
    settings->setString(DefaultsKey::CursorAgainstSide, QStringLiteral("Left"));
    shell->openClipBrowser();
    shell->openClipBrowser();
    settings->removeObject(DefaultsKey::CursorAgainstSide);
    shell->openClipBrowser();
    monitor.inject(FakeGlobalEventMonitor::leftMouseDown(QPoint(5, 5)));
    monitor.inject(FakeGlobalEventMonitor::leftMouseDown(QPoint(5, 5)));
    shell->openClipBrowserWithPosition(QStringLiteral("Bottom"));
    shell->openClipBrowserWithPosition(QStringLiteral("Middle"));
    EXPECT_EQ(windowCalls,
              QStringList({"browser Left", "close browser", "browser Top/Center", "close browser",
                           "browser Bottom", "close browser", "browser "}));
}

TEST_F(ApplicationShellWiringTest, ACopyFlashesTheIconAndSoundsWhenAsked)
{
    settings->setBool(MiscKey::IsDefaultKeysSet, true);
    settings->setBool(DefaultsKey::ShowTextClip, true);
    settings->setBool(DefaultsKey::CopySound, true);
    launch();
    ASSERT_TRUE(copy(QStringLiteral("heard")));
    EXPECT_TRUE(waitFor([&] { return sound.names().contains(QStringLiteral("Tink")); }, 2000));
    settings->setBool(DefaultsKey::CopySound, false);
    const int before = int(sound.names().size());
    ASSERT_TRUE(copy(QStringLiteral("silent")));
    spin(50);
    EXPECT_EQ(int(sound.names().count(QStringLiteral("Tink"))), before);
}

TEST_F(ApplicationShellWiringTest, ATrayLessDesktopIsToldOnceWhereTheMenusAre)
{
    // The offscreen test platform has no tray.
    createShell();
    shell->trayGraceSeconds = 0.05;
    launch();
    ASSERT_TRUE(waitFor([&] { return !alerts.requests.isEmpty(); }, 2000));
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(QStringLiteral("Super+H")));
    shell.reset();
    clipboard.reset();
    clearHotKeys();
    createShell();
    shell->trayGraceSeconds = 0.05;
    launch();
    spin(200);
    EXPECT_EQ(alerts.requests.size(), 1);
}

TEST_F(ApplicationShellWiringTest, TheChangeOfAppearanceRecoloursTheClipLists)
{
    launch();
    QStringList posted;
    QObject owner;
    notifications.addObserver(NotificationName::RefreshClipListColumn, &owner,
                              [&](const Notification& n) { posted << n.object; });
    appearance.setDarkMode(true);
    EXPECT_EQ(posted, QStringList({"UpdateGUI"}));
}

} // namespace
