// The paste hot-key recorder view, fed key events as the X server gives them
// to a focused widget (a modifier's own press doesn't carry it yet).

#include "preferences/hotkeys/PasteHotKeyRecordView.h"

#include "platform/core/Settings.h"
#include "tests/fakes/FakeHotKeyCenter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

constexpr quint32 kKeyK = 45, kKeyF5 = 71;

// What the view tells, and whether it may take double taps.
class Recorder : public QObject {
public:
    explicit Recorder(PasteHotKeyRecordView& view)
    {
        view.acceptsCombination = [this](const KeyCombo& combo) {
            return !(refuseDoubleTaps && combo.doubledModifiers());
        };
        connect(&view, &PasteHotKeyRecordView::combinationCleared, this,
                [this] { reports << "cleared"; });
        connect(&view, &PasteHotKeyRecordView::combinationRecorded, this,
                [this](const KeyCombo& combo) { reports << "changed " + combo.displayString(); });
        connect(&view, &PasteHotKeyRecordView::recordingChanged, this, [this](bool recording) {
            if (!recording)
                reports << "ended";
        });
    }
    bool refuseDoubleTaps = false;
    QStringList reports;
};

class PasteHotKeyRecordViewTest : public ::testing::Test {
protected:
    PasteHotKeyRecordViewTest()
    {
        center.setKeyComboForKeyPress(kKeyK, 0x4, *KeyCombo::make(40, CarbonCommandKey));
        center.setKeyComboForKeyPress(kKeyK, 0, *KeyCombo::make(40, 0));
        center.setKeyComboForKeyPress(kKeyF5, 0, *KeyCombo::make(96, 0));
        view.resize(200, 28);
    }
    void key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 scan = 0,
             quint32 state = 0)
    {
        QKeyEvent event(type, key, modifiers, scan, 0, state, QString());
        QCoreApplication::sendEvent(&view, &event);
    }
    void press(int k, Qt::KeyboardModifiers m, quint32 scan = 0, quint32 state = 0)
    {
        key(QEvent::KeyPress, k, m, scan, state);
    }
    void release(int k, Qt::KeyboardModifiers m) { key(QEvent::KeyRelease, k, m); }

    QTemporaryDir dir;
    Settings settings{dir.filePath(QStringLiteral("settings.plist"))};
    FakeHotKeyCenter center;
    PasteHotKeyRecordView view{&center, &settings};
    Recorder recorder{view};
};

TEST_F(PasteHotKeyRecordViewTest, ALoneModifierIsTakenAsItsDoubleTapAndItsCodeStored)
{
    struct Case {
        int key;
        Qt::KeyboardModifier modifier;
        quint64 flag;
        int currId;
        const char* settingsKey;
        int code;
    };
    const Case cases[] = {
        {Qt::Key_Alt, Qt::AltModifier, EventModifierOption, 0, "MULTIPLEClipPastingKey", 3},
        {Qt::Key_Alt, Qt::AltModifier, EventModifierOption, 10, "SingleClipPastingKey", 3},
        {Qt::Key_Control, Qt::ControlModifier, EventModifierCommand, 0, "MULTIPLEClipPastingKey",
         0},
        {Qt::Key_Super_L, Qt::MetaModifier, EventModifierControl, 0, "MULTIPLEClipPastingKey", 1},
        {Qt::Key_Shift, Qt::ShiftModifier, EventModifierShift, 10, "SingleClipPastingKey", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settingsKey);
        recorder.reports.clear();
        view.currId = c.currId;
        ASSERT_TRUE(view.beginRecording());
        press(c.key, Qt::NoModifier);
        EXPECT_FALSE(view.isRecording());
        EXPECT_EQ(view.keyCombo(), KeyCombo::doubleTap(c.flag));
        EXPECT_EQ(settings.integerForKey(QString::fromLatin1(c.settingsKey)), c.code);
        release(c.key, c.modifier);
        EXPECT_EQ(recorder.reports.size(), 2) << recorder.reports.join(',').toStdString();
        EXPECT_EQ(view.shownModifiers(), c.flag);
    }
}

TEST_F(PasteHotKeyRecordViewTest, AChordAndItsReleaseRecordNothing)
{
    view.beginRecording();
    press(Qt::Key_Alt, Qt::ControlModifier); // Ctrl held, Alt pressed
    EXPECT_TRUE(view.isRecording());
    release(Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier); // Ctrl still held
    EXPECT_TRUE(view.isRecording());
    EXPECT_FALSE(view.keyCombo().has_value());
    EXPECT_TRUE(recorder.reports.isEmpty());
}

TEST_F(PasteHotKeyRecordViewTest, KeysWithModifiersAndFunctionKeysAreOrdinaryCombinations)
{
    recorder.refuseDoubleTaps = true;
    view.beginRecording();
    press(Qt::Key_Control, Qt::NoModifier);
    EXPECT_TRUE(view.isRecording());
    press(Qt::Key_K, Qt::ControlModifier, kKeyK, 0x4);
    EXPECT_EQ(view.keyCombo(), KeyCombo::make(40, CarbonCommandKey));
    EXPECT_FALSE(settings.contains(QStringLiteral("MULTIPLEClipPastingKey")));

    view.beginRecording();
    press(Qt::Key_K, Qt::NoModifier, kKeyK, 0);
    EXPECT_TRUE(view.isRecording());
    press(Qt::Key_F5, Qt::NoModifier, kKeyF5, 0);
    EXPECT_EQ(view.keyCombo(), KeyCombo::make(96, 0));
    EXPECT_FALSE(view.isRecording());
}

TEST_F(PasteHotKeyRecordViewTest, SpaceStartsEscapeEndsAndTheClearButtonClears)
{
    press(Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(view.isRecording());
    press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(view.isRecording());

    view.setKeyCombo(KeyCombo::doubleTap(EventModifierOption));
    settings.setInteger(QStringLiteral("MULTIPLEClipPastingKey"), 3);
    view.beginRecording();
    recorder.reports.clear();
    view.clearButton()->click();
    EXPECT_FALSE(view.keyCombo().has_value());
    EXPECT_EQ(recorder.reports, (QStringList{"cleared", "ended"}));
    EXPECT_EQ(settings.integerForKey(QStringLiteral("MULTIPLEClipPastingKey")), 3);
}

TEST_F(PasteHotKeyRecordViewTest, ADisabledViewStopsRecordingAndStartsNone)
{
    view.beginRecording();
    view.setEnabled(false);
    EXPECT_FALSE(view.isRecording());
    EXPECT_FALSE(view.beginRecording());
    QTest::mouseClick(&view, Qt::LeftButton);
    EXPECT_FALSE(view.isRecording());
    view.setEnabled(true);
    QTest::mouseClick(&view, Qt::LeftButton);
    EXPECT_TRUE(view.isRecording());
    // It draws at any size without complaint.
    view.resize(120, 22);
    EXPECT_FALSE(view.grab().isNull());
}

} // namespace
