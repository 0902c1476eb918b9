#include "platform/keyboard/XTestKeySender.h"
#include "ClipboardOwner.h"
#include "GtkEntry.h"
#include "KeyboardTestSupport.h"
#include "Tools.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/clipboard/X11Clipboard.h"
#include "platform/keyboard/SyntheticKeyJournal.h"
#include "platform/keyboard/X11HotKeyCenter.h"
#include "platform/keyboard/X11Keyboard.h"
#include "platform/keyboard/XkbKeymapIndex.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

class XTestKeySenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(setLayout("us"));
        keyboard = std::make_shared<X11Keyboard>();
        ASSERT_TRUE(keyboard->isValid());
        sender = std::make_unique<XTestKeySender>(keyboard);
    }
    void TearDown() override
    {
        sender.reset();
        keyboard.reset();
        setLayout("us");
    }

    // Waits until the entry's text is the expected one.
    static bool entryShows(GtkEntry& entry, const QString& expected)
    {
        return waitFor([&] { return entry.text() == expected; }, 15000);
    }

    std::shared_ptr<X11Keyboard> keyboard;
    std::unique_ptr<XTestKeySender> sender;
};

} // namespace

TEST_F(XTestKeySenderTest, PasteArrivesUnderEveryLayout)
{
    struct Layout {
        const char* layout;
        const char* variant;
    };
    const Layout layouts[] = {{"us", ""}, {"de", ""}, {"us", "dvorak"}, {"ru,us", ""}, {"ru", ""}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(testing::Message() << layout.layout << " " << layout.variant);
        ASSERT_TRUE(setLayout(layout.layout, layout.variant));
        const QString text =
            QStringLiteral("pasted under %1 %2").arg(layout.layout, layout.variant);
        ClipboardOwner owner(text);
        ASSERT_TRUE(owner.owned());
        GtkEntry entry;
        ASSERT_TRUE(entry.waitUntilReady());
        ASSERT_TRUE(sender->sendPaste());
        EXPECT_TRUE(entryShows(entry, text)) << qPrintable(entry.text());
        EXPECT_EQ(entry.keys().filter(QStringLiteral("ctrl")).size(), 1)
            << qPrintable(entry.keys().join(", "));
    }
}

TEST_F(XTestKeySenderTest, ASpareKeyIsBoundOnlyForAMoment)
{
    ASSERT_TRUE(setLayout("ru"));
    keyboard->refresh();
    ASSERT_TRUE(waitFor([&] {
        return keyboard->keymap()->layoutCount() == 1 && !keyboard->keymap()->keycodeToType('v', 0);
    }));
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    ASSERT_TRUE(sender->sendPaste());
    ASSERT_EQ(keyboard->temporaryKeys().size(), 1);
    const quint32 spare = keyboard->temporaryKeys().first();
    // The binding is the server's: another client reads it from the keymap.
    EXPECT_TRUE(waitFor([&] {
        keyboard->refresh();
        return keyboard->keymap()->keysym(spare, 0, 0) == 'v';
    }));
    // A second chord soon after uses the same key.
    ASSERT_TRUE(sender->sendCopy());
    EXPECT_EQ(keyboard->temporaryKeys().size(), 2);
    // A few seconds later the keymap is as it was.
    EXPECT_TRUE(waitFor(
        [&] {
            keyboard->refresh();
            return keyboard->temporaryKeys().isEmpty() &&
                   keyboard->keymap()->keysym(spare, 0, 0) == 0 &&
                   !keyboard->keymap()->keycodeToType('v', 0);
        },
        15000));
}

TEST_F(XTestKeySenderTest, TerminalsGetCtrlShiftChords)
{
    GtkEntry terminal(QStringLiteral("gnome-terminal"));
    ASSERT_TRUE(terminal.waitUntilReady());
    ASSERT_TRUE(waitFor([&] {
        return keyboard->activeWindowClass().value(0) == QStringLiteral("gnome-terminal");
    }));
    ASSERT_TRUE(sender->sendPaste());
    ASSERT_TRUE(sender->sendCopy());
    EXPECT_TRUE(waitFor([&] { return terminal.keys().size() >= 2; }));
    EXPECT_EQ(terminal.keys().filter(QStringLiteral(" ctrl")),
              (QStringList{"v ctrl+shift", "c ctrl+shift"}));

    GtkEntry editor(QStringLiteral("gedit"));
    ASSERT_TRUE(editor.waitUntilReady());
    ASSERT_TRUE(
        waitFor([&] { return keyboard->activeWindowClass().value(0) == QStringLiteral("gedit"); }));
    ASSERT_TRUE(sender->sendCopy());
    EXPECT_TRUE(waitFor([&] { return editor.keys().filter(QStringLiteral("c ")).size() == 1; }));
    EXPECT_EQ(editor.keys().filter(QStringLiteral(" ctrl")), (QStringList{"c ctrl"}));
}

// rxvt-unicode pastes the clipboard with Ctrl+Meta+V. xterm pastes with
// Shift+Insert the clipboard while its resource selectToClipboard is on, else
// the primary selection, and which it is can't be known here: with the clip
// lent to the primary selection too, Shift+Insert pastes it either way.
// Without that, no key goes (a Ctrl+V would leave the shell waiting to insert
// the next key literally); copying needs no key there.
TEST_F(XTestKeySenderTest, RxvtUnicodeAndXtermGetTheKeysTheyPasteTheClipboardWith)
{
    GtkEntry rxvt(QStringLiteral("urxvt"));
    ASSERT_TRUE(rxvt.waitUntilReady());
    ASSERT_TRUE(
        waitFor([&] { return keyboard->activeWindowClass().value(0) == QStringLiteral("urxvt"); }));
    ASSERT_TRUE(sender->sendPaste());
    ASSERT_TRUE(sender->sendCopy());
    EXPECT_TRUE(waitFor([&] { return rxvt.keys().size() >= 2; }));
    EXPECT_EQ(rxvt.keys(), (QStringList{"v ctrl+alt", "c ctrl+alt"}));

    X11Clipboard clipboard;
    for (const bool selectToClipboard : {false, true}) {
        SCOPED_TRACE(selectToClipboard ? "selectToClipboard on" : "selectToClipboard off");
        const std::unique_ptr<GtkEntry> xterm = GtkEntry::likeXTerm(selectToClipboard);
        ASSERT_TRUE(xterm->waitUntilReady());
        ASSERT_TRUE(waitFor(
            [&] { return keyboard->activeWindowClass().value(0) == QStringLiteral("xterm"); }));
        ClipboardContent clip;
        clip.setData(ClipboardTypeIds::String, "into xterm");
        clipboard.writeContent(clip);
        sender->setPrimarySelectionLender({});
        EXPECT_FALSE(sender->sendPaste());
        // What xterm selects is on its selection already.
        EXPECT_TRUE(sender->sendCopy());
        sender->setPrimarySelectionLender([&] { return clipboard.lendToPrimarySelection(2000); });
        ASSERT_TRUE(sender->sendPaste());
        EXPECT_TRUE(entryShows(*xterm, QStringLiteral("into xterm")));
        EXPECT_EQ(xterm->keys(), QStringList{"Insert shift"});
    }
}

TEST_F(XTestKeySenderTest, KeysTheUserHoldsAreLiftedAndPressedAgain)
{
    ClipboardOwner owner(QStringLiteral("plain"));
    ASSERT_TRUE(owner.owned());
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    ASSERT_TRUE(xdotool({"keydown", "shift"}));
    ASSERT_TRUE(waitFor([] { return modifierState() & 0x1; }));
    ASSERT_TRUE(sender->sendPaste());
    EXPECT_TRUE(entryShows(entry, QStringLiteral("plain")));
    EXPECT_EQ(entry.keys().filter(QStringLiteral("v ")), QStringList{"v ctrl"});
    // Shift is down again, as the user still holds it.
    EXPECT_TRUE(modifierState() & 0x1);
    ASSERT_TRUE(xdotool({"keyup", "shift"}));
    EXPECT_TRUE(waitFor([] { return !(modifierState() & 0x1); }));
}

TEST_F(XTestKeySenderTest, AKeyTheUserLetsGoIsNotLeftDown)
{
    constexpr unsigned ShiftL = 50;
    ClipboardOwner owner(QStringLiteral("held"));
    ASSERT_TRUE(owner.owned());
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    // The user holds Shift on the keyboard itself while the paste goes out.
    ASSERT_TRUE(pressOnKeyboardDevice(ShiftL, true));
    ASSERT_TRUE(waitFor([] { return modifierState() & 0x1; }));
    ASSERT_TRUE(sender->sendPaste());
    EXPECT_TRUE(entryShows(entry, QStringLiteral("held")));
    EXPECT_EQ(entry.keys().filter(QStringLiteral("v ")), QStringList{"v ctrl"});
    EXPECT_TRUE(modifierState() & 0x1);
    ASSERT_TRUE(pressOnKeyboardDevice(ShiftL, false));
    EXPECT_TRUE(waitFor([] { return !(modifierState() & 0x1); }));
    // A later Shift+Space still carries its Shift.
    ASSERT_TRUE(sender->sendShiftSpace());
    EXPECT_TRUE(entryShows(entry, QStringLiteral("held ")));
    EXPECT_EQ(entry.keys().filter(QStringLiteral("space")), QStringList{"space shift"});
    EXPECT_TRUE(waitFor([] { return !(modifierState() & 0x1); }));
}

TEST_F(XTestKeySenderTest, BackspacesAndShiftSpace)
{
    GtkEntry entry(QStringLiteral("tessarine-entry"), QStringLiteral("say ;tsr"));
    ASSERT_TRUE(entry.waitUntilReady());
    ASSERT_TRUE(sender->sendBackspaces(4));
    EXPECT_TRUE(entryShows(entry, QStringLiteral("say ")));
    ASSERT_TRUE(sender->sendShiftSpace());
    EXPECT_TRUE(entryShows(entry, QStringLiteral("say  ")));
    EXPECT_FALSE(sender->sendBackspaces(0));
    EXPECT_EQ(entry.keys().filter(QStringLiteral("space")), QStringList{"space shift"});
}

TEST_F(XTestKeySenderTest, OurOwnHotKeyOnTheChordStepsAside)
{
    X11HotKeyCenter center(keyboard);
    int fired = 0;
    ASSERT_EQ(center.registerHotKey("CMDShiftVHotKey", *KeyCombo::make(9, 0x300), [&] { ++fired; }),
              HotKeyCenter::Result::Registered);
    ASSERT_EQ(center.registerHotKey("TessarinePasteHotKey", *KeyCombo::make(9, 0x100),
                                    [&] { fired += 10; }),
              HotKeyCenter::Result::Registered);
    GtkEntry terminal(QStringLiteral("gnome-terminal"));
    ASSERT_TRUE(terminal.waitUntilReady());
    ASSERT_TRUE(waitFor([&] {
        return keyboard->activeWindowClass().value(0) == QStringLiteral("gnome-terminal");
    }));
    ASSERT_TRUE(sender->sendPaste());
    EXPECT_TRUE(waitFor([&] { return terminal.keys().contains(QStringLiteral("v ctrl+shift")); }));
    // The grab is back: the user's own Ctrl+Shift+V fires the hot key.
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+v"}));
    EXPECT_TRUE(waitFor([&] { return fired == 1; }));
    ASSERT_TRUE(xdotool({"key", "ctrl+v"}));
    EXPECT_TRUE(waitFor([&] { return fired == 11; }));
    EXPECT_EQ(terminal.keys().filter(QStringLiteral("v ")), QStringList{"v ctrl+shift"});
}

TEST_F(XTestKeySenderTest, CountsItsOwnEvents)
{
    const quint64 before = keyboard->journal()->sentCount();
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    ASSERT_TRUE(sender->sendBackspaces(3));
    // Three presses and three releases.
    EXPECT_EQ(keyboard->journal()->sentCount() - before, 6u);
}

// The user's finger is still on the chord's own key (the V of a Ctrl+Alt+V
// that asks for a paste): the server drops a press of a key that is down, so
// the key goes up first, and is not typed again afterwards.
TEST_F(XTestKeySenderTest, AChordWhoseKeyTheUserStillHoldsArrives)
{
    constexpr unsigned ControlL = 37, AltL = 64, V = 55;
    ClipboardOwner owner(QStringLiteral("under the finger"));
    ASSERT_TRUE(owner.owned());
    GtkEntry entry;
    ASSERT_TRUE(entry.waitUntilReady());
    for (unsigned key : {ControlL, AltL, V})
        ASSERT_TRUE(pressOnKeyboardDevice(key, true));
    ASSERT_TRUE(waitFor([&] { return keyboard->pressedKeys().contains(V); }));
    ASSERT_TRUE(sender->sendPaste());
    EXPECT_TRUE(entryShows(entry, QStringLiteral("under the finger"))) << qPrintable(entry.text());
    for (unsigned key : {V, AltL, ControlL})
        ASSERT_TRUE(pressOnKeyboardDevice(key, false));
    EXPECT_TRUE(waitFor([&] { return keyboard->pressedKeys().isEmpty(); }));
    // The user's own press, then the paste.
    EXPECT_EQ(entry.keys().filter(QStringLiteral("v ")), (QStringList{"v ctrl+alt", "v ctrl"}));
    // Nothing was typed besides the paste.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(entry.text(), QStringLiteral("under the finger"));
}

TEST_F(XTestKeySenderTest, WorkAfterKeysReleasedWaitsForTheUsersKeys)
{
    constexpr unsigned ControlL = 37, AltL = 64, C = 54;
    QObject context;
    int ran = 0;
    // Nothing held: at once.
    sender->afterKeysReleased(1000, &context, [&] { ++ran; });
    EXPECT_EQ(ran, 1);

    for (unsigned key : {ControlL, AltL, C})
        ASSERT_TRUE(pressOnKeyboardDevice(key, true));
    ASSERT_TRUE(waitFor([&] { return keyboard->pressedKeys().contains(C); }));
    sender->afterKeysReleased(5000, &context, [&] { ++ran; });
    waitFor([] { return false; }, 300);
    EXPECT_EQ(ran, 1);
    ASSERT_TRUE(pressOnKeyboardDevice(C, false));
    ASSERT_TRUE(pressOnKeyboardDevice(AltL, false));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(ran, 1) << "Ctrl is still down";
    ASSERT_TRUE(pressOnKeyboardDevice(ControlL, false));
    EXPECT_TRUE(waitFor([&] { return ran == 2; }, 2000));

    // Held past the bound: the work runs all the same.
    ASSERT_TRUE(pressOnKeyboardDevice(ControlL, true));
    ASSERT_TRUE(waitFor([&] { return !keyboard->pressedKeys().isEmpty(); }));
    QElapsedTimer waited;
    waited.start();
    sender->afterKeysReleased(400, &context, [&] { ++ran; });
    EXPECT_TRUE(waitFor([&] { return ran == 3; }, 3000));
    EXPECT_GE(waited.elapsed(), 350);
    ASSERT_TRUE(pressOnKeyboardDevice(ControlL, false));
}
