/*
 * Checks the fakes for hot keys, key sending and event monitoring. The hot key center answers each
 * registration with a result and keeps a log, the sender records what it was asked to send, and
 * the monitor passes injected events to its listeners.
 */
#include "tests/fakes/FakeGlobalEventMonitor.h"
#include "tests/fakes/FakeHotKeyCenter.h"
#include "tests/fakes/FakeKeySender.h"

#include <gtest/gtest.h>

TEST(FakeHotKeyCenter, RefusesWhatTheRealCenterRefuses)
{
    FakeHotKeyCenter center;
    int fired = 0;
    const KeyCombo controlH = *KeyCombo::make(4, CarbonControlKey);
    using Result = HotKeyCenter::Result;
    EXPECT_EQ(center.registerHotKey("Open", controlH, [&] { ++fired; }), Result::Registered);
    // Refused for its identifier alone: Control with key 3 is still free, and this attempt does
    // not claim it.
    EXPECT_EQ(center.registerHotKey("Open", *KeyCombo::make(3, CarbonControlKey), [] {}),
              Result::DuplicateIdentifier);
    EXPECT_EQ(*center.keyCombo("Open"), controlH); // the earlier one stays
    EXPECT_EQ(center.registerHotKey("Other", controlH, [] {}), Result::TakenByAnotherHotKey);
    center.markTakenByAnotherProgram(*KeyCombo::make(3, CarbonControlKey));
    EXPECT_EQ(center.registerHotKey("Fav", *KeyCombo::make(3, CarbonControlKey), [] {}),
              Result::TakenByAnotherProgram);
    // A double tap has no key that could be registered.
    EXPECT_EQ(center.registerHotKey("Tap", *KeyCombo::doubleTap(EventModifierShift), [] {}),
              Result::InvalidCombination);

    EXPECT_TRUE(center.press(controlH));
    EXPECT_EQ(fired, 1);
    center.unregisterHotKey("Open");
    // The second call does nothing and leaves no trace: the log below has one "unregister Open".
    center.unregisterHotKey("Open");
    EXPECT_FALSE(center.press("Open"));
    EXPECT_EQ(center.log(), (QStringList{"register Open", "refused Open", "refused Other",
                                         "refused Fav", "refused Tap", "unregister Open"}));
}

TEST(FakeHotKeyCenter, AnActionMayUnregisterItself)
{
    FakeHotKeyCenter center;
    center.registerHotKey("Menu", *KeyCombo::make(4, CarbonControlKey),
                          [&] { center.unregisterHotKey("Menu"); });
    // The action removes its own registration while it runs. The center has to keep the action
    // alive until it returns, or the running lambda would be destroyed.
    EXPECT_TRUE(center.press("Menu"));
    EXPECT_FALSE(center.isRegistered("Menu"));
}

TEST(FakeKeySender, RecordsInOrder)
{
    FakeKeySender sender;
    EXPECT_TRUE(sender.sendBackspaces(5));
    EXPECT_TRUE(sender.sendPaste());
    EXPECT_TRUE(sender.sendShiftSpace());
    // Zero backspaces are refused and not recorded, so the list below has three items.
    EXPECT_FALSE(sender.sendBackspaces(0));
    EXPECT_EQ(sender.sent(), (QStringList{"backspace 5", "paste", "shift+space"}));
    sender.setAvailable(false);
    EXPECT_FALSE(sender.sendCopy());
}

TEST(FakeGlobalEventMonitor, DeliversInjectedEvents)
{
    FakeGlobalEventMonitor monitor;
    QList<MonitoredEvent> received;
    // Without a context object the lambda runs directly within the signal, so the event is in the
    // list once inject() returns, with no event loop.
    QObject::connect(&monitor, &GlobalEventMonitor::eventReceived,
                     [&](const MonitoredEvent& event) { received << event; });
    EXPECT_TRUE(monitor.start());
    monitor.inject(FakeGlobalEventMonitor::keyDown(9, "v", EventModifierCommand));
    ASSERT_EQ(received.size(), 1);
    const MonitoredEvent event = received.at(0);
    EXPECT_EQ(event.keyCode, 9);
    EXPECT_EQ(event.modifierFlags, quint64(EventModifierCommand));
}
