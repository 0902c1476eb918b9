// The program's keys as a typist meets them, through the real program: the
// Ctrl+Alt hot keys pressed on the keyboard device itself (the user's hand,
// not XTEST, whose presses the server treats apart), typed triggers in a real
// GTK entry and a two-field form, and numbered pastes from a clip set.

#include "BusyMachine.h"
#include "ClipManagerDriving.h"
#include "ClipboardOwner.h"
#include "ClipboardTestSupport.h"
#include "KeyboardDevice.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "ScreenReader.h"
#include "TessarineProcess.h"
#include "Tools.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/keyboard/KeyCombo.h"
#include "store/controller/ClipStore.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>

namespace {

// Key codes of the test server's US keyboard.
constexpr unsigned kControlL = 37, kAltL = 64, kSpace = 65;
constexpr unsigned kB = 56, kC = 54, kK = 45, kR = 27, kV = 55;

// Processes that spin beside the test session on its one processor, for a
// busy machine: the entry under Orca asks for a pasted clip seconds late.
constexpr int kBusySpinners = 20;

void pause(int ms)
{
    waitFor([] { return false; }, ms);
}

// Keys a test has down on the keyboard device: a test that stops half-way
// lets them go, or the server would repeat them into the next test.
std::set<unsigned>& keysDown()
{
    static std::set<unsigned> keys;
    return keys;
}

bool pressKey(unsigned key, bool press)
{
    const bool sent = pressOnKeyboardDevice(key, press);
    if (sent && press)
        keysDown().insert(key);
    else if (sent)
        keysDown().erase(key);
    return sent;
}

// A chord as a hand plays it: each key down in turn, held a moment, then
// the last key up first.
void playChord(std::initializer_list<unsigned> keys)
{
    for (unsigned key : keys) {
        ASSERT_TRUE(pressKey(key, true));
        pause(60);
    }
    pause(150);
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) {
        ASSERT_TRUE(pressKey(*it, false));
        pause(40);
    }
}

// Keys typed one after another, `gapMs` from one press to the next.
void typeOnKeyboard(std::initializer_list<unsigned> keys, int gapMs)
{
    for (unsigned key : keys) {
        ASSERT_TRUE(pressKey(key, true));
        pause(gapMs / 2);
        ASSERT_TRUE(pressKey(key, false));
        pause(gapMs - gapMs / 2);
    }
}

// Typed into an editor: the hot key of a menu typed into, if any, then keys
// at a steady pace, so many times; what the editor should hold after each.
struct TypingRound {
    const char* what;
    const char* opening;
    QStringList keys;
    QString expected;
    int times;
};

// The trigger "kr" typed at a steady pace, ended by Space, with keys after it.
TypingRound typedTrigger(int times)
{
    return {"a trigger",
            nullptr,
            {"a", "space", "k", "r", "space", "b", "c"},
            "a Kind regards bc",
            times};
}

class TypingAcceptanceTest : public ProgramTest {
protected:
    void TearDown() override
    {
        for (unsigned key : std::set<unsigned>(keysDown()))
            pressKey(key, false);
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
        ProgramTest::TearDown();
    }

    // Starts the program and a text entry that has the keyboard.
    static void startWithEntry(TessarineProcess& app, GtkEntry& entry)
    {
        launch(app);
        ASSERT_TRUE(entry.waitUntilReady());
        // Typing begins in the window the user switched to.
        ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(entry.processId()); }, 10000));
    }

    // Under a screen reader (Orca), which hears the program and a GTK entry
    // that has the keyboard: the trigger "kr" ended by Space, and Super+H
    // opens History.
    static void startUnderScreenReader(ScreenReader& reader, TessarineProcess& app,
                                       std::unique_ptr<GtkEntry>& entry)
    {
        prepareTrigger({{QString(DefaultsKey::TrigrSpaceKey), true},
                        {QString(HotKeyID::TessarineOpenMenuLocKey),
                         KeyCombo::make(4, CarbonControlKey)->archived()}});
        if (HasFatalFailure())
            return;
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        QString error;
        ASSERT_TRUE(reader.start(&error)) << error.toStdString();
        entry = GtkEntry::heardByScreenReader();
        startWithEntry(app, *entry);
    }

    // Types each round its times into the emptied entry, and expects what
    // it should hold each time, once it holds as many characters (or the
    // wait is over).
    static void expectRounds(GtkEntry& entry, std::initializer_list<TypingRound> rounds, int waitMs)
    {
        for (const TypingRound& round : rounds) {
            SCOPED_TRACE(round.what);
            QStringList texts;
            for (int i = 0; i < round.times; ++i) {
                ASSERT_TRUE(entry.clear());
                if (round.opening) {
                    ASSERT_TRUE(
                        xdotool({QStringLiteral("key"), QString::fromLatin1(round.opening)}));
                    pause(1500);
                }
                ASSERT_TRUE(xdotool(QStringList{"key", "--delay", "120"} + round.keys));
                waitFor([&] { return entry.text().size() >= round.expected.size(); }, waitMs);
                pause(500);
                texts << entry.text();
            }
            EXPECT_EQ(texts, QStringList(round.times, round.expected))
                << texts.join(QStringLiteral(" | ")).toStdString();
        }
    }
};

// Ctrl+Alt+C fires while its keys are down: the copy it asks for is
// appended to clip 0 (not lost under the user's finger), and append mode
// ends with it, so a later copy becomes a clip of its own.
TEST_F(TypingAcceptanceTest, CtrlAltCAppendsTheSelectionOnceAndNoMore)
{
    QVariantMap settings = returningUser();
    settings.insert(DefaultsKey::ClipAppend, true);
    writeSettings(settings);
    changeProgramStore([](ClipStore& store) {
        store.addClip(textCopy(QStringLiteral("first part"), ClipSetName::History,
                               QDateTime::currentDateTime()));
    });
    TessarineProcess app;
    GtkEntry entry(QStringLiteral("tessarine-entry"), QStringLiteral("second part"));
    startWithEntry(app, entry);
    ASSERT_TRUE(entry.selectAll());

    playChord({kControlL, kAltL, kC});
    EXPECT_TRUE(waitFor(
        [] { return historyTexts() == QStringList{QStringLiteral("first part\nsecond part")}; },
        10000))
        << historyTexts().join(QLatin1Char('|')).toStdString();

    // With nothing to copy, the next copy, a while later, is a clip.
    GtkEntry empty(QStringLiteral("tessarine-empty"));
    ASSERT_TRUE(empty.waitUntilReady());
    ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(empty.processId()); }, 10000));
    playChord({kControlL, kAltL, kC});
    pause(2500);
    ClipboardOwner later(QStringLiteral("a later copy"));
    EXPECT_TRUE(waitFor(
        [] {
            return historyTexts() == QStringList{QStringLiteral("a later copy"),
                                                 QStringLiteral("first part\nsecond part")};
        },
        10000))
        << historyTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(app.terminate());
}

// Ctrl+Alt+V, held as a hand holds it, pastes clip 0's text.
TEST_F(TypingAcceptanceTest, CtrlAltVPastesClipZeroAsPlainText)
{
    QVariantMap settings = returningUser();
    settings.insert(DefaultsKey::ClipCommandToggle, true);
    writeSettings(settings);
    changeProgramStore([](ClipStore& store) {
        store.addClip(textCopy(QStringLiteral("plain words"), ClipSetName::History,
                               QDateTime::currentDateTime()));
    });
    TessarineProcess app;
    GtkEntry entry;
    startWithEntry(app, entry);
    playChord({kControlL, kAltL, kV});
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("plain words"); }, 10000))
        << entry.text().toStdString();
    pause(500);
    EXPECT_EQ(entry.text(), QStringLiteral("plain words"));
    EXPECT_TRUE(app.terminate());
}

// Tab ends the trigger in the first field of a form: the clip lands there,
// and only then does the Tab move to the second field.
TEST_F(TypingAcceptanceTest, ATabThatEndsATriggerComesAfterTheClip)
{
    prepareTrigger({{QString(DefaultsKey::TrigrTabKey), true}});
    if (HasFatalFailure())
        return;
    TessarineProcess app;
    GtkEntry form(QStringLiteral("tessarine-form"), QString(), true);
    startWithEntry(app, form);
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
                         QStringLiteral("kr")}));
    pause(300);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Tab")}));
    EXPECT_TRUE(waitFor([&] { return form.text() == QStringLiteral("Kind regards"); }, 10000))
        << form.text().toStdString();
    // The Tab came after: what is typed next goes into the second field.
    pause(800);
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("x")}));
    EXPECT_TRUE(waitFor([&] { return form.secondText() == QStringLiteral("x"); }, 10000))
        << form.secondText().toStdString();
    EXPECT_EQ(form.text(), QStringLiteral("Kind regards"));
    EXPECT_TRUE(app.terminate());
}

// A program that pastes its own copy from memory while it takes itself for
// the clipboard's owner (LibreOffice does), and is busy: it learns that it
// lost the clipboard later than it gets the keys typed after that. A trigger
// typed there right after a copy there pastes the trigger's clip, not that
// copy.
TEST_F(TypingAcceptanceTest, ATriggerAfterACopyInABusyProgramPastesItsClip)
{
    prepareTrigger({{QString(DefaultsKey::TrigrTabKey), true}});
    if (HasFatalFailure())
        return;
    TessarineProcess app;
    launch(app);
    const QString ownCopy = QStringLiteral("42 42 an older copy");
    BusyPasteTarget target(ownCopy);
    ASSERT_TRUE(target.waitUntilReady());
    ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(target.processId()); }, 10000));
    ASSERT_TRUE(waitFor([&] { return historyTexts().value(0) == ownCopy; }, 10000))
        << historyTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
                         QStringLiteral("kr")}));
    pause(300);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Tab")}));
    const QString expected = QStringLiteral("Kind regards\\t");
    // A busy machine (two processors at a load of 30) may take seconds over
    // each step: the wait ends with the text, not the time.
    EXPECT_TRUE(waitFor([&] { return target.text() == expected; }, 30000))
        << target.text().toStdString();
    pause(500);
    EXPECT_EQ(target.text().toStdString(), expected.toStdString());
    EXPECT_TRUE(app.terminate());
}

// Typing on at once after the Space that ends a trigger: the expansion and
// its Space come first, then what was typed.
TEST_F(TypingAcceptanceTest, KeysTypedAfterTheEndKeyComeAfterTheExpansion)
{
    prepareTrigger({{QString(DefaultsKey::TrigrSpaceKey), true}});
    if (HasFatalFailure())
        return;
    TessarineProcess app;
    GtkEntry entry;
    startWithEntry(app, entry);
    typeOnKeyboard({kK, kR}, 100);
    pause(300);
    typeOnKeyboard({kSpace, kB, kC}, 50);
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("Kind regards bc"); }, 10000))
        << entry.text().toStdString();
    pause(500);
    EXPECT_EQ(entry.text(), QStringLiteral("Kind regards bc"));
    EXPECT_TRUE(app.terminate());
}

// Home moves the caret: the trigger typed there still expands.
TEST_F(TypingAcceptanceTest, ATriggerTypedAfterMovingTheCaretExpands)
{
    prepareTrigger({{QString(DefaultsKey::TrigrSpaceKey), true}});
    if (HasFatalFailure())
        return;
    TessarineProcess app;
    GtkEntry entry;
    startWithEntry(app, entry);
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
                         QStringLiteral("word")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Home")}));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
                         QStringLiteral("kr")}));
    pause(300);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("space")}));
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("Kind regards word"); }, 10000))
        << entry.text().toStdString();
    EXPECT_TRUE(app.terminate());
}

// The rows of a clip set are sorted by title ("SortMenu"): Super+1.n pastes
// the row numbered n, not the set's n-th newest clip.
TEST_F(TypingAcceptanceTest, SuperSetDotNumberPastesTheRowShownWithThatNumber)
{
    QVariantMap settings = returningUser();
    settings.insert(DefaultsKey::SortMenu, QString(SortMenuValue::SortAlphabetically));
    writeSettings(settings);
    changeProgramStore([](ClipStore& store) {
        const QDateTime now = QDateTime::currentDateTime();
        // Newest first: banana, apple, cherry; by title: apple, banana, cherry.
        store.addClip(textCopy(QStringLiteral("cherry"), ClipSetName::Favorites, now.addSecs(-30)));
        store.addClip(textCopy(QStringLiteral("apple"), ClipSetName::Favorites, now.addSecs(-20)));
        store.addClip(textCopy(QStringLiteral("banana"), ClipSetName::Favorites, now.addSecs(-10)));
    });
    TessarineProcess app;
    GtkEntry entry;
    startWithEntry(app, entry);
    const auto pasteNumber = [](const QString& digit) {
        xdotool({QStringLiteral("keydown"), QStringLiteral("super")});
        pause(100);
        for (const QString& key : {QStringLiteral("1"), QStringLiteral("period"), digit})
            xdotool({QStringLiteral("key"), key});
        pause(100);
        xdotool({QStringLiteral("keyup"), QStringLiteral("super")});
    };
    pasteNumber(QStringLiteral("0"));
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("apple"); }, 10000))
        << entry.text().toStdString();
    pause(700);
    pasteNumber(QStringLiteral("1"));
    EXPECT_TRUE(waitFor([&] { return entry.text() == QStringLiteral("applebanana"); }, 10000))
        << entry.text().toStdString();
    EXPECT_TRUE(app.terminate());
}

// Under a screen reader (Orca): each key typed into a GTK editor waits for
// Orca's word on it, and Orca reads the clipboard as soon as it changes. A
// trigger typed at a steady pace still expands where it was typed, with the
// keys after it after the clip.
TEST_F(TypingAcceptanceTest, TriggersExpandUnderAScreenReader)
{
    ScreenReader reader;
    TessarineProcess app;
    std::unique_ptr<GtkEntry> entry;
    startUnderScreenReader(reader, app, entry);
    if (HasFatalFailure())
        return;
    // A trigger typed at a steady pace; the History menu's filter, then
    // Return: the match is pasted, and what is typed next comes after it.
    expectRounds(
        *entry,
        {typedTrigger(3),
         {"the History menu's filter", "super+h", {"k", "i", "n", "Return"}, "Kind regards", 2}},
        8000);
    EXPECT_TRUE(app.terminate());
}

// The same on a busy machine: the entry takes each key only once Orca, slow
// as well, has answered for it, and asks for the clip seconds after the
// paste keys went out. The keys typed after the trigger wait for that: the
// clip still comes before them.
TEST_F(TypingAcceptanceTest, TriggersExpandUnderAScreenReaderOnABusyMachine)
{
    ScreenReader reader;
    TessarineProcess app;
    std::unique_ptr<GtkEntry> entry;
    startUnderScreenReader(reader, app, entry);
    if (HasFatalFailure())
        return;
    BusyMachine busy(kBusySpinners);
    ASSERT_TRUE(busy.isBusy());
    expectRounds(*entry, {typedTrigger(3)}, 60000);
    EXPECT_TRUE(app.terminate());
}

} // namespace
