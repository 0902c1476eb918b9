// The Hot Keys pane in the preferences window on the real X server's hot
// keys, driven with xdotool; xbindkeys is the other program that holds
// combinations.

#include "OtherKeyProgram.h"
#include "PreferencesDesktop.h"
#include "TestSession.h"
#include "Tools.h"

#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/UiTitles.h"
#include "preferences/controls/KeyComboRecorder.h"
#include "preferences/hotkeys/HotKeysPane.h"
#include "preferences/window/PreferencesWindow.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Recorded = ShellHotKeys::Recorded;

bool xdotool(const QStringList& arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments).exitCode == 0;
}

void settle(int ms)
{
    waitFor([] { return false; }, ms);
}

class HotKeysPaneX11Test : public ::testing::Test,
                           protected RealKeys,
                           protected PreferencesDesktop {
protected:
    HotKeysPaneX11Test() : PreferencesDesktop(&x11Keys) {}

    void SetUp() override
    {
        ASSERT_TRUE(keyboard->isValid());
        writeFirstRunSettings();
        window.setPaneFactory(PrefsPane::HotKeys, [this] {
            pane = new HotKeysPane(services(), hotKeys.get());
            return pane;
        });
        window.showPane(PrefsPane::HotKeys);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window(), 10000));
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override { window.closeWindow(); }

    // Clicks a widget through the X server: a radio button on its
    // indicator (the row's empty space past its label takes no click), other
    // widgets in their middle.
    bool clickOn(QWidget* widget)
    {
        QPoint inside = widget->rect().center();
        if (qobject_cast<QRadioButton*>(widget))
            inside.setX(qMin(8, inside.x()));
        const QPoint centre = widget->mapToGlobal(inside);
        const bool sent =
            xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                     QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
        settle(150);
        return sent;
    }
    bool keys(const QString& combination) { return xdotool({QStringLiteral("key"), combination}); }
    // Presses a combination, then the marker hot key (Super+Shift+C); true
    // when the combination fired `what` before the marker arrived.
    bool fires(const QString& combination, const QString& what)
    {
        fired.clear();
        settle(150);
        if (!keys(combination) || !keys(QStringLiteral("super+shift+c")))
            return false;
        if (!waitFor([&] { return fired.contains(QStringLiteral("marker")); }, 10000))
            return false;
        return fired.contains(what);
    }
    bool recordWithKeys(KeyComboRecorder* recorder, const QString& combination)
    {
        if (!clickOn(recorder->findChild<QPushButton*>(QStringLiteral("recorderField"))) ||
            !recorder->isRecording())
            return false;
        return keys(combination) && waitFor([&] { return !recorder->isRecording(); }, 5000);
    }

    PreferencesWindow window{&desktopApps};
    HotKeysPane* pane = nullptr;
};

TEST_F(HotKeysPaneX11Test, ARecordedEmojiHotKeyFiresWithNumLockOnAndFreesTheOldOne)
{
    KeyComboRecorder* recorder = pane->recorder(Recorded::emoji);
    ASSERT_TRUE(recordWithKeys(recorder, QStringLiteral("super+alt+j")));
    EXPECT_EQ(recorder->keyCombo(), KeyCombo::make(38, CarbonControlKey | CarbonOptionKey));
    EXPECT_TRUE(fires(QStringLiteral("super+alt+j"), QStringLiteral("emoji")));
    EXPECT_FALSE(fires(QStringLiteral("super+e"), QStringLiteral("emoji")));
    ASSERT_TRUE(keys(QStringLiteral("Num_Lock")));
    EXPECT_TRUE(fires(QStringLiteral("super+alt+j"), QStringLiteral("emoji")));
    ASSERT_TRUE(keys(QStringLiteral("Num_Lock")));
}

TEST_F(HotKeysPaneX11Test, AClearedHotKeyStaysClearedAfterARestart)
{
    ASSERT_TRUE(clickOn(pane->recorder(Recorded::ocr)->findChild<QToolButton*>()));
    EXPECT_FALSE(fires(QStringLiteral("super+o"), QStringLiteral("ocr")));
    hotKeys->unregisterAll();
    ShellHotKeyActions actions;
    actions.openScreenTextCapture = [this] { fired << QStringLiteral("ocr"); };
    actions.openTextSelectionClipSetMenu = [this] { fired << QStringLiteral("marker"); };
    ShellHotKeys restarted(x11Keys, settings, actions);
    restarted.setDefaultHotKeys();
    EXPECT_FALSE(fires(QStringLiteral("super+o"), QStringLiteral("ocr")));
    restarted.unregisterAll();
}

// The hot key kept here is OCR's Super+O, which nobody else holds.
TEST_F(HotKeysPaneX11Test, ACombinationAnotherProgramHoldsIsRefusedAndTheOldOneWorks)
{
    ASSERT_TRUE(fires(QStringLiteral("super+o"), QStringLiteral("ocr")));
    OtherKeyProgram other(dir.path(), QStringLiteral("Mod4+Mod1 + k"));
    ASSERT_TRUE(other.running());
    KeyComboRecorder* recorder = pane->recorder(Recorded::ocr);
    const std::optional<KeyCombo> old = recorder->keyCombo();
    const QByteArray stored = settings.dataForKey(ShellHotKeys::identifier(Recorded::ocr));
    ASSERT_TRUE(recordWithKeys(recorder, QStringLiteral("super+alt+k")));
    EXPECT_EQ(recorder->refusalText(), QStringLiteral("Alt+Super+K is used by another program."));
    EXPECT_EQ(recorder->keyCombo(), old);
    EXPECT_EQ(settings.dataForKey(ShellHotKeys::identifier(Recorded::ocr)), stored);
    EXPECT_TRUE(fires(QStringLiteral("super+o"), QStringLiteral("ocr")));
}

TEST_F(HotKeysPaneX11Test, ThePasteGroupsNoneFreesSuperShiftVForAnotherProgram)
{
    EXPECT_TRUE(fires(QStringLiteral("super+shift+v"), QStringLiteral("paste menu")));
    ASSERT_TRUE(clickOn(pane->choiceButton(ShellHotKeys::MenuGroup::paste, 0)));
    ASSERT_TRUE(pane->choiceButton(ShellHotKeys::MenuGroup::paste, 0)->isChecked());
    OtherKeyProgram other(dir.path(), QStringLiteral("Mod4+Shift + v"));
    ASSERT_TRUE(other.running());
    ASSERT_TRUE(keys(QStringLiteral("super+shift+v")));
    EXPECT_TRUE(waitFor([&] { return other.pressed(); }, 5000));
}

} // namespace
