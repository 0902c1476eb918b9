// The keyboard is the user's: every grab the program takes of it ends, and
// soon. A press caught by a grab that freezes the keyboard is handled even
// when the grab is let go before the press is read, and typing held back for
// a paste is let go at its bound, whatever the paste does meanwhile.

#include "GtkEntry.h"
#include "KeyboardTestSupport.h"
#include "Tools.h"
#include "platform/keyboard/GlobalEventMonitor.h"
#include "platform/keyboard/X11KeyHold.h"
#include "platform/keyboard/X11Keyboard.h"
#include "platform/x11/XcbConnection.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Key codes of the test server's US keyboard.
constexpr unsigned kK = 45, kA = 38, kB = 56;

MonitoredEvent pressOf(unsigned keycode)
{
    MonitoredEvent event;
    event.type = MonitoredEvent::Type::KeyDown;
    event.x11KeyCode = keycode;
    return event;
}

// What another program gets when it asks for the whole keyboard now.
uint8_t askForKeyboard()
{
    XcbConnection x;
    xcb_grab_keyboard_reply_t* reply =
        xcb_grab_keyboard_reply(x.get(),
                                xcb_grab_keyboard(x.get(), 0, x.root(), XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    const uint8_t status = reply ? reply->status : uint8_t(0xff);
    std::free(reply);
    if (status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(x.get(), XCB_CURRENT_TIME);
        x.sync();
    }
    return status;
}

// Waits, without turning the event loop (nothing of ours reads meanwhile),
// until the keyboard is held by someone: the press was caught.
bool keyboardTakenWithoutReading(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (askForKeyboard() != XCB_GRAB_STATUS_SUCCESS)
            return true;
        QThread::msleep(5);
    }
    return false;
}

// Whether another program gets the keyboard within that time, the program's
// event loop turning meanwhile.
bool anotherProgramTakesKeyboard(int timeoutMs)
{
    return waitFor([] { return askForKeyboard() == XCB_GRAB_STATUS_SUCCESS; }, timeoutMs);
}

struct Held {
    std::shared_ptr<X11Keyboard> keyboard = std::make_shared<X11Keyboard>();
    X11KeyHold hold{keyboard};
};

// How a press is caught by the grab of a held key, and the grab let go,
// while the press is still unread.
struct WayIn {
    const char* name;
    std::function<bool(Held& held, KeyboardDevice& device)> pressAndLetGo;
};

// The press is made on the keyboard device and the server has caught it (the
// keyboard is frozen), then the held keys change before the program reads
// the press.
std::function<bool(Held&, KeyboardDevice&)> heldKeysChange(const QStringList& characters)
{
    return [characters](Held& held, KeyboardDevice& device) {
        if (!device.press(kK, true) || !keyboardTakenWithoutReading(5000))
            return false;
        held.hold.holdKeys({}, characters);
        return true;
    };
}

} // namespace

class X11KeyboardGrabBoundTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(setLayout("us")); }
    void TearDown() override
    {
        pressOnKeyboardDevice(kK, false);
        setLayout("us");
    }
};

// A press caught by a grab that freezes the keyboard, read only after the
// grab was let go: the keyboard goes on, and the press is the hold's to hand
// on (it never reached the application).
TEST_F(X11KeyboardGrabBoundTest, APressCaughtBeforeItsGrabWentLeavesNoKeyboardFrozen)
{
    const WayIn ways[] = {
        // A click, another window, a key that ends what was typed.
        {"the held keys let go", heldKeysChange({})},
        // The next character of a trigger is another key.
        {"another key held instead", heldKeysChange({QStringLiteral("x")})},
        // The layout changes, and the key that types "k" in the new one is
        // held instead. The press comes while the program reads the new
        // keymap (another program holds the server meanwhile), so that it is
        // read after the grab that caught it was let go.
        {"a new keymap",
         [](Held& held, KeyboardDevice& device) {
             if (!setLayout("us", "dvorak"))
                 return false;
             device.grabServer(true);
             std::thread press([&device] {
                 QThread::msleep(500);
                 device.press(kK, true);
                 device.grabServer(false);
             });
             held.keyboard->refresh();
             press.join();
             return keyboardTakenWithoutReading(5000);
         }},
    };
    for (const WayIn& way : ways) {
        SCOPED_TRACE(way.name);
        Held held;
        ASSERT_TRUE(held.keyboard->isValid());
        KeyboardDevice device;
        ASSERT_TRUE(device.isValid());
        held.hold.holdKeys({}, {QStringLiteral("k")});
        held.keyboard->sync();
        ASSERT_TRUE(way.pressAndLetGo(held, device));
        EXPECT_TRUE(anotherProgramTakesKeyboard(1000)) << "the keyboard stayed frozen";
        EXPECT_TRUE(held.hold.wasHeldBack(pressOf(kK))) << "the caught press was lost";
        ASSERT_TRUE(device.press(kK, false));
        held.hold.releaseTyping();
        EXPECT_TRUE(waitFor([&] { return !held.keyboard->holdsTyping(); }, 5000));
        ASSERT_TRUE(setLayout("us"));
    }
}

// Typing held for a paste that never comes back is typed at the hold's
// bound, counted from when the keyboards were taken: waiting for the paste
// again and again does not move it.
TEST_F(X11KeyboardGrabBoundTest, HeldTypingIsLetGoAtItsBoundWhateverThePasteDoes)
{
    constexpr int kBoundMs = 2000;
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    Held held;
    held.keyboard->setTypingHoldBound(kBoundMs);
    held.hold.holdKeys({}, {QStringLiteral("k")});
    ASSERT_TRUE(pressOnKeyboardDevice(kK, true) && pressOnKeyboardDevice(kK, false));
    ASSERT_TRUE(waitFor([&] { return held.hold.wasHeldBack(pressOf(kK)); }, 5000));
    QElapsedTimer sinceHeld;
    sinceHeld.start();
    held.hold.handOn(pressOf(kK));
    ASSERT_TRUE(pressOnKeyboardDevice(kA, true) && pressOnKeyboardDevice(kA, false));
    ASSERT_TRUE(pressOnKeyboardDevice(kB, true) && pressOnKeyboardDevice(kB, false));
    // The paste under way asks for more time, again and again.
    bool released = false;
    while (!released && sinceHeld.elapsed() < 4 * kBoundMs) {
        held.hold.typingWaitsForPaste();
        waitFor([] { return false; }, 200);
        released = !held.keyboard->holdsTyping();
    }
    EXPECT_TRUE(released) << "still held after " << sinceHeld.elapsed() << " ms";
    EXPECT_LT(sinceHeld.elapsed(), kBoundMs + 1500);
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("kab"); }, 5000))
        << qPrintable(entry.text());
    EXPECT_TRUE(anotherProgramTakesKeyboard(1000));
}
