/*
 * Runs X11HotKeyCenter against a live X server: tests register combinations in macOS key codes and
 * Carbon modifiers, then press the X keys these should become. The actions add to counters, and a
 * marker hot key pressed last tells when earlier presses have been dealt with, so that "did not
 * fire" can be checked without guessing a delay. A second X connection plays another program that
 * holds or wants the same keys. Layout and locks are server-wide state, so the fixture sets them
 * before each test and puts them back afterwards.
 */
#include "platform/keyboard/X11HotKeyCenter.h"
#include "KeyboardTestSupport.h"
#include "Tools.h"
#include "platform/keyboard/X11Keyboard.h"
#include "platform/keyboard/X11ModifierMap.h"
#include "platform/keyboard/XkbKeymapIndex.h"
#include "platform/x11/XcbConnection.h"

#include <gtest/gtest.h>

#include <cstdlib>

using Result = HotKeyCenter::Result;

namespace {

// X keycodes of the keys typing F, H and Y in the US layout. They name positions, so a layout
// change leaves the numbers alone: 29 types Z in the German one.
constexpr quint32 AC04 = 41, AC06 = 43, AD06 = 29;

class X11HotKeyCenterTest : public ::testing::Test {
protected:
    // Layout and locks are settled before the keyboard object is made, so the center starts from a
    // known keymap.
    void SetUp() override
    {
        ASSERT_TRUE(setLayout("us"));
        ASSERT_TRUE(setLocks(false, false));
        keyboard = std::make_shared<X11Keyboard>();
        ASSERT_TRUE(keyboard->isValid());
        center = std::make_unique<X11HotKeyCenter>(keyboard);
    }
    void TearDown() override
    {
        // The fixture lets go of the center and the keyboard before it restores the layout, so it
        // does not take them through one more keymap change.
        center.reset();
        keyboard.reset();
        setLocks(false, false);
        setLayout("us");
    }

    // Presses the keys, then a marker hot key after them; everything the
    // first keys fired has arrived once the marker has.
    int firesOf(const QString& keys)
    {
        // Spaces separate chords pressed one after another, and the result is the growth of the
        // counter over all of them. A failure gives -1, which no test expects, so a missing marker
        // cannot pass for "nothing fired". Needs registerMarker() first, or the wait runs its full
        // ten seconds.
        const int before = fired;
        const int markerBefore = markers;
        if (!xdotool(QStringList{"key"} + keys.split(' ')) || !xdotool({"key", "super+F12"}))
            return -1;
        if (!waitFor([&] { return markers > markerBefore; }, 10000))
            return -1;
        return fired - before;
    }
    void registerMarker()
    {
        // Key code 111 is F12, and Carbon Control becomes Super on X, hence the super+F12 that
        // firesOf() presses.
        ASSERT_EQ(center->registerHotKey("Marker", *KeyCombo::make(111, CarbonControlKey),
                                         [&] { ++markers; }),
                  Result::Registered);
    }

    std::shared_ptr<X11Keyboard> keyboard;
    std::unique_ptr<X11HotKeyCenter> center;
    // Tests with several hot keys add 1, 10 or 100 to this one counter, so the sum tells which of
    // them fired.
    int fired = 0;
    int markers = 0;
};

} // namespace

TEST_F(X11HotKeyCenterTest, FiresWhateverTheLocksButNotTheBareKey)
{
    registerMarker();
    ASSERT_EQ(center->registerHotKey("TessarineOpenMenuLocKey",
                                     *KeyCombo::make(4, CarbonControlKey), [&] { ++fired; }),
              Result::Registered);
    struct Locks {
        bool caps;
        bool num;
    };
    // An X key grab matches the exact modifier state, and Caps Lock and Num Lock are part of it. A
    // grab for Super+H alone would stay silent as soon as a lock is on, so the four lock states
    // are tried in turn.
    for (const Locks locks :
         {Locks{false, false}, Locks{false, true}, Locks{true, false}, Locks{true, true}}) {
        SCOPED_TRACE(testing::Message() << "caps " << locks.caps << " num " << locks.num);
        ASSERT_TRUE(setLocks(locks.caps, locks.num));
        EXPECT_EQ(firesOf("super+h"), 1);
        EXPECT_EQ(firesOf("h"), 0);
        // An extra or a different real modifier must not match, unlike a lock.
        EXPECT_EQ(firesOf("super+shift+h"), 0);
        EXPECT_EQ(firesOf("ctrl+h"), 0);
    }
}

TEST_F(X11HotKeyCenterTest, CommandOptionAndShiftBecomeCtrlAltAndShift)
{
    // The Carbon masks add up from Command 0x100, Shift 0x200, Option 0x800 and Control 0x1000. So
    // 0x900 is Command+Option and becomes Ctrl+Alt, 0x300 becomes Ctrl+Shift, and 0x1900 becomes
    // Ctrl+Alt+Super.
    registerMarker();
    ASSERT_EQ(center->registerHotKey("ClipAppend", *KeyCombo::make(8, 0x900), [&] { ++fired; }),
              Result::Registered);
    ASSERT_EQ(
        center->registerHotKey("CMDShiftVHotKey", *KeyCombo::make(9, 0x300), [&] { fired += 10; }),
        Result::Registered);
    ASSERT_EQ(center->registerHotKey("Clipset0ForCopy", *KeyCombo::make(29, 0x1900),
                                     [&] { fired += 100; }),
              Result::Registered);
    EXPECT_EQ(firesOf("ctrl+alt+c"), 1);
    EXPECT_EQ(firesOf("ctrl+shift+v"), 10);
    EXPECT_EQ(firesOf("ctrl+alt+super+0"), 100);
    // Each of these chords lacks a modifier of the combination registered on its key, so a partial
    // match would show up here as a sum other than 0.
    EXPECT_EQ(firesOf("ctrl+c ctrl+v alt+c"), 0);
}

TEST_F(X11HotKeyCenterTest, ADuplicateIdentifierIsRefusedAndTheFirstStays)
{
    registerMarker();
    ASSERT_EQ(center->registerHotKey("ClipBrowser", *KeyCombo::make(11, CarbonControlKey),
                                     [&] { ++fired; }),
              Result::Registered);
    // The key differs from the first registration, so only the identifier can be the reason for
    // the refusal. The press of super+f below shows that the refused request did not replace the
    // first one or add a second.
    EXPECT_EQ(center->registerHotKey("ClipBrowser", *KeyCombo::make(3, CarbonControlKey),
                                     [&] { fired += 10; }),
              Result::DuplicateIdentifier);
    EXPECT_EQ(center->registerHotKey("Other", *KeyCombo::make(11, CarbonControlKey), [] {}),
              Result::TakenByAnotherHotKey);
    // A double tap of a modifier names no ordinary key that could be grabbed.
    EXPECT_EQ(center->registerHotKey("Tap", *KeyCombo::doubleTap(EventModifierShift), [] {}),
              Result::InvalidCombination);
    EXPECT_EQ(*center->keyCombo("ClipBrowser"), *KeyCombo::make(11, CarbonControlKey));
    EXPECT_EQ(firesOf("super+b"), 1);
    EXPECT_EQ(firesOf("super+f"), 0);
    // Marker was registered first yet comes last: the list is expected in alphabetical order, not
    // in order of registration.
    EXPECT_EQ(center->identifiers(), (QStringList{"ClipBrowser", "Marker"}));
}

TEST_F(X11HotKeyCenterTest, AGrabOfAnotherProgramIsReportedNotFatal)
{
    registerMarker();
    // Another X client holds Super+F.
    XcbConnection other;
    ASSERT_TRUE(other.isValid());
    // The checked request waits for the server's verdict, so the foreign grab is in place before
    // the center tries for the same key.
    xcb_generic_error_t* error = xcb_request_check(
        other.get(), xcb_grab_key_checked(other.get(), 1, other.root(), XCB_MOD_MASK_4, AC04,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    ASSERT_EQ(error, nullptr);
    const KeyCombo controlF = *KeyCombo::make(3, CarbonControlKey);
    EXPECT_EQ(center->registerHotKey("TessarineOpenArchMenuLocKey", controlF, [&] { ++fired; }),
              Result::TakenByAnotherProgram);
    EXPECT_FALSE(center->isRegistered("TessarineOpenArchMenuLocKey"));
    // Nothing of ours is left behind: once the other program lets go, the
    // same combination can be had.
    xcb_ungrab_key(other.get(), AC04, other.root(), XCB_MOD_MASK_4);
    other.flush();
    // Requests of two clients have no fixed order between them. Waiting for any reply on this
    // connection proves that the server has handled the ungrab sent before it; without that the
    // center's next attempt could still find the key taken.
    xcb_get_input_focus_reply_t* sync =
        xcb_get_input_focus_reply(other.get(), xcb_get_input_focus(other.get()), nullptr);
    std::free(sync);
    EXPECT_EQ(center->registerHotKey("TessarineOpenArchMenuLocKey", controlF, [&] { ++fired; }),
              Result::Registered);
    EXPECT_EQ(firesOf("super+f"), 1);
}

// A window manager that opens its menu with the Super key grabs that key on
// its own (IceWM): every key pressed with Super then goes to it, and our
// Super hot keys, although registered, never fire. The center tells which
// modifiers are taken so, and its own look leaves no grab behind.
TEST_F(X11HotKeyCenterTest, TellsWhichModifierKeysAnotherProgramTakesAlone)
{
    // Nobody holds a modifier key yet. This call also serves as the first look, whose own grabs
    // must be gone by the time the other client asks.
    EXPECT_EQ(center->modifiersTakenByAnotherProgram(), 0u);
    const std::optional<quint32> super = keyboard->modifierMap().keyOf(XCB_MOD_MASK_4);
    ASSERT_TRUE(super);
    XcbConnection other;
    ASSERT_TRUE(other.isValid());
    // Grabs the Super key itself with any modifier state. The server refuses this if another
    // client has a grab on that key with any modifiers, so being granted proves that the center
    // left none.
    const auto grabSuper = [&] {
        xcb_generic_error_t* error = xcb_request_check(
            other.get(),
            xcb_grab_key_checked(other.get(), 1, other.root(), XCB_MOD_MASK_ANY,
                                 xcb_keycode_t(*super), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool granted = error == nullptr;
        std::free(error);
        return granted;
    };
    // The first look took the key for a moment and gave it back: the other
    // program can have it.
    ASSERT_TRUE(grabSuper());
    // The answer is in Carbon terms: the Super key is reported as Control, the modifier that hot
    // keys use for it.
    EXPECT_EQ(center->modifiersTakenByAnotherProgram(), quint32(CarbonControlKey));
    // Asked again, the same answer: nothing of ours stayed in between.
    EXPECT_EQ(center->modifiersTakenByAnotherProgram(), quint32(CarbonControlKey));
    xcb_ungrab_key(other.get(), xcb_keycode_t(*super), other.root(), XCB_MOD_MASK_ANY);
    other.flush();
    // A round trip, so that the ungrab has taken effect before the center looks again.
    xcb_get_input_focus_reply_t* sync =
        xcb_get_input_focus_reply(other.get(), xcb_get_input_focus(other.get()), nullptr);
    std::free(sync);
    // The answer has to follow the server: an earlier finding must not stick once the key is free.
    EXPECT_EQ(center->modifiersTakenByAnotherProgram(), 0u);
    EXPECT_TRUE(grabSuper());
    xcb_ungrab_key(other.get(), xcb_keycode_t(*super), other.root(), XCB_MOD_MASK_ANY);
    other.flush();
}

TEST_F(X11HotKeyCenterTest, ABatchIsAnsweredAsRegistrationsOneByOne)
{
    registerMarker();
    XcbConnection other;
    ASSERT_TRUE(other.isValid());
    ASSERT_EQ(xcb_request_check(other.get(), xcb_grab_key_checked(
                                                 other.get(), 1, other.root(), XCB_MOD_MASK_4, AC04,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
              nullptr);
    int b = 0, g = 0, f = 0;
    const KeyCombo superB = *KeyCombo::make(11, CarbonControlKey);
    const KeyCombo superF = *KeyCombo::make(3, CarbonControlKey);
    // Results come back in the order of the requests, and each is judged with the earlier ones in
    // place. The second "B" fails on its name although its key differs, and "SameAsB" fails on its
    // keys. The last one repeats a combination that was refused before it, so it meets the other
    // program's grab and not a hot key of ours.
    const QList<HotKeyCenter::Request> requests{
        {"B", superB, [&] { ++b; }},
        {"HeldElsewhere", superF, [&] { ++f; }},
        {"B", *KeyCombo::make(7, CarbonControlKey), [] {}},
        {"SameAsB", superB, [] {}},
        {"Tap", *KeyCombo::doubleTap(EventModifierShift), [] {}},
        {"G", *KeyCombo::make(5, CarbonControlKey), [&] { ++g; }},
        {"HeldElsewhereAgain", superF, [] {}},
    };
    EXPECT_EQ(center->registerHotKeys(requests),
              (QList<Result>{Result::Registered, Result::TakenByAnotherProgram,
                             Result::DuplicateIdentifier, Result::TakenByAnotherHotKey,
                             Result::InvalidCombination, Result::Registered,
                             Result::TakenByAnotherProgram}));
    EXPECT_EQ(center->identifiers(), (QStringList{"B", "G", "Marker"}));
    // These actions count in b, g and f instead of the shared counter, so 0 here only says that
    // the marker arrived and the three counters can be read.
    EXPECT_EQ(firesOf("super+b super+g super+x"), 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(g, 1);
    // Nothing of the refused ones stays behind.
    xcb_ungrab_key(other.get(), AC04, other.root(), XCB_MOD_MASK_4);
    // Waiting for the reply also sends the pending ungrab and makes sure that it was handled
    // first.
    std::free(xcb_get_input_focus_reply(other.get(), xcb_get_input_focus(other.get()), nullptr));
    EXPECT_EQ(center->registerHotKey("HeldElsewhere", superF, [&] { ++f; }), Result::Registered);
    EXPECT_EQ(firesOf("super+f"), 0);
    EXPECT_EQ(f, 1);
}

TEST_F(X11HotKeyCenterTest, AnActionMayUnregisterItsOwnHotKey)
{
    registerMarker();
    const KeyCombo controlH = *KeyCombo::make(4, CarbonControlKey);
    ASSERT_EQ(center->registerHotKey("TessarineOpenMenuLocKey", controlH,
                                     [&] {
                                         // Counting comes first because unregistering may destroy
                                         // this very action, captures included; nothing in it is
                                         // used after that call.
                                         ++fired;
                                         center->unregisterHotKey("TessarineOpenMenuLocKey");
                                     }),
              Result::Registered);
    EXPECT_EQ(firesOf("super+h"), 1);
    EXPECT_FALSE(center->isRegistered("TessarineOpenMenuLocKey"));
    // The marker still fires, so 0 means that the hot key is gone, not that the presses were lost.
    EXPECT_EQ(firesOf("super+h"), 0);
    center->unregisterHotKey("TessarineOpenMenuLocKey"); // not registered: nothing
    // The identifier and its keys are free again after the removal, so the same registration
    // succeeds.
    ASSERT_EQ(center->registerHotKey("TessarineOpenMenuLocKey", controlH, [&] { ++fired; }),
              Result::Registered);
    EXPECT_EQ(firesOf("super+h"), 1);
}

TEST_F(X11HotKeyCenterTest, FollowsTheLayoutWhenTheKeymapChanges)
{
    registerMarker();
    ASSERT_EQ(
        center->registerHotKey("Undo", *KeyCombo::make(6, CarbonControlKey), [&] { ++fired; }),
        Result::Registered);
    ASSERT_EQ(center->registerHotKey("TessarineOpenMenuLocKey",
                                     *KeyCombo::make(4, CarbonControlKey), [&] { fired += 10; }),
              Result::Registered);
    EXPECT_EQ(firesOf("super+z"), 1);

    // German: Z sits where the US layout has Y.
    ASSERT_TRUE(setLayout("de"));
    // The new keymap reaches the keyboard object some time after setxkbmap returns. Key code 6 is
    // Z, so finding it on AD06 shows that the German layout has arrived.
    ASSERT_TRUE(waitFor(
        [&] { return keyboard->keymap()->keycodesForMacKey(6, 0) == QVector<quint32>{AD06}; }));
    EXPECT_EQ(firesOf("super+z"), 1);
    // German Y sits on the key that typed Z before; a grab left over from the US layout would fire
    // here.
    EXPECT_EQ(firesOf("super+y"), 0);

    // Russian has no H: the hot key stays on the key where US keyboards have it.
    ASSERT_TRUE(setLayout("ru"));
    // H is on AC06 in the German layout too, so the position alone would not tell that the Russian
    // one has arrived. The letter on that key does.
    ASSERT_TRUE(waitFor([&] {
        return keyboard->keymap()->keycodesForMacKey(4, 0) == QVector<quint32>{AC06} &&
               keyboard->keymap()->layoutCount() == 1 &&
               keyboard->keymap()->text(AC06, 0, 0) == QString::fromUtf8("р");
    }));
    // Cyrillic_er is the letter on AC06, and 10 is what the H hot key adds, so the Undo one did
    // not fire.
    EXPECT_EQ(firesOf("super+Cyrillic_er"), 10);
}

TEST_F(X11HotKeyCenterTest, AHeldHotKeyFiresOnce)
{
    // The server tells a new press from auto-repeat (XInput 2 raw keys).
    EXPECT_TRUE(keyboard->tellsRepeats());
    registerMarker();
    ASSERT_EQ(center->registerHotKey("TessarineOpenMenuLocKey",
                                     *KeyCombo::make(4, CarbonControlKey), [&] { ++fired; }),
              Result::Registered);
    // keydown leaves both keys pressed, so the server's auto-repeat goes on until the keyup below.
    ASSERT_TRUE(xdotool({"keydown", "super+h"}));
    ASSERT_TRUE(waitFor([&] { return fired == 1; }));
    // Held well past the auto-repeat delay: the repeats do not fire.
    EXPECT_FALSE(waitFor([&] { return fired > 1; }, 1500));
    ASSERT_TRUE(xdotool({"keyup", "h"}));
    // After the release a new press counts as one again, even though Super has been down since the
    // first.
    EXPECT_EQ(firesOf("super+h"), 1);
    ASSERT_TRUE(xdotool({"keyup", "super"}));
    EXPECT_EQ(fired, 2);
}

TEST_F(X11HotKeyCenterTest, TellsTheCombinationOfAKeyPress)
{
    // Each case gives an X keycode with its state bits, then the macOS key code and Carbon
    // modifiers expected. In the second, Ctrl 0x4, Alt 0x8 and Super 0x40 turn into 0x100 + 0x800
    // + 0x1000 = 0x1900. In the third, the lock bits 0x2 and 0x10 must drop out, leaving 0x300.
    struct Case {
        const char* layout;
        quint32 keycode;
        quint32 state;
        int keyCode;
        quint32 carbon;
    };
    const Case cases[] = {
        {"us", AC06, 0x40, 4, CarbonControlKey},      // Super+H
        {"us", 10, 0x4 | 0x8 | 0x40, 18, 0x1900},     // Ctrl+Alt+Super+1
        {"us", 55, 0x4 | 0x1 | 0x2 | 0x10, 9, 0x300}, // Ctrl+Shift+V, locks on
        {"de", AD06, 0x40, 6, CarbonControlKey},      // the key typing z
        {"us", 96, 0, 111, 0},                        // F12 alone
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(setLayout(c.layout));
        // AD06 gives key code 6 (Z) in the German layout and 16 (Y) in the US one, so this waits
        // for the layout of the case and not the one before it.
        ASSERT_TRUE(waitFor([&] {
            keyboard->refresh();
            return keyboard->keymap()->macKeyCodeOf(AD06, 0) ==
                   (QString(c.layout) == "de" ? 6 : 16);
        }));
        // Nothing is registered in this test: the translation depends on the keymap, not on
        // existing hot keys.
        const std::optional<KeyCombo> combo = center->keyComboForKeyPress(c.keycode, c.state);
        ASSERT_TRUE(combo) << c.layout << " " << c.keycode;
        EXPECT_EQ(combo->keyCode(), c.keyCode) << c.keycode;
        EXPECT_EQ(combo->modifiers(), c.carbon) << c.keycode;
    }
    // A modifier pressed by itself is not a combination yet, so there is no value.
    EXPECT_FALSE(center->keyComboForKeyPress(50, 0x1)); // Shift_L itself
}

TEST_F(X11HotKeyCenterTest, FollowsTheLetterIntoAnotherLayoutGroup)
{
    registerMarker();
    // Both layouts are loaded at once as groups 0 and 1. Switching between them changes which key
    // types Z without loading a new keymap.
    ASSERT_TRUE(setLayout("us,de", "", "grp:caps_toggle"));
    ASSERT_TRUE(waitFor([&] { return keyboard->keymap()->layoutCount() == 2; }));
    ASSERT_EQ(
        center->registerHotKey("Undo", *KeyCombo::make(6, CarbonControlKey), [&] { ++fired; }),
        Result::Registered);
    // Keys pressed by position from another client: Super, then the key the
    // US group types z with, or the one the German group does.
    X11Keyboard typist;
    const auto press = [&](quint32 keycode) {
        const int before = fired;
        const int markerBefore = markers;
        // Keycode 133 is Super; it goes down first and up last, so the key in between is pressed
        // with it held.
        for (const auto& [key, down] :
             {std::pair{133u, true}, {keycode, true}, {keycode, false}, {133u, false}})
            typist.sendKey(key, down);
        // The keys must reach the server before xdotool presses the marker from its own
        // connection, or the marker could overtake them.
        typist.flush();
        if (!xdotool({"key", "super+F12"}) ||
            !waitFor([&] { return markers > markerBefore; }, 10000))
            return -1;
        return fired - before;
    };
    constexpr quint32 AB01 = 52;
    // In the US group Z is on AB01, while AD06 types Y and must stay silent.
    EXPECT_EQ(press(AB01), 1);
    EXPECT_EQ(press(AD06), 0);
    // Caps Lock switches the group in this layout.
    typist.sendKey(66, true);
    typist.sendKey(66, false);
    typist.flush();
    // The switch is awaited in three places: as the typing client sees it, as the center's
    // keyboard object has been told of it, and in the hot key still being registered. Pressing
    // earlier could meet the grabs of the old group.
    ASSERT_TRUE(waitFor([&] { return typist.currentGroup() == 1; }));
    ASSERT_TRUE(waitFor([&] { return keyboard->reportedGroup() == 1; }));
    ASSERT_TRUE(waitFor([&] { return center->isRegistered("Undo"); }));
    // The same two keys with their roles swapped: the grab moved with the letter and the old one
    // was dropped.
    EXPECT_EQ(press(AD06), 1);
    EXPECT_EQ(press(AB01), 0);
}

TEST_F(X11HotKeyCenterTest, SuspendedHotKeysFreeTheirKeysUntilResumed)
{
    registerMarker();
    ASSERT_EQ(center->registerHotKey("TessarineOpenMenuLocKey",
                                     *KeyCombo::make(4, CarbonControlKey), [&] { ++fired; }),
              Result::Registered);
    center->setGrabsSuspended(true);
    EXPECT_TRUE(center->grabsSuspended());

    // Another client can take Super+H now: our grab is gone.
    XcbConnection other;
    ASSERT_TRUE(other.isValid());
    // Tries to take Super and the given key for the other client. A granted grab stays until it is
    // ungrabbed, so AC06 is given back right away while AC04 is kept on purpose for the next
    // check.
    const auto grabbed = [&](quint32 keycode) {
        xcb_generic_error_t* error = xcb_request_check(
            other.get(), xcb_grab_key_checked(other.get(), 1, other.root(), XCB_MOD_MASK_4, keycode,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    };
    ASSERT_TRUE(grabbed(AC06));
    xcb_ungrab_key(other.get(), AC06, other.root(), XCB_MOD_MASK_4);
    // A registration made meanwhile is still checked against other programs.
    ASSERT_TRUE(grabbed(AC04));
    EXPECT_EQ(center->registerHotKey("TessarineOpenArchMenuLocKey",
                                     *KeyCombo::make(3, CarbonControlKey), [] {}),
              Result::TakenByAnotherProgram);
    // (Super+E is the window manager's.)
    ASSERT_EQ(center->registerHotKey("TessarineEmojiHotKey", *KeyCombo::make(38, CarbonControlKey),
                                     [&] { fired += 10; }),
              Result::Registered);
    other.flush();

    // Resuming has to grab both for the hot key from before the suspension and for the one
    // registered during it; 1 and 10 tell them apart.
    center->setGrabsSuspended(false);
    EXPECT_EQ(firesOf("super+h"), 1);
    EXPECT_EQ(firesOf("super+j"), 10);
    // The refusal of the other client's request shows that Super+H is held by the center again.
    EXPECT_FALSE(grabbed(AC06));
}
