// What the user types after a typed trigger waits for the clip, through the
// real program, in windows that do not paste: not longer than the window
// needs to show it has handled the paste keys, and never into a window the
// user turned to meanwhile.

#include "ClipManagerDriving.h"
#include "ClipboardTestSupport.h"
#include "KeyboardDevice.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "Tools.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/controller/ClipStore.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace {

// Key codes of the test server's US keyboard.
constexpr unsigned kA = 38, kB = 56, kC = 54, kK = 45, kR = 27, kSpace = 65, kX = 53, kY = 29,
                   kShiftL = 50, kControlL = 37, kAltL = 64, kV = 55;

void pause(int ms)
{
    waitFor([] { return false; }, ms);
}

// Keys typed on the keyboard device one after another, `gapMs` apart.
bool typeOnKeyboard(std::initializer_list<unsigned> keys, int gapMs)
{
    for (unsigned key : keys) {
        if (!pressOnKeyboardDevice(key, true))
            return false;
        pause(gapMs / 2);
        if (!pressOnKeyboardDevice(key, false))
            return false;
        pause(gapMs - gapMs / 2);
    }
    return true;
}

// "a kr" and the Space that ends the trigger, then "bc" at once: the Space
// and "bc" wait for the clip.
bool typeTriggerAndMore()
{
    return typeOnKeyboard({kA, kSpace, kK, kR}, 120) && (pause(300), true) &&
           typeOnKeyboard({kSpace, kB, kC}, 60);
}

// The first press of the key the target got after its last paste key.
std::optional<qint64> pressAfterPasteKey(BusyPasteTarget& target, unsigned keycode)
{
    const QVector<qint64> pastes = target.pasteKeys();
    if (pastes.isEmpty())
        return std::nullopt;
    for (const BusyPasteTarget::KeyEvent& key : target.keyEvents())
        if (key.press && key.keycode == keycode && key.at >= pastes.last())
            return key.at;
    return std::nullopt;
}

} // namespace

class PasteWaitAcceptanceTest : public ProgramTest {
protected:
    void TearDown() override
    {
        for (unsigned key : {kA, kB, kC, kK, kR, kSpace, kX, kY, kShiftL, kControlL, kAltL, kV})
            pressOnKeyboardDevice(key, false);
        ProgramTest::TearDown();
    }

    static void startWithTarget(TessarineProcess& app, BusyPasteTarget& target)
    {
        prepareTrigger({{QString(DefaultsKey::TrigrSpaceKey), true}});
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(app.start(true));
        ASSERT_FALSE(app.waitForTrayIcon().isEmpty()) << "no tray icon appeared";
        ASSERT_TRUE(target.waitUntilReady());
        ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(target.processId()); }, 10000));
    }
};

// The paste key does nothing there: the keys typed after the trigger come
// back once the window has shown it handled the paste keys (it answered a
// ping sent after them, asking for nothing first), or, in a window that
// answers no ping, after the short wait kept for such windows.
TEST_F(PasteWaitAcceptanceTest, KeysComeBackSoonWhereThePasteKeyPastesNothing)
{
    const struct {
        const char* what;
        QStringList options;
        qint64 mostMs;
    } targets[] = {
        // Ctrl+V scrolls in Emacs, which answers pings at once.
        {"a window that answers pings", {"--no-paste", "--lag-ms", "20"}, 1500},
        // xev answers no ping and never pastes.
        {"a window that answers no ping", {"--no-paste", "--no-ping"}, 4000},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE(t.what);
        forgetEverything();
        TessarineProcess app;
        BusyPasteTarget target(QString(), t.options);
        startWithTarget(app, target);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(typeTriggerAndMore());
        EXPECT_TRUE(waitFor([&] { return target.text() == QStringLiteral("a  bc"); }, 20000))
            << target.text().toStdString();
        ASSERT_EQ(target.pasteKeys().size(), 1);
        const std::optional<qint64> space = pressAfterPasteKey(target, kSpace);
        ASSERT_TRUE(space.has_value());
        EXPECT_LT(*space - target.pasteKeys().last(), t.mostMs)
            << "the keys after the trigger were held " << *space - target.pasteKeys().last()
            << " ms after the paste key";
        EXPECT_TRUE(app.terminate());
    }
}

// A window that is behind (it answers its pings seconds late) and does not
// paste: the keys typed after the trigger wait for it. The user turns to
// another window meanwhile, by a click or through the window manager, and
// types there: what they typed before stays out of the new window (and is
// not typed into the old one once it has lost the keyboard), what they type
// now goes to the new one, in order.
TEST_F(PasteWaitAcceptanceTest, KeysTypedBeforeTheUserTurnsToAnotherWindowStayOutOfIt)
{
    const struct {
        const char* how;
        bool click;
    } turns[] = {{"a click into the other window", true}, {"the window manager's switch", false}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.how);
        forgetEverything();
        TessarineProcess app;
        GtkEntry other(QStringLiteral("tessarine-other"));
        ASSERT_TRUE(other.waitUntilReady());
        BusyPasteTarget target(QString(), {"--no-paste", "--lag-ms", "12000"});
        startWithTarget(app, target);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(typeTriggerAndMore());
        ASSERT_TRUE(waitFor([&] { return !target.pasteKeys().isEmpty(); }, 10000));
        pause(1000);
        EXPECT_EQ(target.text(), QStringLiteral("a ")) << app.errorOutput().toStdString();
        const QString window = QString::number(other.windowId());
        if (turn.click)
            ASSERT_TRUE(xdotool({"mousemove", "--window", window, "20", "10", "click", "1"}));
        else
            ASSERT_TRUE(xdotool({"windowactivate", window}));
        ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(other.processId()); }, 10000));
        ASSERT_TRUE(pressOnKeyboardDevice(kShiftL, true));
        ASSERT_TRUE(typeOnKeyboard({kX, kY}, 60));
        ASSERT_TRUE(pressOnKeyboardDevice(kShiftL, false));
        EXPECT_TRUE(waitFor([&] { return other.text() == QStringLiteral("XY"); }, 10000))
            << other.text().toStdString();
        // The program has given up the keys typed into the window left.
        EXPECT_TRUE(waitFor(
            [&] { return app.errorOutput().contains("typed into a window the user has left"); },
            20000))
            << app.errorOutput().toStdString();
        pause(1000);
        EXPECT_EQ(other.text(), QStringLiteral("XY"));
        EXPECT_EQ(target.text(), QStringLiteral("a "));
        EXPECT_TRUE(app.terminate());
    }
}

// Every key held back while the clip goes out reaches the window once, as a
// press and then its release: no release of a key whose press it never got
// (the caught keys of the trigger, the Space), no key twice.
TEST_F(PasteWaitAcceptanceTest, HeldKeysReachTheWindowOnceAsPressAndRelease)
{
    TessarineProcess app;
    BusyPasteTarget target{QString()};
    startWithTarget(app, target);
    if (HasFatalFailure())
        return;
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(typeTriggerAndMore());
        const QString expected = QStringLiteral("a Kind regards bc").repeated(round + 1);
        ASSERT_TRUE(waitFor([&] { return target.text() == expected; }, 20000))
            << target.text().toStdString();
        pause(500);
    }
    pause(1000);
    QHash<unsigned, int> down;
    QStringList faults;
    for (const BusyPasteTarget::KeyEvent& key : target.keyEvents()) {
        int& count = down[key.keycode];
        if (key.press && count > 0)
            faults << QStringLiteral("a second press of %1").arg(key.keycode);
        if (!key.press && count == 0)
            faults << QStringLiteral("a release of %1 without its press").arg(key.keycode);
        count = key.press ? 1 : 0;
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(app.terminate());
}

// xterm pastes the primary selection with Shift+Insert, and a slow one asks
// for it seconds after the key: the clip is lent there until it has asked,
// so it pastes the clip, not the user's selection, which is theirs again
// afterwards.
TEST_F(PasteWaitAcceptanceTest, ASlowXtermPastesTheClipNotTheUsersSelection)
{
    QVariantMap settings = returningUser();
    settings.insert(DefaultsKey::ClipCommandToggle, true);
    writeSettings(settings);
    changeProgramStore([](ClipStore& store) {
        store.addClip(textCopy(QStringLiteral("plain words"), ClipSetName::History,
                               QDateTime::currentDateTime()));
    });
    const QByteArray selection = "the user's selection";
    OwnerProcess selecting = startXclip("UTF8_STRING", selection, QStringLiteral("primary"));
    ASSERT_TRUE(waitFor(
        [&] { return xclipRead("UTF8_STRING", QStringLiteral("primary")).data == selection; },
        10000));
    TessarineProcess app;
    launch(app);
    const std::unique_ptr<GtkEntry> xterm = GtkEntry::likeXTerm(false, 4);
    ASSERT_TRUE(xterm->waitUntilReady());
    ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(xterm->processId()); }, 10000));
    for (unsigned key : {kControlL, kAltL, kV}) {
        ASSERT_TRUE(pressOnKeyboardDevice(key, true));
        pause(60);
    }
    for (unsigned key : {kV, kAltL, kControlL})
        ASSERT_TRUE(pressOnKeyboardDevice(key, false));
    EXPECT_TRUE(waitFor([&] { return xterm->text() == QStringLiteral("plain words"); }, 20000))
        << xterm->text().toStdString();
    EXPECT_TRUE(waitFor(
        [&] { return xclipRead("UTF8_STRING", QStringLiteral("primary")).data == selection; },
        10000));
    EXPECT_TRUE(app.terminate());
}
