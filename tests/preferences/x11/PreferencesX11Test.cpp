// The General pane in the preferences window on the real desktop: its
// window manager, the X server's hot keys (with xbindkeys as another program
// holding combinations), the sound server's default sink and the settings
// file, clicked and typed at with xdotool as a user's hands would.

#include "OtherKeyProgram.h"
#include "PreferencesDesktop.h"
#include "TestSession.h"
#include "Tools.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "platform/core/Settings.h"
#include "platform/media/PulseOutputVolume.h"
#include "preferences/controls/KeyComboRecorder.h"
#include "preferences/general/CaptureSettings.h"
#include "preferences/general/ClipBrowserSettings.h"
#include "preferences/general/GeneralPane.h"
#include "preferences/general/SoundSettings.h"
#include "preferences/window/PreferencesWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// True means that xdotool ran and sent the input, not that the window has dealt with it. Callers
// wait for the effect.
bool xdotool(const QStringList& arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments).exitCode == 0;
}

// The output loses its final line break, which the check for an ending "yes" below depends on.
QString pactl(const QStringList& arguments)
{
    return QString::fromUtf8(runTool(QStringLiteral("pactl"), arguments).out).trimmed();
}

// Base classes are built in the order listed, so RealKeys is complete by the time &x11Keys is
// handed to PreferencesDesktop.
class PreferencesX11Test : public ::testing::Test,
                           protected RealKeys,
                           protected PreferencesDesktop {
protected:
    PreferencesX11Test() : PreferencesDesktop(&x11Keys) {}

    // A failed ASSERT here skips the test's body, but TearDown() still runs and closes the window.
    void SetUp() override
    {
        ASSERT_TRUE(TestSession::instance().ensurePulseAudio());
        ASSERT_TRUE(keyboard->isValid());
        hotKeys->registerDefaultHotKeys();
        // Set before the pane is made, so that the trigger boxes start from an allowed state with
        // an end key on.
        settings.setBool(DefaultsKey::TrigrSpaceKey, true);

        general = std::make_unique<GeneralPaneServices>(services());
        // The real sound output is used here, which lets the slider test ask the sound server for
        // the outcome.
        general->outputVolume = &output;
        general->trayIconAnchor = [] { return QPointF(900, 24); };
        window.setPaneFactory(PrefsPane::General, [this] {
            pane = new GeneralPane(*general);
            return pane;
        });
        window.showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window(), 10000));
        // General is the only slot filled, so showing the window must have called the factory
        // above.
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override { window.closeWindow(); }

    // Clicks a widget through the X server: a check box on its box, other
    // widgets in their middle.
    bool clickOn(QWidget* widget)
    {
        QPoint inside = widget->rect().center();
        // A check box can be far wider than its label, and a click in the blank part may do
        // nothing. In a box 200 wide the middle is about 100 and becomes 8; in one 10 wide the
        // middle is left of 8 already and stays.
        if (qobject_cast<QCheckBox*>(widget))
            inside.setX(qMin(8, inside.x()));
        const QPoint centre = widget->mapToGlobal(inside);
        const bool sent =
            xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                     QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
        // Let the click arrive.
        waitFor([] { return false; }, 150);
        return sent;
    }
    // The keys go to whatever has the keyboard, so a test that types into a widget clicks on it
    // first.
    bool keys(const QString& combination) { return xdotool({QStringLiteral("key"), combination}); }
    // Presses a combination and then the marker hot key (Super+Shift+C);
    // true when the combination fired `what` before the marker arrived.
    bool fires(const QString& combination, const QString& what)
    {
        // Forgets what fired earlier in the test, which would otherwise count as an answer to this
        // press.
        fired.clear();
        // What the window last asked of the X server (a keyboard grab let go
        // when a recording ended) reaches it before the keys do.
        waitFor([] { return false; }, 150);
        if (!keys(combination) || !keys(QStringLiteral("super+shift+c")))
            return false;
        // The marker is sent last, so once it is here the combination has had its turn and its
        // absence can be told without a long wait. The result is false too when a key couldn't be
        // sent or the marker doesn't come within ten seconds.
        if (!waitFor([&] { return fired.contains(QStringLiteral("marker")); }, 10000))
            return false;
        return fired.contains(what);
    }
    // Opens the file afresh each time, so the answer is what was written to disk and not what the
    // running settings hold in memory.
    QVariant inFile(const QString& key) { return Settings(settings.filePath()).object(key); }
    // A widget on a tab behind the front one can't be clicked, so tests call this before
    // clickOn().
    void showTab(int index) { pane->tabView()->setCurrentIndex(index); }

    // Members are destroyed from the last to the first: the window goes before the services its
    // pane was made with, and those go before the output they point to.
    PulseOutputVolume output;
    std::unique_ptr<GeneralPaneServices> general;
    PreferencesWindow window{&desktopApps};
    GeneralPane* pane = nullptr;
};

} // namespace

TEST_F(PreferencesX11Test, TheWindowShowsOnEveryDesktop)
{
    const ToolResult property = runTool(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.window()->winId()),
                                  QStringLiteral("_NET_WM_DESKTOP")});
    // 4294967295 is 0xFFFFFFFF, the value window managers use in this property for a window on all
    // desktops.
    EXPECT_TRUE(QString::fromUtf8(property.out).contains(QStringLiteral("4294967295")))
        << property.out.constData();
}

TEST_F(PreferencesX11Test, EachClickOnACheckBoxReachesTheSettingsFile)
{
    // The key serves twice, as the check box's object name and as its name in the settings file.
    struct Case {
        int tab;
        const char* key;
    };
    const Case cases[] = {{0, "SaveClips"},    {0, "PastePlainText"},
                          {2, "ShowURLClip"},  {2, "ShowPasswordClipPreview"},
                          {3, "MenuLocation"}, {1, "CBCloseBrowser"}};
    for (const Case& c : cases) {
        showTab(c.tab);
        QCheckBox* box = pane->findChild<QCheckBox*>(QString::fromLatin1(c.key));
        ASSERT_NE(box, nullptr) << c.key;
        ASSERT_TRUE(box->isVisible()) << c.key;
        // The expected value comes from the state before the click, so the test doesn't depend on
        // the defaults: a box that was on must store 0, one that was off 1.
        const bool wasOn = box->isChecked();
        ASSERT_TRUE(clickOn(box)) << c.key;
        EXPECT_TRUE(waitFor([&] { return inFile(QString::fromLatin1(c.key)).isValid(); }, 2000))
            << c.key;
        EXPECT_EQ(inFile(QString::fromLatin1(c.key)).toLongLong(), wasOn ? 0 : 1) << c.key;
    }
}

TEST_F(PreferencesX11Test, NoClickOnTheTriggerBoxesBreaksTheEndKeyRule)
{
    showTab(6);
    const char* names[] = {"TrigrSpaceKey", "TrigrTabKey", "TrigrReturnKey", "TrigrEnterKey",
                           "InstantTrigger"};
    // Indexes into names. The first click is on the Space box, which SetUp() turned on; 4 is the
    // InstantTrigger box, tried between the end keys, and the 3, 3 clicks one box twice running.
    const int sequence[] = {0, 4, 2, 4, 1, 0, 2, 1, 3, 3, 4, 0};
    for (int index : sequence) {
        ASSERT_TRUE(clickOn(pane->findChild<QCheckBox*>(QString::fromLatin1(names[index]))));
        // Writes out pending changes, so the file can be read at once without waiting.
        settings.synchronize();
        Settings file(settings.filePath());
        bool anyEndKey = false;
        for (int key = 0; key < 4; ++key)
            anyEndKey = anyEndKey || file.boolForKey(QString::fromLatin1(names[key]));
        const bool instant = file.boolForKey(QString::fromLatin1(names[4]));
        // With InstantTrigger on, none of the four end keys may be on; with it off, at least one
        // must be. This is checked after each click, so a broken state in between can't hide.
        EXPECT_TRUE(instant ? !anyEndKey : anyEndKey) << "after a click on " << names[index];
    }
}

TEST_F(PreferencesX11Test, TheAppendBoxArmsCtrlAltCAtOnce)
{
    QCheckBox* append = pane->findChild<QCheckBox*>(QStringLiteral("ClipAppend"));
    showTab(0);
    ASSERT_TRUE(clickOn(append));
    ASSERT_TRUE(append->isChecked());
    EXPECT_TRUE(fires(QStringLiteral("ctrl+alt+c"), QStringLiteral("append")));
    ASSERT_TRUE(clickOn(append));
    // The second click must give the combination back just as quickly. The marker inside fires()
    // is what makes this "didn't fire" a real answer.
    EXPECT_FALSE(fires(QStringLiteral("ctrl+alt+c"), QStringLiteral("append")));
}

TEST_F(PreferencesX11Test, TheVolumeSliderAtTwoHundredthsMutesTheSink)
{
    // The sink lives outside the test and may have been left muted, so it is made the default and
    // unmuted first.
    pactl({QStringLiteral("set-default-sink"), QStringLiteral("tessarine_test_sink")});
    pactl({QStringLiteral("set-sink-mute"), QStringLiteral("tessarine_test_sink"),
           QStringLiteral("0")});
    showTab(4);
    QSlider* slider = pane->sounds().volumeSlider();
    const auto muted = [] {
        return pactl({QStringLiteral("get-sink-mute"), QStringLiteral("tessarine_test_sink")})
            .endsWith(QStringLiteral("yes"));
    };
    // The click is there to give the slider the keyboard; End then moves it from wherever the
    // click put it to 100.
    ASSERT_TRUE(clickOn(slider));
    ASSERT_TRUE(keys(QStringLiteral("End")));
    ASSERT_TRUE(waitFor([&] { return slider->value() == 100; }, 3000)) << slider->value();
    // Seen unmuted at 100 first, so the mute found later comes from the move down to 2.
    EXPECT_TRUE(waitFor([&] { return !muted(); }, 5000));
    ASSERT_TRUE(keys(QStringLiteral("Home")));
    // Home gives 0 and each Right adds 1, so two of them give 2, which is stored as 0.02.
    ASSERT_TRUE(keys(QStringLiteral("Right")));
    ASSERT_TRUE(keys(QStringLiteral("Right")));
    ASSERT_TRUE(waitFor([&] { return slider->value() == 2; }, 3000)) << slider->value();
    EXPECT_TRUE(waitFor(muted, 5000));
    // Compared within a small margin, because 0.02 has no exact binary form.
    EXPECT_TRUE(waitFor(
        [&] { return qAbs(inFile(DefaultsKey::SoundVolume).toDouble() - 0.02) < 1e-6; }, 2000));
}

TEST_F(PreferencesX11Test, RecordingSuperAltBArmsItAndFreesSuperB)
{
    showTab(1);
    KeyComboRecorder* recorder = pane->clipBrowser().recorder();
    // The combination the test starts from is Super+B: Super is held as CarbonControlKey, and Alt,
    // recorded below, adds CarbonOptionKey.
    ASSERT_EQ(recorder->keyCombo(), KeyCombo::make(11, CarbonControlKey));
    ASSERT_TRUE(clickOn(recorder->findChild<QPushButton*>(QStringLiteral("recorderField"))));
    ASSERT_TRUE(recorder->isRecording());
    ASSERT_TRUE(keys(QStringLiteral("super+alt+b")));
    ASSERT_TRUE(waitFor([&] { return !recorder->isRecording(); }, 5000));
    EXPECT_EQ(recorder->keyCombo(), KeyCombo::make(11, CarbonControlKey | CarbonOptionKey));
    EXPECT_TRUE(fires(QStringLiteral("super+alt+b"), QStringLiteral("browser")));
    EXPECT_TRUE(waitFor(
        [&] {
            // The file holds the combination in archived form, so it is unpacked and compared as a
            // combination, not byte by byte.
            return KeyCombo::unarchive(inFile(QStringLiteral("ClipBrowser")).toByteArray()).combo ==
                   KeyCombo::make(11, CarbonControlKey | CarbonOptionKey);
        },
        2000));

    // Super+B now reaches another program.
    OtherKeyProgram other(dir.path(), QStringLiteral("Mod4 + b"));
    // The X server lets only one program hold a combination. This one is started after the
    // recording, when Super+B should be free, and it sees the key only if the window has let go of
    // it.
    ASSERT_TRUE(other.running());
    ASSERT_TRUE(keys(QStringLiteral("super+b")));
    EXPECT_TRUE(waitFor([&] { return other.pressed(); }, 5000)) << other.errors().constData();
}

TEST_F(PreferencesX11Test, ACombinationAnotherProgramHoldsIsReportedAndTheOldOneKept)
{
    // Started before the recording, so the combination is taken when the window tries to get it.
    OtherKeyProgram other(dir.path(), QStringLiteral("Mod4+Mod1 + k"));
    ASSERT_TRUE(other.running());
    showTab(1);
    KeyComboRecorder* recorder = pane->clipBrowser().recorder();
    // The stored bytes are kept to show that a refusal leaves the setting untouched, not merely
    // that the recorder displays the old combination.
    const QByteArray stored = settings.dataForKey(QStringLiteral("ClipBrowser"));
    ASSERT_TRUE(clickOn(recorder->findChild<QPushButton*>(QStringLiteral("recorderField"))));
    ASSERT_TRUE(recorder->isRecording());
    ASSERT_TRUE(keys(QStringLiteral("super+alt+k")));
    ASSERT_TRUE(waitFor([&] { return !recorder->isRecording(); }, 5000));
    EXPECT_EQ(recorder->refusalText(), QStringLiteral("Alt+Super+K is used by another program."));
    EXPECT_EQ(recorder->keyCombo(), KeyCombo::make(11, CarbonControlKey));
    EXPECT_EQ(settings.dataForKey(QStringLiteral("ClipBrowser")), stored);
    // The recorder had the keyboard: the other program saw nothing.
    EXPECT_FALSE(other.pressed());
    // The old hot key must still work after the refusal, not just be shown.
    EXPECT_TRUE(fires(QStringLiteral("super+b"), QStringLiteral("browser")));
}
