#include "ConsoleCapture.h"
#include "app/tray/TrayController.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/keyboard/KeyCombo.h"
#include "tests/app/support/ShellFixture.h"
#include "tests/support/Tools.h"

#include <gtest/gtest.h>

#include <functional>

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
    // Launched with "clip zero" and "clip one" in History, for numbered
    // pastes.
    void launchWithClipsZeroAndOne()
    {
        settings->setBool(MiscKey::IsDefaultKeysSet, true);
        settings->setBool(DefaultsKey::ShowTextClip, true);
        addTextClip(ClipSetName::History, QStringLiteral("clip one"));
        addTextClip(ClipSetName::History, QStringLiteral("clip zero"));
        settings->setBool(DefaultsKey::SaveClips, true);
        launch();
    }
    // Super and 1 through the key monitor, with what happens after the 1,
    // before Super goes up.
    void superOne(const std::function<void()>& afterTheDigit)
    {
        monitor.inject(FakeGlobalEventMonitor::flagsChanged(EventModifierControl));
        monitor.inject(
            FakeGlobalEventMonitor::keyDown(18, QStringLiteral("1"), EventModifierControl));
        afterTheDigit();
        monitor.inject(FakeGlobalEventMonitor::flagsChanged(0));
    }
    // Super and a digit with the server's times of the keys, the key monitor
    // reporting `before` ahead of Super's press (as it does for a switch the
    // window manager made on the digit before the program heard of it).
    void superOneAt(quint32 superDown, quint32 digitDown, quint32 superUp,
                    const std::function<void()>& before)
    {
        before();
        MonitoredEvent down = FakeGlobalEventMonitor::flagsChanged(EventModifierControl);
        down.time = superDown;
        monitor.inject(down);
        MonitoredEvent digit =
            FakeGlobalEventMonitor::keyDown(18, QStringLiteral("1"), EventModifierControl);
        digit.time = digitDown;
        monitor.inject(digit);
        MonitoredEvent up = FakeGlobalEventMonitor::flagsChanged(0);
        up.time = superUp;
        monitor.inject(up);
    }
    // An editor's window: the one in front when Super goes down, and one on
    // another workspace.
    static RunningApplication editorWindow(quint32 window)
    {
        RunningApplication editor;
        editor.window = window;
        editor.application.name = QStringLiteral("editor");
        return editor;
    }
    const RunningApplication here = editorWindow(0x400007);
    const RunningApplication elsewhere = editorWindow(0x600009);
    // The alerts whose text holds `part`.
    QList<AlertRequest> alertsSaying(const QString& part) const
    {
        QList<AlertRequest> found;
        for (const AlertRequest& request : std::as_const(alerts.requests))
            if (request.informativeText.contains(part))
                found << request;
        return found;
    }
    bool browserOpen = false;
};

TEST_F(ApplicationShellWiringTest, DigitsTypedWithControlPasteThroughTheKeyMonitor)
{
    launchWithClipsZeroAndOne();
    monitor.inject(FakeGlobalEventMonitor::flagsChanged(EventModifierControl));
    EXPECT_TRUE(clipboard->keyIsDown());
    monitor.inject(FakeGlobalEventMonitor::keyDown(18, QStringLiteral("1"), EventModifierControl));
    monitor.inject(FakeGlobalEventMonitor::flagsChanged(0));
    EXPECT_FALSE(clipboard->keyIsDown());
    ASSERT_TRUE(waitFor([&] { return keys.sent().contains(QStringLiteral("paste")); }, 2000));
    EXPECT_TRUE(writtenTexts().contains(QStringLiteral("clip one")));
}

// A window manager that switches workspaces with Super and a digit (i3 with
// Super as its modifier) moves the focus before Super is let go: the clip is
// not pasted into the window of the other workspace. Where the focus stays,
// it is.
TEST_F(ApplicationShellWiringTest, ANumberedPasteGoesOnlyToTheWindowInFrontWhenSuperWentDown)
{
    launchWithClipsZeroAndOne();

    desktopApps.setFrontmostApplication(here);
    superOne([&] { desktopApps.setFrontmostApplication(elsewhere); });
    spin(600);
    EXPECT_FALSE(keys.sent().contains(QStringLiteral("paste")));
    EXPECT_FALSE(writtenTexts().contains(QStringLiteral("clip one")));

    // The key monitor saw the switch while Super was down (the window in
    // front was asked for late, after the switch).
    superOne([&] { monitor.injectActiveWindowChange(); });
    spin(600);
    EXPECT_FALSE(keys.sent().contains(QStringLiteral("paste")));

    desktopApps.setFrontmostApplication(here);
    superOne([&] { desktopApps.setFrontmostApplication(here); });
    ASSERT_TRUE(waitFor([&] { return keys.sent().contains(QStringLiteral("paste")); }, 2000));
    EXPECT_TRUE(writtenTexts().contains(QStringLiteral("clip one")));
}

// The program may hear of the keys late (a busy machine): i3 has switched
// the workspace on Super+1 before the program handles Super's press, and the
// key monitor reports the switch ahead of the keys. The window in front then
// is the one i3 switched to, at Super's press and release alike; the
// switch's time, after the digit's, says the focus moved: no paste goes to
// that window. A switch made before the digit (the user went to the window,
// then typed Super+1) stops nothing, nor does one in a later round.
TEST_F(ApplicationShellWiringTest, ANumberedPasteHeardLateGoesToNoWindowTheDigitSwitchedTo)
{
    hotKeys.markTakenByAnotherProgram(*KeyCombo::make(18, CarbonControlKey));
    ConsoleCapture console;
    launchWithClipsZeroAndOne();
    desktopApps.setFrontmostApplication(elsewhere);

    superOneAt(1000, 1010, 1030, [&] { monitor.injectActiveWindowChange(1012); });
    ASSERT_TRUE(waitFor(
        [&] {
            return !console.lines()
                        .filter(QStringLiteral("The numbered paste was not made"))
                        .isEmpty();
        },
        2000))
        << console.lines().join('\n').toStdString();
    spin(600);
    EXPECT_FALSE(keys.sent().contains(QStringLiteral("paste")));
    EXPECT_FALSE(writtenTexts().contains(QStringLiteral("clip one")));

    // The same millisecond as the digit: no paste rather than one elsewhere.
    superOneAt(2000, 2010, 2030, [&] { monitor.injectActiveWindowChange(2010); });
    spin(600);
    EXPECT_FALSE(keys.sent().contains(QStringLiteral("paste")));

    superOneAt(3000, 3010, 3030, [&] { monitor.injectActiveWindowChange(2990); });
    ASSERT_TRUE(waitFor([&] { return keys.sent().contains(QStringLiteral("paste")); }, 2000));
    EXPECT_TRUE(writtenTexts().contains(QStringLiteral("clip one")));
    superOneAt(4000, 4010, 4030, [] {});
    EXPECT_TRUE(waitFor([&] { return keys.sent().count(QStringLiteral("paste")) == 2; }, 2000));
}

// Super+1 held by the window manager still pastes where its own action
// leaves the focus (fluxbox's, on a window without tabs): nothing is said.
// Where it moved the focus (i3's workspace switch), the paste is not made and
// the key is named, on the console each time and on screen once, in an alert
// that takes the keyboard as every alert does.
TEST_F(ApplicationShellWiringTest, ANumberedPasteKeyTheWindowManagerActsOnIsNamedWhereItFails)
{
    hotKeys.markTakenByAnotherProgram(*KeyCombo::make(18, CarbonControlKey));
    ConsoleCapture console;
    launchWithClipsZeroAndOne();
    const QString named = QStringLiteral("Super+1 belongs to another program (the window manager)");

    desktopApps.setFrontmostApplication(here);
    superOne([] {});
    ASSERT_TRUE(waitFor([&] { return keys.sent().contains(QStringLiteral("paste")); }, 2000));
    EXPECT_TRUE(writtenTexts().contains(QStringLiteral("clip one")));
    EXPECT_TRUE(console.lines().filter(QStringLiteral("Super+1")).isEmpty())
        << console.lines().join('\n').toStdString();
    spin(100);
    EXPECT_TRUE(alerts.requests.isEmpty());

    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        desktopApps.setFrontmostApplication(here);
        superOne([&] { desktopApps.setFrontmostApplication(elsewhere); });
        ASSERT_TRUE(waitFor([&] { return console.lines().filter(named).size() == time; }, 2000))
            << console.lines().join('\n').toStdString();
        spin(200);
        ASSERT_EQ(alertsSaying(named).size(), 1);
        EXPECT_TRUE(alertsSaying(named).first().takesKeyboard);
    }
    EXPECT_EQ(keys.sent().count(QStringLiteral("paste")), 1);
}

// A hot key another program holds (openbox's Super+E, i3's Super+H with Super
// as its modifier) is named on screen, once, as a modifier key taken is, for
// a user who started the program from a menu and sees no console; with both,
// one alert says both.
TEST_F(ApplicationShellWiringTest, AHotKeyAnotherProgramHoldsIsNamedOnScreenOnce)
{
    const QString heldText =
        QStringLiteral("The hot key Super+E belongs to another program (the window manager)");
    const QString takenText = QStringLiteral("takes the Super key");
    const struct {
        const char* name;
        bool heldKey;
        quint32 takenModifiers;
    } cases[] = {
        {"a hot key held", true, 0},
        {"a hot key held and the Super key taken", true, CarbonControlKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings->removeObject(QStringLiteral("TakenModifierNoticeShown"));
        settings->removeObject(MiscKey::IsDefaultKeysSet);
        hotKeys.clearTakenByAnotherProgram();
        if (c.heldKey)
            hotKeys.markTakenByAnotherProgram(*KeyCombo::make(14, CarbonControlKey));
        hotKeys.markModifiersTakenByAnotherProgram(c.takenModifiers);
        for (int start = 0; start < 2; ++start) {
            shell.reset();
            clipboard.reset();
            clearHotKeys();
            alerts.requests.clear();
            createShell();
            shell->setTrayGraceSeconds(60);
            launch();
            spin(200);
            const QList<AlertRequest> told = alertsSaying(QStringLiteral("another program"));
            if (start == 1) {
                EXPECT_TRUE(told.isEmpty()) << "said again at the next start";
                continue;
            }
            ASSERT_EQ(told.size(), 1);
            const QString text = told.first().informativeText;
            EXPECT_TRUE(text.startsWith(heldText)) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("start Tessarine again")))
                << text.toStdString();
            EXPECT_EQ(text.contains(takenText), c.takenModifiers != 0) << text.toStdString();
        }
    }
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
    shell->setTrayGraceSeconds(0.05);
    launch();
    ASSERT_TRUE(waitFor([&] { return !alerts.requests.isEmpty(); }, 2000));
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(QStringLiteral("Super+H")));
    shell.reset();
    clipboard.reset();
    clearHotKeys();
    createShell();
    shell->setTrayGraceSeconds(0.05);
    launch();
    spin(200);
    EXPECT_EQ(alerts.requests.size(), 1);
}

// The alert offers only menu keys that fire. A key another program holds,
// or whose modifier key a window manager takes on its own, is named with what
// to do; with both taken it says none is free.
TEST_F(ApplicationShellWiringTest, ATrayLessDesktopIsOfferedOnlyTheMenuKeysThatWork)
{
    const KeyCombo history = *KeyCombo::make(4, CarbonControlKey);
    const KeyCombo favourites = *KeyCombo::make(3, CarbonControlKey);
    const struct {
        const char* name;
        QList<KeyCombo> taken;
        quint32 takenModifiers;
        QStringList offered;
        QStringList named;
    } cases[] = {
        {"both keys held", {}, 0, {"Super+H (History)", "Super+F (Favorites)"}, {}},
        {"History's key taken", {history}, 0, {"Super+F (Favorites)"}, {}},
        {"both keys taken", {history, favourites}, 0, {}, {"Super+H and Super+F"}},
        {"the Super key taken", {}, CarbonControlKey, {}, {"Super+H and Super+F"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shell.reset();
        clipboard.reset();
        clearHotKeys();
        settings->removeObject(QStringLiteral("NoTrayNoticeShown"));
        settings->removeObject(MiscKey::IsDefaultKeysSet);
        hotKeys.clearTakenByAnotherProgram();
        for (const KeyCombo& combo : c.taken)
            hotKeys.markTakenByAnotherProgram(combo);
        hotKeys.markModifiersTakenByAnotherProgram(c.takenModifiers);
        alerts.requests.clear();
        createShell();
        shell->setTrayGraceSeconds(0.05);
        launch();
        // The alert that says where the menus are (a taken Super key has one
        // of its own).
        const auto trayAlert = [&] {
            for (const AlertRequest& request : std::as_const(alerts.requests))
                if (request.informativeText.contains(QStringLiteral("no system tray")))
                    return request.informativeText;
            return QString();
        };
        ASSERT_TRUE(waitFor([&] { return !trayAlert().isEmpty(); }, 2000));
        const QString text = trayAlert();
        for (const QString& key : c.offered)
            EXPECT_TRUE(text.contains(key)) << text.toStdString();
        if (c.offered.size() == 1)
            EXPECT_FALSE(text.contains(QStringLiteral("(History)"))) << text.toStdString();
        for (const QString& keys : c.named) {
            EXPECT_FALSE(text.contains(QStringLiteral("(History)"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("(Favorites)"))) << text.toStdString();
            EXPECT_TRUE(text.contains(keys + QStringLiteral(" belong to another program")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("start Tessarine again")))
                << text.toStdString();
        }
    }
}

// A window manager that takes the Super key on its own (IceWM with its
// Windows keys) stops every hot key with Super: a user who started the
// program from a menu sees no console, so it is said on screen too, once.
TEST_F(ApplicationShellWiringTest, AModifierKeyAnotherProgramTakesIsExplainedOnScreenOnce)
{
    const auto superAlerts = [&] {
        QStringList texts;
        for (const AlertRequest& request : std::as_const(alerts.requests))
            if (request.informativeText.contains(QStringLiteral("takes the Super key")))
                texts << request.informativeText;
        return texts;
    };
    hotKeys.markModifiersTakenByAnotherProgram(CarbonControlKey);
    createShell();
    shell->setTrayGraceSeconds(60);
    launch();
    ASSERT_TRUE(waitFor([&] { return !superAlerts().isEmpty(); }, 2000));
    const QString text = superAlerts().first();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The hot keys Super+Backspace, Super+H, Super+F")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("free the Super key in its settings and start "
                                             "Tessarine again")))
        << text.toStdString();

    // The next start says it on the console only.
    shell.reset();
    clipboard.reset();
    clearHotKeys();
    createShell();
    shell->setTrayGraceSeconds(60);
    launch();
    spin(200);
    EXPECT_EQ(superAlerts().size(), 1);
}

TEST_F(ApplicationShellWiringTest, TheChangeOfAppearanceRecoloursTheClipLists)
{
    launch();
    int recolours = 0;
    QObject owner;
    QObject::connect(&guiUpdates, &GuiUpdateRequests::clipRowColoursChanged, &owner,
                     [&] { ++recolours; });
    appearance.setDarkMode(true);
    EXPECT_EQ(recolours, 1);
}

} // namespace
