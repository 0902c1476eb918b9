// Keys held back while an expansion goes out: what is typed after a caught
// key waits, on the user's own keyboard and on the XTEST keyboard that other
// programs type through, while our own keys reach the application; letting
// go types it, in order.

#include "platform/keyboard/X11KeyHold.h"
#include "ClipboardOwner.h"
#include "GtkEntry.h"
#include "KeyboardTestSupport.h"
#include "Tools.h"
#include "platform/keyboard/GlobalEventMonitor.h"
#include "platform/keyboard/X11Keyboard.h"
#include "platform/keyboard/X11TypingHold.h"
#include "platform/keyboard/XRecordEventMonitor.h"
#include "platform/keyboard/XTestKeySender.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Key codes of the test server's US keyboard.
constexpr unsigned kA = 38, kB = 56, kC = 54, kD = 40, kSpace = 65, kShiftL = 50;
// The macOS key code of Space.
constexpr int kMacSpace = 49;

MonitoredEvent pressOf(unsigned keycode)
{
    MonitoredEvent event;
    event.type = MonitoredEvent::Type::KeyDown;
    event.x11KeyCode = keycode;
    return event;
}

void spin(int ms)
{
    waitFor([] { return false; }, ms);
}

// A key pressed and let go on the server's own keyboard device.
bool tap(unsigned keycode)
{
    return pressOnKeyboardDevice(keycode, true) && pressOnKeyboardDevice(keycode, false);
}

class X11KeyHoldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(setLayout("us"));
        keyboard = std::make_shared<X11Keyboard>();
        ASSERT_TRUE(keyboard->isValid());
        hold = std::make_unique<X11KeyHold>(keyboard);
        sender = std::make_unique<XTestKeySender>(keyboard);
    }
    void TearDown() override
    {
        sender.reset();
        hold.reset();
        keyboard.reset();
    }

    // Waits until the Space typed last has been caught.
    bool spaceCaught()
    {
        return waitFor([&] { return hold->wasHeldBack(pressOf(kSpace)); }, 5000);
    }
    // The expansion, as the trigger paste sends it: the clip pasted, then,
    // once the application has it, the Space that was held back, then what
    // the user typed meanwhile.
    bool expand(GtkEntry& entry, const QString& pasted)
    {
        if (!sender->sendPaste() || !waitFor([&] { return entry.text() == pasted; }, 5000))
            return false;
        hold->holdKeys({}, {});
        hold->handOn(pressOf(kSpace));
        hold->releaseTyping();
        return true;
    }

    std::shared_ptr<X11Keyboard> keyboard;
    std::unique_ptr<X11KeyHold> hold;
    std::unique_ptr<XTestKeySender> sender;
};

} // namespace

// xdotool types through XTEST, as remote desktops and on-screen keyboards do:
// the keys it types after the caught Space come after our paste.
TEST_F(X11KeyHoldTest, KeysOtherProgramsTypeAfterACaughtKeyWaitForOurs)
{
    ClipboardOwner owner(QStringLiteral("CLIP"));
    ASSERT_TRUE(owner.owned());
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    hold->holdKeys({kMacSpace}, {});
    QProcess typist;
    typist.start(QStringLiteral("xdotool"), {"key", "--delay", "12", "a", "b", "space", "sleep",
                                             "0.3", "key", "--delay", "12", "c", "d"});
    ASSERT_TRUE(spaceCaught());
    ASSERT_TRUE(waitFor([&] { return typist.state() == QProcess::NotRunning; }, 5000));
    spin(100);
    EXPECT_EQ(entry.text(), QStringLiteral("ab"));
    ASSERT_TRUE(expand(entry, QStringLiteral("abCLIP"))) << qPrintable(entry.text());
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("abCLIP cd"); }, 5000))
        << qPrintable(entry.text());
    spin(200);
    EXPECT_EQ(entry.text(), QStringLiteral("abCLIP cd"));
    EXPECT_FALSE(keyboard->holdsTyping());
}

// xdotool still holds a key it typed after the caught Space when our paste
// goes out, and lets it go after: the key is typed once, after the paste,
// and its next press types it again.
TEST_F(X11KeyHoldTest, AKeyAnotherProgramHoldsWhileThePasteGoesOutIsTypedOnceAfterIt)
{
    ClipboardOwner owner(QStringLiteral("CLIP"));
    ASSERT_TRUE(owner.owned());
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    hold->holdKeys({kMacSpace}, {});
    ASSERT_TRUE(xdotool({"key", "--delay", "12", "a", "space"}));
    ASSERT_TRUE(spaceCaught());
    ASSERT_TRUE(xdotool({"keydown", "v"}));
    spin(100);
    EXPECT_EQ(entry.text(), QStringLiteral("a"));
    ASSERT_TRUE(sender->sendPaste());
    ASSERT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("aCLIP"); }, 5000))
        << qPrintable(entry.text());
    ASSERT_TRUE(xdotool({"keyup", "v"}));
    hold->holdKeys({}, {});
    hold->handOn(pressOf(kSpace));
    hold->releaseTyping();
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("aCLIP v"); }, 5000))
        << qPrintable(entry.text());
    EXPECT_TRUE(waitFor([&] { return !keyboard->holdsTyping(); }, 5000));
    ASSERT_TRUE(xdotool({"key", "v"}));
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("aCLIP vv"); }, 5000))
        << qPrintable(entry.text());
}

// The same on the server's own keyboard device, as the user's hand types.
TEST_F(X11KeyHoldTest, KeysTheUserTypesAfterACaughtKeyWaitForOurs)
{
    ClipboardOwner owner(QStringLiteral("CLIP"));
    ASSERT_TRUE(owner.owned());
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    hold->holdKeys({kMacSpace}, {});
    ASSERT_TRUE(tap(kA) && tap(kB) && tap(kSpace));
    ASSERT_TRUE(spaceCaught());
    ASSERT_TRUE(tap(kC) && tap(kD));
    spin(100);
    EXPECT_EQ(entry.text(), QStringLiteral("ab"));
    ASSERT_TRUE(expand(entry, QStringLiteral("abCLIP"))) << qPrintable(entry.text());
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("abCLIP cd"); }, 5000))
        << qPrintable(entry.text());
}

// Typing held for a paste whose target is slow to ask for it (its keys
// answered for one by one by a screen reader on a busy machine) waits for
// the paste well past the few seconds after which a hold nobody lets go
// types what it held: after a caught key, and after a hot key's chord.
TEST_F(X11KeyHoldTest, TypingThatWaitsForAPasteIsHeldPastTheUsualBound)
{
    ClipboardOwner owner(QStringLiteral("CLIP"));
    ASSERT_TRUE(owner.owned());
    const struct {
        const char* name;
        // Holds, waits for the paste, and types on: what the entry has then.
        std::function<bool()> holdForPaste;
        QString before;
        // Pastes and lets go: what the entry has in the end.
        std::function<bool(GtkEntry& entry)> pasteAndLetGo;
        QString after;
    } cases[] = {
        {"a caught Space",
         [&] {
             hold->holdKeys({kMacSpace}, {});
             if (!tap(kA) || !tap(kB) || !tap(kSpace) || !spaceCaught())
                 return false;
             hold->typingWaitsForPaste();
             return tap(kC) && tap(kD);
         },
         QStringLiteral("ab"),
         [&](GtkEntry& entry) { return expand(entry, QStringLiteral("abCLIP")); },
         QStringLiteral("abCLIP cd")},
        {"a hot key's chord",
         [&] {
             if (!pressOnKeyboardDevice(kShiftL, true) ||
                 !waitFor([] { return modifierState() & 0x1; }))
                 return false;
             hold->holdTypingAfterRelease();
             hold->typingWaitsForPaste();
             return pressOnKeyboardDevice(kShiftL, false) && tap(kC) && tap(kD);
         },
         QString(),
         [&](GtkEntry& entry) {
             if (!sender->sendPaste() ||
                 !waitFor([&] { return entry.text() == QStringLiteral("CLIP"); }, 5000))
                 return false;
             hold->releaseTyping();
             return true;
         },
         QStringLiteral("CLIPcd")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GtkEntry entry;
        ASSERT_TRUE(entry.waitUntilReady());
        ASSERT_TRUE(c.holdForPaste());
        spin(X11TypingHold::kLongestHoldMs + 1000);
        EXPECT_EQ(entry.text(), c.before);
        ASSERT_TRUE(c.pasteAndLetGo(entry)) << qPrintable(entry.text());
        EXPECT_TRUE(waitFor([&] { return entry.text() == c.after; }, 5000))
            << qPrintable(entry.text());
        EXPECT_TRUE(waitFor([&] { return !keyboard->holdsTyping(); }, 5000));
    }
}

// After a hot key: what is typed while its keys are down passes, what is
// typed once they are let go waits, until our own keys are out.
TEST_F(X11KeyHoldTest, TypingWaitsFromTheReleaseOfTheKeysDown)
{
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    ASSERT_TRUE(pressOnKeyboardDevice(kShiftL, true));
    ASSERT_TRUE(waitFor([] { return modifierState() & 0x1; }));
    hold->holdTypingAfterRelease();
    ASSERT_TRUE(tap(kA));
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("A"); }, 5000))
        << qPrintable(entry.text());
    ASSERT_TRUE(pressOnKeyboardDevice(kShiftL, false));
    ASSERT_TRUE(tap(kB));
    ASSERT_TRUE(xdotool({"key", "c"}));
    spin(200);
    EXPECT_EQ(entry.text(), QStringLiteral("A"));
    ASSERT_TRUE(sender->sendKey('z', false));
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("Az"); }, 5000))
        << qPrintable(entry.text());
    hold->releaseTyping();
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("Azbc"); }, 5000))
        << qPrintable(entry.text());
}

// A key the layout lacks is typed through a spare key bound for a moment;
// when the spare key is given back while typing is held, the display server
// still answers every other program at once.
TEST_F(X11KeyHoldTest, ASpareKeyGivenBackWhileTypingIsHeldLeavesTheDisplayFree)
{
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    QElapsedTimer sinceUse;
    ASSERT_TRUE(sender->sendKey(0xe9 /* é */, false));
    sinceUse.start();
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("é"); }, 2000))
        << qPrintable(entry.text());
    // Typing is held when the spare key goes back, three seconds after its
    // use, and for a while after that.
    spin(int(2500 - sinceUse.elapsed()));
    hold->holdTypingAfterRelease();
    ASSERT_TRUE(keyboard->holdsTyping());
    spin(int(3300 - sinceUse.elapsed()));
    ASSERT_TRUE(keyboard->holdsTyping());
    QProcess other;
    other.start(QStringLiteral("xprop"), {"-root", "_NET_ACTIVE_WINDOW"});
    EXPECT_TRUE(other.waitForFinished(1000)) << "another program waits on the display";
    other.waitForFinished(10000);
    hold->releaseTyping();
}

// A chord typed while typing is held (Ctrl with a digit, right after a caught
// key) is typed again for the user like the rest. When the monitor sees it
// start a paste, what follows the chord's release waits for that paste, not
// only for the expansion the hold was for: whether the chord is let go
// before its keys are typed again, after, or only its Ctrl is held back.
TEST_F(X11KeyHoldTest, KeysAfterAChordTypedAgainWaitForThePasteItStarts)
{
    constexpr unsigned kControlL = 37, kOne = 10;
    const auto key = [](unsigned keycode, bool down) {
        return pressOnKeyboardDevice(keycode, down);
    };
    struct Case {
        const char* name;
        // Typed while the hold holds, and once it types what it held.
        std::function<bool()> held;
        std::function<bool(const bool& digitSeen, X11Keyboard& keyboard)> after;
    };
    const Case cases[] = {
        {"the whole chord held",
         [&] { return tap(kA) && key(kControlL, true) && tap(kOne) && key(kControlL, false); },
         [&](const bool&, X11Keyboard&) { return true; }},
        {"the chord let go after its keys are typed again",
         [&] { return tap(kA) && key(kControlL, true) && key(kOne, true); },
         [&](const bool& digitSeen, X11Keyboard&) {
             return waitFor([&] { return digitSeen; }, 5000) && (spin(100), true) &&
                    key(kOne, false) && key(kControlL, false);
         }},
        {"only its Ctrl held", [&] { return tap(kA) && key(kControlL, true); },
         [&](const bool& digitSeen, X11Keyboard& keyboard) {
             return waitFor([&] { return !keyboard.holdsTyping(); }, 5000) && tap(kOne) &&
                    waitFor([&] { return digitSeen; }, 5000) && (spin(100), true) &&
                    key(kControlL, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GtkEntry entry;
        ASSERT_TRUE(entry.waitUntilReady());
        XRecordEventMonitor monitor(keyboard->journal());
        bool digit = false, pasted = false;
        QObject::connect(
            &monitor, &GlobalEventMonitor::eventReceived, [&](const MonitoredEvent& event) {
                if (event.synthetic)
                    return;
                // As the key monitor does: the digit with Ctrl holds what
                // comes after the chord, and Ctrl's release pastes.
                if (event.type == MonitoredEvent::Type::KeyDown && event.x11KeyCode == kOne) {
                    digit = true;
                    hold->holdTypingAfterRelease();
                }
                if (event.type == MonitoredEvent::Type::FlagsChanged && digit && !pasted) {
                    pasted = true;
                    QTimer::singleShot(100, [&] {
                        sender->sendKey('z', false);
                        hold->releaseTyping();
                    });
                }
            });
        ASSERT_TRUE(monitor.start());
        hold->holdTypingAfterRelease();
        ASSERT_TRUE(keyboard->holdsTyping());
        ASSERT_TRUE(c.held());
        spin(100);
        EXPECT_EQ(entry.text(), QString());
        hold->releaseTyping();
        ASSERT_TRUE(c.after(digit, *keyboard));
        ASSERT_TRUE(tap(kB));
        EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("azb"); }, 5000))
            << qPrintable(entry.text());
        spin(200);
        EXPECT_EQ(entry.text(), QStringLiteral("azb"));
        EXPECT_TRUE(waitFor([&] { return !keyboard->holdsTyping(); }, 5000));
        EXPECT_TRUE(waitFor([&] { return pasted; }, 5000));
    }
}
