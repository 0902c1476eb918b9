#include "app/keys/TypedKeyMonitor.h"
#include "app/keys/MenuItemKeyCode.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/keyboard/KeyCombo.h"
#include "tests/fakes/FakeGlobalEventMonitor.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kSpace = 49, kTab = 48, kReturn = 36, kDelete = 51, kMinus = 27, kPeriod = 47;
constexpr int kV = 9, kC = 8, kA = 0;

// macOS key codes of the letters used below.
int letterCode(QChar c)
{
    switch (c.toLower().unicode()) {
    case 'a':
        return 0;
    case 's':
        return 1;
    case 'd':
        return 2;
    case 'f':
        return 3;
    case 'h':
        return 4;
    case 'g':
        return 5;
    case 'z':
        return 6;
    case 'x':
        return 7;
    case 'c':
        return 8;
    case 'v':
        return 9;
    case 'b':
        return 11;
    case 'q':
        return 12;
    case 'w':
        return 13;
    case 'e':
        return 14;
    case 'r':
        return 15;
    case 'y':
        return 16;
    case 't':
        return 17;
    case 'o':
        return 31;
    case 'u':
        return 32;
    case 'i':
        return 34;
    case 'p':
        return 35;
    case 'l':
        return 37;
    case 'j':
        return 38;
    case 'k':
        return 40;
    case 'n':
        return 45;
    case 'm':
        return 46;
    }
    return 50;
}

class TypedKeyMonitorTest : public ::testing::Test {
protected:
    TypedKeyMonitorTest()
    {
        TypedKeyMonitorTarget target;
        target.pasteTriggerClip = [this](const QString& text, int erase) {
            m_calls << QStringLiteral("trigger:%1:%2").arg(text).arg(erase);
            return m_triggers.contains(text);
        };
        target.pasteClipByNumber = [this](const QString& n, quint32 since) {
            m_calls << "number:" + n;
            m_numbersSince = since;
        };
        target.toggleClipboard = [this] { m_calls << QStringLiteral("toggle"); };
        target.setControlDown = [this](bool down) { m_controlDown = down; };
        target.deleteHighlightedClip = [this] { m_calls << QStringLiteral("delete"); };
        m_tap = std::make_unique<TypedKeyMonitor>(m_monitor, m_settings, target);
        m_settings.setBool(DefaultsKey::TriggerClip, true);
        m_settings.setBool(DefaultsKey::TrigrSpaceKey, true);
    }

    void type(const QString& text)
    {
        for (QChar c : text)
            m_monitor.inject(FakeGlobalEventMonitor::keyDown(letterCode(c), QString(c)));
    }
    void key(int code, const QString& chars = {}, quint64 flags = 0)
    {
        m_monitor.inject(FakeGlobalEventMonitor::keyDown(code, chars, flags));
    }
    void control(bool down)
    {
        m_monitor.inject(FakeGlobalEventMonitor::flagsChanged(down ? EventModifierControl : 0));
    }
    void digit(int code) { key(code, QString(), EventModifierControl); }
    // A digit, "-" or "." with Control, as the server handled it at `time`.
    void digitAt(int code, quint32 time)
    {
        MonitoredEvent event = FakeGlobalEventMonitor::keyDown(code, {}, EventModifierControl);
        event.time = time;
        m_monitor.inject(event);
    }

    QTemporaryDir m_dir;
    Settings m_settings{m_dir.filePath(QStringLiteral("settings.plist"))};
    FakeGlobalEventMonitor m_monitor;
    std::unique_ptr<TypedKeyMonitor> m_tap;
    QStringList m_calls;
    QStringList m_triggers;
    bool m_controlDown = false;
    // The time the last numbered paste was handed with its numbers.
    quint32 m_numbersSince = 0;
};

TEST_F(TypedKeyMonitorTest, ATriggerFollowedBySpaceIsExpandedWithItsLengthPlusOne)
{
    m_triggers << QStringLiteral("sig");
    type(QStringLiteral("sig"));
    key(kSpace, QStringLiteral(" "));
    EXPECT_EQ(m_calls, QStringList({"trigger:sig:4"}));
    EXPECT_TRUE(m_tap->typedTrigger().isEmpty());
}

TEST_F(TypedKeyMonitorTest, TheWholeRunIsTheCandidate)
{
    type(QStringLiteral("xsig"));
    key(kSpace, QStringLiteral(" "));
    EXPECT_EQ(m_calls, QStringList({"trigger:xsig:5"}));
    EXPECT_TRUE(m_tap->typedTrigger().isEmpty());
}

TEST_F(TypedKeyMonitorTest, TabWithItsSettingOffExpandsNothingButEndsTheRun)
{
    type(QStringLiteral("sig"));
    key(kTab, QStringLiteral("\t"));
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_TRUE(m_tap->typedTrigger().isEmpty());
    m_settings.setBool(DefaultsKey::TrigrTabKey, true);
    type(QStringLiteral("sig"));
    key(kTab, QStringLiteral("\t"));
    EXPECT_EQ(m_calls, QStringList({"trigger:sig:4"}));
}

TEST_F(TypedKeyMonitorTest, DeleteRemovesTheLastCharacterOfTheRun)
{
    type(QStringLiteral("sih"));
    key(kDelete);
    type(QStringLiteral("g"));
    key(kSpace, QStringLiteral(" "));
    EXPECT_EQ(m_calls, QStringList({"trigger:sig:4"}));
    // A whole character: an emoji with a skin tone goes in one press.
    key(50, QStringLiteral("a\U0001F44D\U0001F3FD"));
    key(kDelete);
    EXPECT_EQ(m_tap->typedTrigger(), "a");
}

TEST_F(TypedKeyMonitorTest, WithTriggersOffSpaceAndReturnResetAndTabIsCollected)
{
    m_settings.setBool(DefaultsKey::TriggerClip, false);
    type(QStringLiteral("ab"));
    key(kTab, QStringLiteral("\t"));
    EXPECT_EQ(m_tap->typedTrigger(), "ab\t");
    key(kReturn, QStringLiteral("\r"));
    EXPECT_TRUE(m_tap->typedTrigger().isEmpty());
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(TypedKeyMonitorTest, InstantTriggersAskAfterEachCharacter)
{
    m_settings.setBool(DefaultsKey::InstantTrigger, true);
    m_triggers << QStringLiteral("abcd");
    type(QStringLiteral("abcd"));
    EXPECT_EQ(m_calls,
              QStringList({"trigger:a:1", "trigger:ab:2", "trigger:abc:3", "trigger:abcd:4"}));
    EXPECT_TRUE(m_tap->typedTrigger().isEmpty());
}

TEST_F(TypedKeyMonitorTest, AnInstantTriggerEndingInVIsNotExpandedByTheV)
{
    m_settings.setBool(DefaultsKey::InstantTrigger, true);
    m_triggers << QStringLiteral("dev");
    type(QStringLiteral("de"));
    m_calls.clear();
    key(kV, QStringLiteral("v"));
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(m_tap->typedTrigger(), "dev");
}

TEST_F(TypedKeyMonitorTest, DigitsTypedWithControlPasteByNumberOnRelease)
{
    struct Case {
        QList<int> keys;
        QString expected; // empty: no paste
    };
    const Case cases[] = {
        {{18, 19}, QStringLiteral("12")},           {{19, kMinus, 23}, QStringLiteral("2-5")},
        {{18, kPeriod, 20}, QStringLiteral("1.3")}, {{kPeriod}, QString()},
        {{29, 82, 92}, QStringLiteral("009")},
    };
    for (const Case& c : cases) {
        m_calls.clear();
        control(true);
        EXPECT_TRUE(m_controlDown);
        for (int code : c.keys)
            digit(code);
        control(false);
        EXPECT_FALSE(m_controlDown);
        EXPECT_EQ(m_calls,
                  c.expected.isEmpty() ? QStringList() : QStringList{"number:" + c.expected});
        EXPECT_TRUE(m_tap->typedNumbers().isEmpty());
    }
}

// A numbered paste belongs to the window that had the keyboard when the first
// key of its numbers went down: the paste is handed that key's time, also
// when it is "-" or ".", and a run that a key other than a number ended
// begins again with the number after it.
TEST_F(TypedKeyMonitorTest, ANumberedPasteIsHandedTheTimeOfItsFirstKey)
{
    struct Case {
        const char* name;
        std::function<void()> keys;
        QString numbers;
        quint32 since;
    };
    const Case cases[] = {
        {"digits",
         [&] {
             digitAt(18, 5000);
             digitAt(19, 5040);
         },
         QStringLiteral("12"), 5000},
        {"a period first",
         [&] {
             digitAt(kPeriod, 7000);
             digitAt(20, 7100);
         },
         QStringLiteral(".3"), 7000},
        {"digits dropped by another key",
         [&] {
             digitAt(18, 9000);
             key(kA, QStringLiteral("a"), EventModifierControl);
             digitAt(19, 9300);
         },
         QStringLiteral("2"), 9300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        m_numbersSince = 0;
        control(true);
        c.keys();
        control(false);
        EXPECT_EQ(m_calls, QStringList{"number:" + c.numbers});
        EXPECT_EQ(m_numbersSince, c.since);
    }
}

// Control went down before the monitor started, or the server made nothing
// of a second press of it: no modifier change said so, but the digits' own
// flags do. They count, and the release pastes them.
TEST_F(TypedKeyMonitorTest, DigitsWhoseFlagsHoldControlCountWithoutASeenControlPress)
{
    for (const int code : {18, kMinus, kPeriod}) {
        m_calls.clear();
        key(code, QString(), EventModifierControl);
        EXPECT_TRUE(m_tap->isControlDown()) << code;
        EXPECT_TRUE(m_controlDown) << code;
        digit(19);
        control(false);
        EXPECT_FALSE(m_controlDown);
        const QString first = code == 18       ? QStringLiteral("1")
                              : code == kMinus ? QStringLiteral("-")
                                               : QStringLiteral(".");
        EXPECT_EQ(m_calls, QStringList{"number:" + first + "2"});
    }
    // Without Control in its flags a digit is typing.
    m_calls.clear();
    key(18, QStringLiteral("1"));
    control(false);
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_FALSE(m_tap->isControlDown());
    EXPECT_EQ(m_tap->typedTrigger(), QStringLiteral("1"));
}

// Control let go while a window of ours had the keyboard (the clip browser
// the screen edge opened): the monitor never saw it go up. A key whose flags
// lack Control says so: a digit typed afterwards is typing, not a number, and
// the next modifier change pastes nothing.
TEST_F(TypedKeyMonitorTest, AKeyWithoutControlInItsFlagsEndsAControlHoldThatWentUpUnseen)
{
    control(true);
    digit(18);
    key(18, QStringLiteral("1"));
    EXPECT_FALSE(m_tap->isControlDown());
    EXPECT_FALSE(m_controlDown);
    EXPECT_TRUE(m_tap->typedNumbers().isEmpty());
    control(false); // a Shift released, say
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(m_tap->typedTrigger(), QStringLiteral("1"));
    // Control held again works as before.
    control(true);
    digit(19);
    control(false);
    EXPECT_EQ(m_calls, QStringList{"number:2"});
}

TEST_F(TypedKeyMonitorTest, AnotherKeyWhileControlIsHeldDropsTheDigitsBeforeIt)
{
    control(true);
    digit(18);
    key(kA, QStringLiteral("a"), EventModifierControl);
    digit(19);
    control(false);
    EXPECT_EQ(m_calls, QStringList({"number:2"}));
    // Super+A types nothing.
    EXPECT_TRUE(m_tap->typedTrigger().isEmpty());
}

// Control and Option with a digit is one of the program's hot keys (a copy
// into a clip set; with Command too, the choice of the set every copy goes
// to): Control's release pastes no clip over what the copy took.
TEST_F(TypedKeyMonitorTest, DigitsTypedWithControlAndOptionAreHotKeysNotNumbers)
{
    for (const quint64 more :
         {quint64(EventModifierOption), quint64(EventModifierOption | EventModifierCommand)}) {
        m_calls.clear();
        control(true);
        digit(18);
        key(19, QString(), EventModifierControl | more);
        control(false);
        EXPECT_TRUE(m_calls.isEmpty()) << m_calls.join(u' ').toStdString();
        EXPECT_TRUE(m_tap->typedNumbers().isEmpty());
    }
    // Control alone with a digit still pastes.
    m_calls.clear();
    control(true);
    digit(19);
    control(false);
    EXPECT_EQ(m_calls, QStringList{"number:2"});
}

TEST_F(TypedKeyMonitorTest, CommandOptionVTogglesOnlyWhenAllowed)
{
    key(kV, QStringLiteral("v"), EventModifierCommand | EventModifierOption);
    EXPECT_TRUE(m_calls.isEmpty());
    m_settings.setBool(DefaultsKey::ClipCommandToggle, true);
    key(kV, QStringLiteral("v"), EventModifierCommand | EventModifierOption);
    EXPECT_EQ(m_calls, QStringList({"toggle"}));
    key(kV, QStringLiteral("v"), EventModifierCommand | EventModifierOption | EventModifierShift);
    EXPECT_EQ(m_calls.size(), 1);
    EXPECT_TRUE(m_tap->typedTrigger().isEmpty());
}

// A key that types no character (a shortcut, Escape, a function key, Delete)
// ends the run as a caret move does: the application did something else than
// type, and a trigger typed next still expands.
TEST_F(TypedKeyMonitorTest, AKeyThatTypesNoCharacterEndsTheRun)
{
    struct Case {
        const char* name;
        int code;
        QString characters;
        quint64 flags;
    };
    const Case cases[] = {
        {"Ctrl+S", 1, QStringLiteral("s"), EventModifierCommand},
        {"Ctrl+C", kC, QStringLiteral("c"), EventModifierCommand},
        {"Ctrl+V", kV, QStringLiteral("v"), EventModifierCommand},
        {"Ctrl+A", kA, QStringLiteral("a"), EventModifierCommand},
        {"Alt+F", 3, QStringLiteral("f"), EventModifierOption},
        {"Super+V", kV, QStringLiteral("v"), EventModifierControl},
        {"Escape", 53, QStringLiteral("\x1b"), 0},
        {"F3", 99, QString(), 0},
        {"Delete", 117, QStringLiteral("\x7f"), 0},
        {"Ctrl+BackSpace", kDelete, QStringLiteral("\b"), EventModifierCommand},
    };
    m_triggers << QStringLiteral(";ns");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_calls.clear();
        type(QStringLiteral("xy"));
        key(c.code, c.characters, c.flags);
        EXPECT_TRUE(m_tap->typedTrigger().isEmpty());
        type(QStringLiteral(";ns"));
        key(kSpace, QStringLiteral(" "));
        EXPECT_EQ(m_calls, QStringList({"trigger:;ns:4"}));
    }
    // Shift types, and a dead key types with the key after it.
    m_calls.clear();
    type(QStringLiteral(";n"));
    key(1, QStringLiteral("S"), EventModifierShift);
    EXPECT_EQ(m_tap->typedTrigger(), QStringLiteral(";nS"));
    MonitoredEvent dead = FakeGlobalEventMonitor::keyDown(39, QString());
    dead.keysym = 0xfe51; // dead_acute
    m_monitor.inject(dead);
    EXPECT_EQ(m_tap->typedTrigger(), QStringLiteral(";nS"));
}

TEST_F(TypedKeyMonitorTest, ControlDeleteAsksForTheHighlightedRowAndKeepsTheRun)
{
    type(QStringLiteral("ab"));
    key(kDelete, QString(), EventModifierControl);
    EXPECT_EQ(m_calls, QStringList({"delete"}));
    EXPECT_EQ(m_tap->typedTrigger(), "ab");
}

TEST_F(TypedKeyMonitorTest, OurOwnSyntheticKeysAreNotTyping)
{
    m_triggers << QStringLiteral("sig");
    type(QStringLiteral("sig"));
    MonitoredEvent backspace = FakeGlobalEventMonitor::keyDown(kDelete, QString());
    backspace.synthetic = true;
    m_monitor.inject(backspace);
    MonitoredEvent paste = FakeGlobalEventMonitor::keyDown(kV, QStringLiteral("v"));
    paste.synthetic = true;
    m_monitor.inject(paste);
    EXPECT_EQ(m_tap->typedTrigger(), "sig");
    MonitoredEvent controlUp = FakeGlobalEventMonitor::flagsChanged(0);
    control(true);
    digit(18);
    controlUp.synthetic = true;
    m_monitor.inject(controlUp);
    EXPECT_TRUE(m_tap->isControlDown());
    control(false);
    EXPECT_EQ(m_calls, QStringList({"number:1"}));
}

TEST_F(TypedKeyMonitorTest, SwitchingWindowsForgetsTheRun)
{
    type(QStringLiteral("si"));
    m_monitor.injectActiveWindowChange();
    type(QStringLiteral("g"));
    key(kSpace, QStringLiteral(" "));
    EXPECT_EQ(m_calls, QStringList({"trigger:g:2"}));
}

TEST_F(TypedKeyMonitorTest, AVeryLongRunIsNotKeptAndMatchesNothing)
{
    type(QString(TypedKeyMonitor::kMaximumTypedCharacters + 10, QLatin1Char('a')));
    EXPECT_TRUE(m_tap->typedTrigger().isEmpty());
    key(kSpace, QStringLiteral(" "));
    EXPECT_TRUE(m_calls.isEmpty());
    type(QStringLiteral("sig"));
    key(kSpace, QStringLiteral(" "));
    EXPECT_EQ(m_calls, QStringList({"trigger:sig:4"}));
}

// Home, End, Page Up, Page Down, the arrows and a click move the caret: what
// was typed before no longer ends where the next keys go.
TEST_F(TypedKeyMonitorTest, MovingTheCaretForgetsTheRun)
{
    m_triggers << QStringLiteral("kr");
    const int caretKeys[] = {115, 119, 116, 121, 123, 124, 125, 126};
    for (int caretKey : caretKeys) {
        SCOPED_TRACE(caretKey);
        m_calls.clear();
        type(QStringLiteral("word"));
        key(caretKey);
        type(QStringLiteral("kr"));
        key(kSpace, QStringLiteral(" "));
        EXPECT_EQ(m_calls, QStringList({"trigger:kr:3"}));
    }
    m_calls.clear();
    type(QStringLiteral("word"));
    m_monitor.inject(FakeGlobalEventMonitor::leftMouseDown(QPoint(10, 10)));
    type(QStringLiteral("kr"));
    key(kSpace, QStringLiteral(" "));
    EXPECT_EQ(m_calls, QStringList({"trigger:kr:3"}));
}

// While the run is a trigger, the enabled end keys are held back; a held
// one never reached the application, so only the trigger is erased, and the
// key is handed on after the expansion. The first characters of the
// triggers are held back all the time: the monitor may not have seen the
// key that ended the run yet when the next one comes.
class HeldEndKeysTest : public TypedKeyMonitorTest {
protected:
    HeldEndKeysTest()
    {
        TypedKeyMonitorTarget target;
        target.pasteTriggerClip = [this](const QString& text, int erase) {
            m_calls << QStringLiteral("trigger:%1:%2").arg(text).arg(erase);
            return m_triggers.contains(text);
        };
        target.isTrigger = [this](const QString& text) { return m_triggers.contains(text); };
        target.nextTriggerCharacters = [this](const QString& text) {
            QStringList characters;
            for (const QString& trigger : std::as_const(m_triggers))
                if (trigger.size() > text.size() && trigger.startsWith(text))
                    characters << trigger.mid(text.size(), 1);
            return characters;
        };
        target.holdKeys = [this](const QList<int>& keys, const QStringList& characters) {
            QStringList codes;
            for (int code : keys)
                codes << QString::number(code);
            m_calls << QStringLiteral("hold:") + codes.join(QLatin1Char(',')) +
                           (characters.isEmpty() ? QString() : "+" + characters.join(QString()));
            m_everHeld << codes << characters;
        };
        // A key is caught while it is held back, or just after (pressed
        // before it was let go).
        target.wasHeldBack = [this](const MonitoredEvent& event) {
            return m_caught && (m_everHeld.contains(QString::number(event.keyCode)) ||
                                m_everHeld.contains(event.charactersIgnoringModifiers));
        };
        target.deliverHeldKey = [this](const MonitoredEvent& event) {
            m_calls << QStringLiteral("deliver:%1").arg(event.keyCode);
        };
        target.passHeldKey = [this](const MonitoredEvent& event) {
            m_calls << QStringLiteral("pass:%1").arg(event.keyCode);
        };
        target.releaseTypingAfterExpansion = [this] { m_calls << QStringLiteral("release"); };
        target.comesAgain = [this](const MonitoredEvent& event) {
            return event.type == MonitoredEvent::Type::KeyDown &&
                   m_comingAgain.removeOne(event.charactersIgnoringModifiers);
        };
        m_tap = std::make_unique<TypedKeyMonitor>(m_monitor, m_settings, target);
        m_settings.setBool(DefaultsKey::TrigrTabKey, true);
        m_triggers << QStringLiteral("kr");
    }
    bool m_caught = true;
    QStringList m_everHeld;
    // Presses that reached the hold while it took the keyboards.
    QStringList m_comingAgain;
};

TEST_F(HeldEndKeysTest, AHeldEndKeyComesAfterTheExpansion)
{
    type(QStringLiteral("k"));
    EXPECT_EQ(m_calls, QStringList({"hold:49,48+rk"}));
    // The trigger's next character is caught: handed on at once; what comes
    // after it waits until the monitor has seen it.
    type(QStringLiteral("r"));
    EXPECT_EQ(m_calls, QStringList({"hold:49,48+rk", "pass:15", "hold:49,48+k", "release"}));
    m_calls.clear();
    key(kTab, QStringLiteral("\t"));
    EXPECT_EQ(m_calls, QStringList({"trigger:kr:2", "hold:+k", "deliver:48"}));
    EXPECT_TRUE(m_tap->typedTrigger().isEmpty());
}

TEST_F(HeldEndKeysTest, AKeyThatReachedTheApplicationIsErasedWithTheTrigger)
{
    m_caught = false;
    type(QStringLiteral("kr"));
    key(kSpace, QStringLiteral(" "));
    EXPECT_EQ(m_calls, QStringList({"hold:49,48+rk", "hold:49,48+k", "trigger:kr:3", "hold:+k"}));
}

TEST_F(HeldEndKeysTest, TheKeysGoWhenTheRunIsNoTriggerAnyMore)
{
    m_caught = false;
    type(QStringLiteral("kr"));
    type(QStringLiteral("x"));
    EXPECT_EQ(m_calls, QStringList({"hold:49,48+rk", "hold:49,48+k", "hold:+k"}));
    m_calls.clear();
    // Caught just before it was let go: handed on at once, nothing expands.
    m_caught = true;
    key(kSpace, QStringLiteral(" "));
    EXPECT_EQ(m_calls, QStringList({"trigger:krx:3", "deliver:49"}));
    m_caught = false;
    m_calls.clear();
    type(QStringLiteral("kr"));
    key(kDelete);
    EXPECT_EQ(m_calls, QStringList({"hold:49,48+rk", "hold:49,48+k", "hold:49,48+rk"}));
    m_calls.clear();
    type(QStringLiteral("r"));
    m_monitor.injectActiveWindowChange();
    EXPECT_EQ(m_calls, QStringList({"hold:49,48+k", "hold:+k"}));
}

// With "InstantTrigger" the key that completes a trigger is handed on at
// once (the expansion erases it with the rest), and what was typed after it
// waits for the expansion.
TEST_F(HeldEndKeysTest, InstantTriggersHoldTheKeyThatCompletesThem)
{
    m_settings.setBool(DefaultsKey::InstantTrigger, true);
    m_triggers = QStringList{QStringLiteral(";ab")};
    type(QStringLiteral(";"));
    EXPECT_EQ(m_calls, (QStringList{"hold:49,48+a;", "trigger:;:1"}));
    m_calls.clear();
    type(QStringLiteral("a"));
    EXPECT_EQ(m_calls, (QStringList{"pass:0", "hold:49,48+b;", "trigger:;a:2", "release"}));
    m_calls.clear();
    type(QStringLiteral("b"));
    EXPECT_EQ(m_calls,
              (QStringList{"pass:11", "hold:49,48+;", "trigger:;ab:3", "hold:+;", "release"}));
    // A key caught just before the hold went: handed on, typing goes on.
    m_calls.clear();
    type(QStringLiteral("b"));
    EXPECT_EQ(m_calls, (QStringList{"pass:11", "trigger:b:1", "release"}));
    m_calls.clear();
    type(QStringLiteral("y"));
    EXPECT_EQ(m_calls, QStringList{"trigger:by:2"});
}

// Keys typed while the hold took the keyboards after a caught key reached it,
// not the application: the monitor passes over them and counts them when
// they are typed again, after what the caught key started.
TEST_F(HeldEndKeysTest, KeysThatComeAgainCountWhenTheyAreTypedAgain)
{
    m_settings.setBool(DefaultsKey::InstantTrigger, true);
    m_triggers = QStringList{QStringLiteral(";ab")};
    m_caught = false;
    m_comingAgain = QStringList{"a", "b"};
    type(QStringLiteral(";ab"));
    EXPECT_EQ(m_calls, (QStringList{"hold:49,48+a;", "trigger:;:1"}));
    EXPECT_EQ(m_tap->typedTrigger(), QStringLiteral(";"));
    m_calls.clear();
    type(QStringLiteral("ab"));
    EXPECT_EQ(m_calls, (QStringList{"hold:49,48+b;", "trigger:;a:2", "hold:49,48+;",
                                    "trigger:;ab:3", "hold:+;"}));
}

// Ctrl+Alt+V and Super with digits paste once their keys are let go: what is
// typed from then on waits for the paste.
class PasteWaitTest : public TypedKeyMonitorTest {
protected:
    PasteWaitTest()
    {
        TypedKeyMonitorTarget target;
        target.pasteClipByNumber = [this](const QString& n, quint32) { m_calls << "number:" + n; };
        target.toggleClipboard = [this] { m_calls << QStringLiteral("toggle"); };
        target.holdTypingForPaste = [this] { m_calls << QStringLiteral("hold"); };
        target.releaseTypingAfterPaste = [this] { m_calls << QStringLiteral("release"); };
        m_tap = std::make_unique<TypedKeyMonitor>(m_monitor, m_settings, target);
        m_settings.setBool(DefaultsKey::ClipCommandToggle, true);
    }
};

TEST_F(PasteWaitTest, TypingWaitsForThePasteOfAHotKey)
{
    key(kV, QStringLiteral("v"), EventModifierCommand | EventModifierOption);
    EXPECT_EQ(m_calls, (QStringList{"hold", "toggle", "release"}));

    m_calls.clear();
    control(true);
    digit(18);
    digit(kPeriod);
    digit(19);
    EXPECT_EQ(m_calls, QStringList{"hold"});
    control(false);
    EXPECT_EQ(m_calls, (QStringList{"hold", "number:1.2", "release"}));

    // Digits thrown away by another key: nothing to wait for on release.
    m_calls.clear();
    control(true);
    digit(18);
    key(kA, QStringLiteral("a"), EventModifierControl);
    control(false);
    EXPECT_EQ(m_calls, (QStringList{"hold", "release"}));

    // Control let go unseen: the wait ends with the next key.
    m_calls.clear();
    control(true);
    digit(18);
    key(kA, QStringLiteral("a"));
    EXPECT_EQ(m_calls, (QStringList{"hold", "release"}));
}

TEST(MenuItemKeyCodeTest, DigitsOfTheMainRowAndTheKeypad)
{
    const int mainRow[] = {29, 18, 19, 20, 21, 23, 22, 26, 28, 25};
    const int keypad[] = {82, 83, 84, 85, 86, 87, 88, 89, 91, 92};
    for (int digit = 0; digit < 10; ++digit) {
        EXPECT_EQ(MenuItemKeyCode::digitForKeyCode(mainRow[digit]), digit);
        EXPECT_EQ(MenuItemKeyCode::digitForKeyCode(keypad[digit]), digit);
        EXPECT_TRUE(MenuItemKeyCode::isNumberKeyCode(mainRow[digit]));
        EXPECT_TRUE(MenuItemKeyCode::isNumberKeyCode(keypad[digit]));
    }
    EXPECT_EQ(MenuItemKeyCode::digitForKeyCode(0), 0);
    EXPECT_FALSE(MenuItemKeyCode::isNumberKeyCode(90));
}

} // namespace
