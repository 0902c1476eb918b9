// The General pane's clip-browser tab: radio groups, box sizes, the side
// pop-ups, the stay-in-front box and the clip browser's hot key.

#include "PreferencesFixture.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "preferences/controls/KeyComboRecorder.h"
#include "preferences/general/ClipBrowserSettings.h"
#include "preferences/general/GeneralPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>

namespace {

// Drives the clip-browser tab through its real controls and checks three things side by side: what
// the controls show, what lies in the settings file and what was posted to the browser. The
// helpers return layout and zoom as lists of flags in a fixed order, so shown and stored state can
// be compared directly.
class GeneralBrowserTest : public PreferencesFixture {
protected:
    void SetUp() override { writeFirstRunSettings(); }
    ClipBrowserSettings& browser() { return pane().clipBrowser(); }

    // The layout keys in their stored order, as stored.
    QList<bool> layoutKeys()
    {
        // A key missing from the file reads as false here, just like one stored as false.
        QList<bool> keys;
        for (const char* key :
             {"CircularLayout", "SpreadSheetLayout", "LineLayout", "SineWaveLayout"})
            keys << storedInFile(QString::fromLatin1(key)).toBool();
        return keys;
    }
    QList<bool> shownLayout()
    {
        // The buttons are indexed in the order of layoutKeys(), so position 2 is the line layout
        // in both lists.
        QList<bool> shown;
        for (int i = 0; i < ClipBrowserSettings::kLayouts; ++i)
            shown << browser().layoutButton(i)->isChecked();
        return shown;
    }
    QList<bool> shownZoom()
    {
        QList<bool> shown;
        for (int i = 0; i < ClipBrowserSettings::kZoomSteps; ++i)
            shown << browser().zoomButton(i)->isChecked();
        return shown;
    }
    // A key press in the recorder as the X server delivers it.
    void press(KeyComboRecorder* recorder, int key, Qt::KeyboardModifiers modifiers,
               quint32 scanCode, quint32 state)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, state, QString());
        QCoreApplication::sendEvent(recorder, &event);
    }
    // Records the given combination whatever it is: the fake center is told to read the one native
    // press 56/0x48 as that combination, which must happen before the press. The Qt key B in the
    // event doesn't have to match; Super+H is recorded this way too.
    void record(KeyComboRecorder* recorder, const KeyCombo& combo)
    {
        center.setKeyComboForKeyPress(56, 0x48, combo);
        recorder->startRecording();
        press(recorder, Qt::Key_B, Qt::MetaModifier | Qt::AltModifier, 56, 0x48);
    }
};

const KeyCombo kSuperB = *KeyCombo::make(11, CarbonControlKey);
const KeyCombo kSuperAltB = *KeyCombo::make(11, CarbonControlKey | CarbonOptionKey);

} // namespace

TEST_F(GeneralBrowserTest, ALayoutChoiceStoresAllFourKeysAndPostsOnce)
{
    // The choice starts at the line layout, so the click below has one key to turn on and another
    // to turn off.
    EXPECT_EQ(shownLayout(), (QList<bool>{false, false, true, false}));
    click(browser().layoutButton(1));
    EXPECT_EQ(layoutKeys(), (QList<bool>{false, true, false, false}));
    EXPECT_EQ(shownLayout(), (QList<bool>{false, true, false, false}));
    // Four keys are written but the browser is told once; otherwise it would be told of states in
    // between, such as two layouts on at a time.
    EXPECT_EQ(posted, QStringList{QStringLiteral("browserSettingChanged layout")});
    // The layout flags go into the file as true booleans, not as the numbers 0 and 1.
    EXPECT_EQ(storedInFile(QStringLiteral("SpreadSheetLayout")).typeId(), QMetaType::Bool);
}

TEST_F(GeneralBrowserTest, AZoomChoiceStoresAllFiveKeysAndPostsOnce)
{
    click(browser().zoomButton(2));
    QList<bool> stored;
    for (const char* key : {"ZeroXSize", "OneXSize", "TwoXSize", "FourXSize", "EightXSize"})
        stored << storedInFile(QString::fromLatin1(key)).toBool();
    EXPECT_EQ(stored, (QList<bool>{false, false, true, false, false}));
    // The buttons follow the order of the five keys above, so the two lists can be compared as
    // they are.
    EXPECT_EQ(shownZoom(), stored);
    EXPECT_EQ(posted, QStringList{QStringLiteral("browserSettingChanged zoom")});
}

// The flags are separate keys, so a file can have several on, or none. The refresh must still
// check exactly one button of each group, by a fixed order of precedence and a fallback.
TEST_F(GeneralBrowserTest, TheRefreshShowsTheFirstLayoutAndZoomThatIsOn)
{
    struct Case {
        const char* what;
        QStringList on;
        QList<bool> layout;
        QList<bool> zoom;
    };
    // The precedence is not the stored order throughout: the circle comes before the grid, as
    // stored, but EightXSize, the last key, wins over OneXSize. With nothing on, the layout falls
    // back to the line (index 2) and the zoom to none (index 0).
    const Case cases[] = {
        {"circle before grid",
         {"CircularLayout", "SpreadSheetLayout", "OneXSize"},
         {true, false, false, false},
         {false, true, false, false, false}},
        {"no layout key on is the line",
         {"OneXSize"},
         {false, false, true, false},
         {false, true, false, false, false}},
        {"eight before one",
         {"EightXSize", "OneXSize"},
         {false, false, true, false},
         {false, false, false, false, true}},
        {"no zoom key on is no zoom",
         {"SineWaveLayout"},
         {false, false, false, true},
         {true, false, false, false, false}},
    };
    // The pane is built first, so that the cases test prepareToShow on a pane that already shows
    // something else.
    pane();
    for (const Case& c : cases) {
        // All nine keys are turned off before each case, or flags of the case before would take
        // part in the choice.
        for (const char* key :
             {"CircularLayout", "SpreadSheetLayout", "LineLayout", "SineWaveLayout", "ZeroXSize",
              "OneXSize", "TwoXSize", "FourXSize", "EightXSize"})
            settings.setBool(QString::fromLatin1(key), false);
        for (const QString& key : c.on)
            settings.setBool(key, true);
        pane().prepareToShow();
        EXPECT_EQ(shownLayout(), c.layout) << c.what;
        EXPECT_EQ(shownZoom(), c.zoom) << c.what;
    }
}

// With the pair box on, one slider drives both sizes; with it off, each goes its own way. The
// browser hears only of the slider that was moved, even when the other one followed.
TEST_F(GeneralBrowserTest, PairSquareMovesBothSizesAndPostsOnlyTheMovedOne)
{
    click(pane().findChild<QCheckBox*>(QStringLiteral("CBPairSquare")));
    // Drops whatever the click on the box posted, so that the list below holds the slider's posts
    // alone.
    posted.clear();
    browser().widthSlider()->setValue(150);
    EXPECT_EQ(storedInFile(DefaultsKey::CBBoxWidth).toLongLong(), 150);
    EXPECT_EQ(storedInFile(DefaultsKey::CBBoxHeight).toLongLong(), 150);
    EXPECT_EQ(browser().heightSlider()->value(), 150);
    EXPECT_EQ(browser().heightLabel()->text(), QStringLiteral("Height = 150"));
    EXPECT_EQ(browser().widthLabel()->text(), QStringLiteral("Width = 150"));
    // The height was stored and its slider moved as well, yet there is no "height" post. A
    // follower that posted, or drove its partner in turn, would show up here.
    EXPECT_EQ(posted, QStringList{QStringLiteral("browserSettingChanged width")});

    // The second click turns pairing off, so the height goes to 90 while the width stays at 150.
    click(pane().findChild<QCheckBox*>(QStringLiteral("CBPairSquare")));
    posted.clear();
    browser().heightSlider()->setValue(90);
    EXPECT_EQ(storedInFile(DefaultsKey::CBBoxHeight).toLongLong(), 90);
    EXPECT_EQ(storedInFile(DefaultsKey::CBBoxWidth).toLongLong(), 150);
    EXPECT_EQ(posted, QStringList{QStringLiteral("browserSettingChanged height")});

    posted.clear();
    browser().gapSlider()->setValue(25);
    EXPECT_EQ(browser().gapLabel()->text(), QStringLiteral("Gap = 25"));
    EXPECT_EQ(storedInFile(DefaultsKey::CBBoxGap).toLongLong(), 25);
    EXPECT_EQ(posted, QStringList{QStringLiteral("browserSettingChanged gap")});
}

// The repair happens when the pane is about to be shown and is written back to the file, not just
// displayed, so other readers of the key get 100 as well.
TEST_F(GeneralBrowserTest, ABoxSizeBelowOneIsRepairedToOneHundred)
{
    pane();
    for (const char* key : {"CBBoxWidth", "CBBoxHeight"}) {
        settings.setInteger(QString::fromLatin1(key), 0);
        pane().prepareToShow();
        EXPECT_EQ(storedInFile(QString::fromLatin1(key)).toLongLong(), 100) << key;
    }
}

// Both pop-ups edit the one key CursorAgainstSide. Whichever is used, the other must follow
// without posting a second time.
TEST_F(GeneralBrowserTest, TheTwoSidePopUpsShowOneSetting)
{
    QComboBox* first = browser().positionPopUp(0);
    QComboBox* second = browser().positionPopUp(1);
    EXPECT_EQ(first->currentText(), QStringLiteral("Right"));
    EXPECT_EQ(second->currentText(), QStringLiteral("Right"));
    for (QComboBox* chosen : {first, second}) {
        for (const char* side : {"Bottom", "Top/Center", "Left"}) {
            posted.clear();
            const int index = chosen->findText(QString::fromLatin1(side));
            chosen->setCurrentIndex(index);
            // Qt sends activated only for a choice by the user, not for setCurrentIndex, so the
            // test sends it by hand to stand for that choice.
            Q_EMIT chosen->activated(index);
            EXPECT_EQ(storedInFile(DefaultsKey::CursorAgainstSide).toString(),
                      QString::fromLatin1(side));
            // The second round starts from "Left", where the first ended, and goes to "Bottom", so
            // every step is a real change for both pop-ups.
            EXPECT_EQ((chosen == first ? second : first)->currentText(), QString::fromLatin1(side));
            EXPECT_EQ(posted, QStringList{QStringLiteral("browserSettingChanged position")});
        }
    }
    // With the key gone, the refresh has to fall back to "Right" and not leave the last choice,
    // "Left", standing.
    settings.removeObject(DefaultsKey::CursorAgainstSide);
    pane().prepareToShow();
    EXPECT_EQ(first->currentText(), QStringLiteral("Right"));
}

// The setting is stored in any case, but it is applied at once only when a browser is open. The
// first click finds none and the count stays 0; the second finds one and the count goes to 1.
TEST_F(GeneralBrowserTest, StayInFrontReachesOnlyAnOpenBrowser)
{
    QCheckBox* front = pane().findChild<QCheckBox*>(QStringLiteral("CBShowFrontmost"));
    click(front);
    EXPECT_EQ(frontmostApplied, 0);
    browserOpen = true;
    click(front);
    EXPECT_EQ(frontmostApplied, 1);
    EXPECT_EQ(storedInFile(DefaultsKey::CBShowFrontmost).toLongLong(), 1);
}

// ---------------------------------------------------------------------------
// The clip browser's hot key

TEST_F(GeneralBrowserTest, ARecordedCombinationIsStoredAndArmedInPlaceOfTheOld)
{
    // The whole path of a new hot key: the recorder reads it, the settings store it as an archive,
    // and the center arms it under the identifier ClipBrowser.
    KeyComboRecorder* recorder = browser().recorder();
    EXPECT_EQ(recorder->keyCombo(), kSuperB);
    record(recorder, kSuperAltB);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->keyCombo(), kSuperAltB);
    EXPECT_EQ(KeyCombo::unarchive(storedInFile(QStringLiteral("ClipBrowser")).toByteArray()).combo,
              kSuperAltB);
    EXPECT_EQ(center.keyCombo(QStringLiteral("ClipBrowser")), kSuperAltB);
    // The old combination must be let go, not just joined by the new one.
    EXPECT_FALSE(center.press(kSuperB));
    EXPECT_TRUE(center.press(kSuperAltB));
    EXPECT_EQ(fired, QStringList{QStringLiteral("browser")});
    // Recording lifted our grabs and gave them back before arming.
    const QStringList log = center.log();
    // The search runs from the end because an earlier entry may stem from arming the first hot
    // key; the one that counts is the last. Arming has to follow the resume, as the change is told
    // only after recording has ended.
    EXPECT_LT(log.indexOf(QStringLiteral("resume")),
              log.lastIndexOf(QStringLiteral("register "
                                             "ClipBrowser")));
    EXPECT_FALSE(center.grabsSuspended());
}

// A refusal must leave everything as it was: the recorder shows the old combination again, the
// stored bytes are untouched and the old hot key stays armed. The user learns the reason from the
// recorder's refusal text.
TEST_F(GeneralBrowserTest, ACombinationTheSystemRefusesIsShownAndTheOldOneKept)
{
    KeyComboRecorder* recorder = browser().recorder();
    const QByteArray before = storedInFile(QStringLiteral("ClipBrowser")).toByteArray();
    struct Case {
        const char* what;
        KeyCombo wanted;
        const char* reason;
    };
    center.markTakenByAnotherProgram(kSuperAltB);
    // The two cases are refused for different reasons: the first combination is held by another
    // program, the second by the program's own history menu.
    const Case cases[] = {
        {"another program's", kSuperAltB, "Alt+Super+B is used by another program."},
        {"the history menu's", *KeyCombo::make(4, CarbonControlKey),
         "Super+H is already one of Tessarine's hot keys."},
    };
    for (const Case& c : cases) {
        // Both cases use the same recorder, so a refusal must also leave it able to record again.
        record(recorder, c.wanted);
        EXPECT_EQ(recorder->keyCombo(), kSuperB) << c.what;
        EXPECT_EQ(recorder->refusalText(), QString::fromUtf8(c.reason)) << c.what;
        EXPECT_EQ(storedInFile(QStringLiteral("ClipBrowser")).toByteArray(), before) << c.what;
        EXPECT_EQ(center.keyCombo(QStringLiteral("ClipBrowser")), kSuperB) << c.what;
    }
}

TEST_F(GeneralBrowserTest, AClearedHotKeyStaysClearedAfterARestart)
{
    KeyComboRecorder* recorder = browser().recorder();
    recorder->clear();
    EXPECT_FALSE(center.isRegistered(QStringLiteral("ClipBrowser")));
    // Cleared is a stored value of its own and not a missing key, so the next start can tell it
    // from a hot key that was never set.
    EXPECT_TRUE(storedInFile(QStringLiteral("ClipBrowser")).isValid());
    EXPECT_FALSE(recorder->keyCombo().has_value());

    // The next run arms what is stored.
    hotKeys->unregisterAll();
    ShellHotKeys nextRun(center, settings, {});
    nextRun.setDefaultHotKeys();
    EXPECT_FALSE(center.isRegistered(QStringLiteral("ClipBrowser")));
    // The recorder too must read the stored state as "no combination" and not bring back Super+B.
    pane().prepareToShow();
    EXPECT_FALSE(recorder->keyCombo().has_value());
}
