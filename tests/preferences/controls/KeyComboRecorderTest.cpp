// The recorder on the hot-key center's reading of key presses (a fake that
// answers for given native codes).

#include "preferences/controls/KeyComboRecorder.h"

#include "app/hotkeys/ShellHotKeys.h"
#include "platform/core/Settings.h"
#include "tests/fakes/FakeHotKeyCenter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Native scan codes and modifier states as they go into QKeyEvent. The fake center answers by the
// pair of the two, so a press has to carry exactly the values set up in the fixture's constructor.
constexpr quint32 kKeyB = 56, kKeyF5 = 71, kKeyN = 57;
constexpr quint32 kSuperAlt = 0x48;

// Holds a recorder on a fake hot-key center and logs its four signals as text in one list, so that
// a test can compare which signals came and in which order. Tests drive the recorder with press()
// and release() and then read its state and reports().
class KeyComboRecorderTest : public ::testing::Test {
protected:
    // The body runs after all members are initialized, so superAltB can be used here although it
    // is declared last. N is given a reading both plain and with Shift: when the recorder passes
    // over it, the cause is its own rule and not an unknown key.
    KeyComboRecorderTest()
    {
        center.setKeyComboForKeyPress(kKeyB, kSuperAlt, superAltB);
        center.setKeyComboForKeyPress(kKeyN, 0, *KeyCombo::make(45, 0));
        center.setKeyComboForKeyPress(kKeyN, 0x1, *KeyCombo::make(45, CarbonShiftKey));
        center.setKeyComboForKeyPress(kKeyF5, 0, *KeyCombo::make(96, 0));
        QObject::connect(&recorder, &KeyComboRecorder::comboChanged, [this](const KeyCombo& c) {
            m_reports << QStringLiteral("changed ") + c.displayString();
        });
        QObject::connect(&recorder, &KeyComboRecorder::comboCleared,
                         [this] { m_reports << QStringLiteral("cleared"); });
        QObject::connect(&recorder, &KeyComboRecorder::recordingStarted,
                         [this] { m_reports << QStringLiteral("started"); });
        QObject::connect(&recorder, &KeyComboRecorder::recordingEnded,
                         [this] { m_reports << QStringLiteral("ended"); });
    }
    // sendEvent delivers at once and straight to the recorder, so no window or focus is needed and
    // the result can be checked on the next line. Presses that don't depend on the center's
    // reading leave the native values at 0.
    void press(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode = 0, quint32 state = 0)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, state, QString());
        QCoreApplication::sendEvent(&recorder, &event);
    }
    void release(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyRelease, key, modifiers, 0, 0, 0, QString());
        QCoreApplication::sendEvent(&recorder, &event);
    }

    // Every report of the recorder, in order: "changed <combo>", "cleared",
    // "started", "ended".
    QStringList reports() const { return m_reports; }

    // Declared before the recorder, which gets its address, and therefore destroyed after it.
    FakeHotKeyCenter center;
    // Before the recorder: a recorder destroyed while recording still
    // reports that recording ended.
    QStringList m_reports;
    KeyComboRecorder recorder{&center};
    const KeyCombo superAltB = *KeyCombo::make(11, CarbonControlKey | CarbonOptionKey);
};

} // namespace

TEST_F(KeyComboRecorderTest, TheNextKeyWithAModifierBecomesTheCombination)
{
    recorder.startRecording();
    EXPECT_TRUE(recorder.isRecording());
    // Modifiers alone only show what is held.
    press(Qt::Key_Super_L, Qt::NoModifier);
    // The modifiers passed are those held before this press, so Alt is missing from them. The
    // recorder has to add the pressed key itself to show "Alt+Super+…".
    press(Qt::Key_Alt, Qt::MetaModifier);
    EXPECT_EQ(recorder.displayText(), QStringLiteral("Alt+Super+\u2026"));
    // The mirror case: the event of the release still lists Alt as held, and the recorder must
    // take it out to show Super alone.
    release(Qt::Key_Alt, Qt::MetaModifier | Qt::AltModifier);
    EXPECT_EQ(recorder.displayText(), QStringLiteral("Super+\u2026"));
    // Showing the held modifiers sends no signal; the list still has its one entry.
    EXPECT_EQ(reports(), QStringList{QStringLiteral("started")});
    press(Qt::Key_B, Qt::MetaModifier | Qt::AltModifier, kKeyB, kSuperAlt);
    EXPECT_FALSE(recorder.isRecording());
    // Recording ends (our hot keys come back) before the change is told.
    EXPECT_EQ(reports(), (QStringList{QStringLiteral("started"), QStringLiteral("ended"),
                                      QStringLiteral("changed Alt+Super+B")}));
    EXPECT_EQ(recorder.keyCombo(), superAltB);
    EXPECT_EQ(recorder.displayText(), QStringLiteral("Alt+Super+B"));
}

TEST_F(KeyComboRecorderTest, KeysThatPeopleTypeAreNotTakenButFunctionKeysAre)
{
    recorder.startRecording();
    // The center reads this as a valid combination without modifiers, and the next as one with
    // Shift only. Neither may be taken, or the key could no longer be typed elsewhere.
    press(Qt::Key_N, Qt::NoModifier, kKeyN, 0);
    press(Qt::Key_N, Qt::ShiftModifier, kKeyN, 0x1);
    // A key the keyboard reading knows nothing of.
    press(Qt::Key_unknown, Qt::NoModifier, 250, 0);
    // A key that is passed over does not end the recording, so F5 below is still part of the same
    // one. It has no modifier either, yet is accepted.
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(reports(), QStringList{QStringLiteral("started")});
    press(Qt::Key_F5, Qt::NoModifier, kKeyF5, 0);
    EXPECT_EQ(recorder.keyCombo(), KeyCombo::make(96, 0));
}

TEST_F(KeyComboRecorderTest, EscapeCancelsAndTheOldCombinationStays)
{
    recorder.setKeyCombo(superAltB);
    recorder.startRecording();
    // Escape comes with scan code 0, for which the fixture has set up no combination, so the
    // recorder has to know it by its Qt key.
    press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.keyCombo(), superAltB);
    // Cancelling ends the recording without a "changed" or "cleared" report, so nothing that
    // listens would store or arm anything.
    EXPECT_EQ(reports(), (QStringList{QStringLiteral("started"), QStringLiteral("ended")}));
}

TEST_F(KeyComboRecorderTest, TheQuestionsCanRefuseRecordingOrACombination)
{
    // The two questions are asked at different times: mayBeginRecording at the start, mayRecord
    // once a combination has been read.
    recorder.mayBeginRecording = [] { return false; };
    recorder.startRecording();
    EXPECT_FALSE(recorder.isRecording());
    // An empty function counts as a yes; the recording below starts.
    recorder.mayBeginRecording = {};
    recorder.mayRecord = [this](const KeyCombo& combo) { return combo != superAltB; };
    recorder.startRecording();
    press(Qt::Key_B, Qt::MetaModifier | Qt::AltModifier, kKeyB, kSuperAlt);
    // A refused combination leaves the recorder waiting for another one, with nothing set.
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_FALSE(recorder.keyCombo().has_value());
}

TEST_F(KeyComboRecorderTest, ClearingRemovesTheCombinationAndSaysSo)
{
    recorder.setKeyCombo(superAltB);
    recorder.clear();
    // The single entry also shows that setKeyCombo above reported nothing: only changes made
    // through the recorder itself are told, which keeps a refresh from looking like a user's
    // choice.
    EXPECT_EQ(reports(), QStringList{QStringLiteral("cleared")});
    EXPECT_FALSE(recorder.keyCombo().has_value());
    EXPECT_EQ(recorder.displayText(), QStringLiteral("Click to record a shortcut"));
}

// Follows one hot key of the program through a recording. The real ShellHotKeys registers it with
// the fake center, and liftHotKeysWhileRecording ties the suspending of the grabs to the
// recorder's start and end. Without that, pressing a combination the program already holds would
// run its action instead of being recorded.
TEST_F(KeyComboRecorderTest, OurHotKeysLetGoWhileItRecordsAndComeBackAfter)
{
    QTemporaryDir dir;
    Settings settings(dir.filePath(QStringLiteral("settings.plist")));
    int fired = 0;
    ShellHotKeyActions actions;
    actions.openHistoryMenu = [&] { ++fired; };
    ShellHotKeys hotKeys(center, settings, actions);
    hotKeys.registerDefaultHotKeys();
    liftHotKeysWhileRecording(&recorder, hotKeys);
    const KeyCombo superH = *KeyCombo::make(4, CarbonControlKey);

    recorder.startRecording();
    // The fake's press() tells whether a grab took the key. While recording there is none, so the
    // action must not run.
    EXPECT_FALSE(center.press(superH));
    press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(center.press(superH));

    // A recorder that goes while recording gives the keys back too.
    {
        // Never stopped by hand: its destructor at the end of the block reports the end of the
        // recording, and that alone has to give the grabs back.
        KeyComboRecorder passing(&center);
        liftHotKeysWhileRecording(&passing, hotKeys);
        passing.startRecording();
        EXPECT_TRUE(center.grabsSuspended());
    }
    EXPECT_FALSE(center.grabsSuspended());
    // Of the two presses of Super+H only the one after Escape ran the action.
    EXPECT_EQ(fired, 1);
}
