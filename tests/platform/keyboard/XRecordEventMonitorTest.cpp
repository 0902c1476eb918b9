/*
 * Drives real key presses, clicks and window changes with xdotool and checks what the monitor
 * reports about them. The fixture gathers the monitor's two signals in lists, and the tests poll
 * those lists with waitFor, because a report comes some time after the input that caused it. The
 * lists are not cleared within a test, so counts, positions and typed text run from the monitor's
 * start. The monitor is given the journal of the same keyboard that the key sender uses, and that
 * is how the program's own keys are told from the user's.
 */
#include "platform/keyboard/XRecordEventMonitor.h"
#include "GtkEntry.h"
#include "KeyboardTestSupport.h"
#include "Tools.h"
#include "platform/keyboard/KeyCombo.h"
#include "platform/keyboard/SyntheticKeyJournal.h"
#include "platform/keyboard/X11Keyboard.h"
#include "platform/keyboard/XTestKeySender.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

using Type = MonitoredEvent::Type;

namespace {

class XRecordEventMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout is set before the keyboard is created, so that it starts out with the US
        // keymap.
        ASSERT_TRUE(setLayout("us"));
        keyboard = std::make_shared<X11Keyboard>();
        ASSERT_TRUE(keyboard->isValid());
        monitor = std::make_unique<XRecordEventMonitor>(keyboard->journal());
        // Both signals are connected before start(), so that no early report is missed. The
        // lambdas write into the fixture, whose lists outlive the monitor.
        QObject::connect(monitor.get(), &GlobalEventMonitor::eventReceived,
                         [this](const MonitoredEvent& event) { events << event; });
        QObject::connect(monitor.get(), &GlobalEventMonitor::activeWindowChanged,
                         [this](quint32 time) {
                             ++switches;
                             switchesSeen << Switch{time, int(events.size())};
                         });
        ASSERT_TRUE(monitor->start());
        ASSERT_TRUE(monitor->isRunning());
        // The entry opens while the monitor is already running, so its coming up may itself be
        // recorded as a switch; tests about switches therefore take a baseline first.
        entry = std::make_unique<GtkEntry>();
        ASSERT_TRUE(entry->waitUntilReady());
    }
    void TearDown() override
    {
        // The monitor goes before the keyboard whose journal it was given. This also runs when
        // SetUp stopped at a failed assertion, and resetting an empty pointer does nothing.
        entry.reset();
        monitor.reset();
        keyboard.reset();
        // A test may leave other layouts behind, such as "us,ru", and the layout belongs to the
        // server, not to the fixture.
        setLayout("us");
    }

    QList<MonitoredEvent> ofType(Type type) const
    {
        QList<MonitoredEvent> found;
        for (const MonitoredEvent& event : events)
            if (event.type == type)
                found << event;
        return found;
    }
    // Joins the characters of the key downs in the order they were reported, synthetic ones
    // included. A lost, doubled or swapped key changes the text.
    QString typed() const
    {
        QString text;
        for (const MonitoredEvent& event : ofType(Type::KeyDown))
            text += event.charactersIgnoringModifiers;
        return text;
    }
    // Waits until the key downs seen so far type the text.
    bool typedIs(const QString& text)
    {
        // The whole text must match, not just its end: after "a" and then "b" the expected text is
        // "ab".
        return waitFor([&] { return typed() == text; }, 10000);
    }

    std::shared_ptr<X11Keyboard> keyboard;
    std::unique_ptr<XRecordEventMonitor> monitor;
    std::unique_ptr<GtkEntry> entry;
    QList<MonitoredEvent> events;
    int switches = 0;
    // Each switch of the active window with its time, and how many events
    // had come before it.
    struct Switch {
        quint32 time = 0;
        // Equals the index the next event will get: 2 means that events 0 and 1 came before the
        // switch.
        int after = 0;
    };
    QList<Switch> switchesSeen;
};

} // namespace

TEST_F(XRecordEventMonitorTest, SeesWhatAnotherApplicationIsTyped)
{
    ASSERT_TRUE(xdotool({"type", "Hi 1;"}));
    ASSERT_TRUE(typedIs("Hi 1;")) << qPrintable(typed());
    const QList<MonitoredEvent> downs = ofType(Type::KeyDown);
    QList<int> codes;
    for (const MonitoredEvent& event : downs)
        codes << event.keyCode;
    // These are macOS key codes, which name the key and not the character: H is 4, i 34, space 49,
    // 1 is 18 and the semicolon 41.
    EXPECT_EQ(codes, (QList<int>{4, 34, 49, 18, 41}));
    EXPECT_EQ(downs.at(0).modifierFlags, quint64(EventModifierShift));
    EXPECT_EQ(downs.at(1).modifierFlags, 0u);
    EXPECT_EQ(downs.at(3).xkbKeyName, QStringLiteral("AE01"));
    for (const MonitoredEvent& event : downs)
        EXPECT_FALSE(event.synthetic);
    EXPECT_TRUE(waitFor([&] { return ofType(Type::KeyUp).size() == 5; }));
    // Shift went down and up around the H.
    const QList<MonitoredEvent> flags = ofType(Type::FlagsChanged);
    ASSERT_EQ(flags.size(), 2);
    EXPECT_EQ(flags.at(0).modifierFlags, quint64(EventModifierShift));
    EXPECT_EQ(flags.at(1).modifierFlags, 0u);
}

TEST_F(XRecordEventMonitorTest, ModifiersAreReportedInTheirMacRoles)
{
    ASSERT_TRUE(xdotool({"key", "ctrl+c", "super+1", "alt+v"}));
    ASSERT_TRUE(waitFor([&] {
        // Three chords give three key downs, and six flag changes, as each modifier goes down and
        // up once.
        return ofType(Type::KeyDown).size() == 3 && ofType(Type::FlagsChanged).size() == 6;
    }));
    const QList<MonitoredEvent> downs = ofType(Type::KeyDown);
    EXPECT_EQ(downs.at(0).keyCode, 8);
    EXPECT_EQ(downs.at(0).charactersIgnoringModifiers, QStringLiteral("c"));
    // Ctrl is reported as Command, Super as Control and Alt as Option.
    EXPECT_EQ(downs.at(0).modifierFlags, quint64(EventModifierCommand));
    EXPECT_EQ(downs.at(1).keyCode, 18);
    EXPECT_EQ(downs.at(1).modifierFlags, quint64(EventModifierControl));
    EXPECT_EQ(downs.at(2).keyCode, 9);
    EXPECT_EQ(downs.at(2).modifierFlags, quint64(EventModifierOption));
    QList<quint64> flags;
    for (const MonitoredEvent& event : ofType(Type::FlagsChanged))
        flags << event.modifierFlags;
    EXPECT_EQ(flags, (QList<quint64>{EventModifierCommand, 0, EventModifierControl, 0,
                                     EventModifierOption, 0}));
}

TEST_F(XRecordEventMonitorTest, DecodesEachKeyInItsOwnLayoutGroup)
{
    // The layout changes under a running monitor, which has to follow the new keymap. Group 0 is
    // then "us" and group 1 "ru".
    ASSERT_TRUE(setLayout("us,ru"));
    // xdotool switches the group for each character it types.
    ASSERT_TRUE(xdotool({"type", "aфbЖ"}));
    ASSERT_TRUE(typedIs(QString::fromUtf8("aфbЖ"))) << qPrintable(typed());
    const QList<MonitoredEvent> downs = ofType(Type::KeyDown);
    EXPECT_EQ(downs.at(0).layoutGroup, 0);
    EXPECT_EQ(downs.at(1).layoutGroup, 1);
    // A Cyrillic key has no macOS code of its own: the key's position gives it.
    EXPECT_EQ(downs.at(1).keyCode, 0);
    EXPECT_EQ(downs.at(3).layoutGroup, 1);
}

TEST_F(XRecordEventMonitorTest, FlagsOurOwnSyntheticKeys)
{
    XTestKeySender sender(keyboard);
    ASSERT_TRUE(sender.sendBackspaces(2));
    // This Backspace comes from outside and has the same code, 51, as the two before it; only the
    // synthetic flag tells them apart.
    ASSERT_TRUE(xdotool({"key", "BackSpace"}));
    ASSERT_TRUE(sender.sendShiftSpace());
    ASSERT_TRUE(waitFor([&] {
        // Two Backspaces of ours, one from xdotool and one space make four key downs; the Shift
        // around the space makes the two flag changes.
        return ofType(Type::KeyDown).size() == 4 && ofType(Type::FlagsChanged).size() == 2;
    }));
    QList<bool> synthetic;
    QList<int> codes;
    for (const MonitoredEvent& event : ofType(Type::KeyDown)) {
        synthetic << event.synthetic;
        codes << event.keyCode;
    }
    EXPECT_EQ(codes, (QList<int>{51, 51, 51, 49}));
    EXPECT_EQ(synthetic, (QList<bool>{true, true, false, true}));
    const QList<MonitoredEvent> flags = ofType(Type::FlagsChanged);
    ASSERT_EQ(flags.size(), 2);
    EXPECT_TRUE(flags.at(0).synthetic);
    EXPECT_EQ(flags.at(0).modifierFlags, quint64(EventModifierShift));
    // No sent key is left in the journal waiting for its event.
    EXPECT_EQ(keyboard->journal()->pendingCount(), 0);
}

TEST_F(XRecordEventMonitorTest, SeesLeftClicksOnly)
{
    // The right click goes first, so that a report of it would be in the list by the time the left
    // click is seen.
    ASSERT_TRUE(xdotool({"mousemove", "700", "300", "click", "3", "click", "1"}));
    ASSERT_TRUE(waitFor([&] { return ofType(Type::LeftMouseDown).size() == 1; }));
    EXPECT_EQ(ofType(Type::LeftMouseDown).at(0).globalPosition, QPoint(700, 300));
    EXPECT_EQ(events.size(), 1);
}

TEST_F(XRecordEventMonitorTest, IgnoresOurOwnWindows)
{
    QLineEdit ours;
    ours.setWindowTitle(QStringLiteral("ours"));
    ours.setGeometry(100, 100, 300, 60);
    ours.show();
    ours.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() != nullptr; }, 10000));
    ASSERT_TRUE(xdotool({"type", "zz"}));
    // The keys did reach our window, so their absence from the monitor's events means that they
    // were ignored, not lost.
    ASSERT_TRUE(waitFor([&] { return ours.text() == QStringLiteral("zz"); }));
    // The pointer is over our window once the window manager has placed it
    // and Qt knows where.
    ASSERT_TRUE(waitFor(
        [&] {
            // Worked out anew at each poll, since the window may still be moved.
            const QPoint inside = ours.mapToGlobal(ours.rect().center());
            xdotool({"mousemove", QString::number(inside.x()), QString::number(inside.y())});
            return QGuiApplication::topLevelAt(QCursor::pos()) == ours.windowHandle();
        },
        10000));
    ASSERT_TRUE(xdotool({"click", "1"}));
    ours.close();
    // Back in the other application, keys are seen again.
    ASSERT_TRUE(waitFor([&] { return switches > 0; }, 10000));
    const int switchesBefore = switches;
    GtkEntry other(QStringLiteral("other-entry"));
    ASSERT_TRUE(other.waitUntilReady());
    ASSERT_TRUE(waitFor([&] { return switches > switchesBefore; }, 10000));
    ASSERT_TRUE(xdotool({"type", "q"}));
    // An exact match, so it also shows that "zz" was never reported.
    ASSERT_TRUE(typedIs("q")) << qPrintable(typed());
    EXPECT_TRUE(ofType(Type::LeftMouseDown).isEmpty());
}

// Each event carries the display server's time of it, and a switch of the
// active window the time the server made it: a window that came up between
// two keys was switched to after the first and before the second, and is
// reported before the second.
TEST_F(XRecordEventMonitorTest, EventsAndWindowSwitchesCarryTheServersTime)
{
    ASSERT_TRUE(xdotool({"type", "a"}));
    ASSERT_TRUE(typedIs("a")) << qPrintable(typed());
    // The index the next switch will get, which keeps those from the setup out of the checks
    // below.
    const int before = int(switchesSeen.size());
    GtkEntry other(QStringLiteral("other-entry"));
    ASSERT_TRUE(other.waitUntilReady());
    ASSERT_TRUE(waitFor([&] { return switchesSeen.size() > before; }, 10000));
    ASSERT_TRUE(xdotool({"type", "b"}));
    ASSERT_TRUE(typedIs("ab")) << qPrintable(typed());

    // Stays -1 if no such key down is found, which the assertion after the loop catches.
    int indexOfB = -1;
    for (int i = 0; i < int(events.size()); ++i)
        if (events.at(i).type == Type::KeyDown && events.at(i).charactersIgnoringModifiers == "b")
            indexOfB = i;
    ASSERT_GE(indexOfB, 0);
    const MonitoredEvent a = ofType(Type::KeyDown).at(0);
    const MonitoredEvent b = events.at(indexOfB);
    EXPECT_NE(a.time, 0u);
    // Server times are 32-bit milliseconds that wrap after about 49.7 days, so the order is read
    // from the signed difference: from 0xFFFFFFF0 to 5 gives 21, still positive.
    EXPECT_GT(qint32(b.time - a.time), 0);
    for (int i = 1; i < int(events.size()); ++i)
        EXPECT_GE(qint32(events.at(i).time - events.at(i - 1).time), 0) << "the times go back";
    const Switch& switched = switchesSeen.at(before);
    EXPECT_GE(qint32(switched.time - a.time), 0);
    EXPECT_LE(qint32(switched.time - b.time), 0);
    // If a's down and up are events 0 and 1 and b's down is event 2, a switch reported in time has
    // at most 2 events before it; 3 would mean it came after b.
    EXPECT_LE(switched.after, indexOfB) << "the switch was reported after the key that followed it";
}

TEST_F(XRecordEventMonitorTest, StopsAndStartsAgain)
{
    monitor->stop();
    EXPECT_FALSE(monitor->isRunning());
    // Typed while the monitor is stopped. The exact match with "y" below shows that it is not
    // delivered after the restart either.
    ASSERT_TRUE(xdotool({"type", "x"}));
    ASSERT_TRUE(monitor->start());
    ASSERT_TRUE(xdotool({"type", "y"}));
    ASSERT_TRUE(typedIs("y")) << qPrintable(typed());
}
