// The Hot Keys pane on the shell's hot keys over an in-memory hot-key center:
// what each control stores, and which hot keys are armed afterwards.

#include "PreferencesDesktop.h"

#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "preferences/controls/KeyComboRecorder.h"
#include "preferences/general/ClipBrowserSettings.h"
#include "preferences/general/GeneralPane.h"
#include "preferences/hotkeys/HotKeysPane.h"
#include "preferences/hotkeys/MenuHotKeyChoice.h"
#include "preferences/window/AccessiblePreferences.h"
#include "tests/app/support/GuiUpdateLog.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Recorded = ShellHotKeys::Recorded;
using MenuGroup = ShellHotKeys::MenuGroup;

constexpr quint32 kKeyJ = 44, kKeyK = 45;
constexpr quint32 kSuperAlt = 0x48;

class HotKeysPaneTest : public ::testing::Test, protected PreferencesDesktop {
protected:
    HotKeysPaneTest()
    {
        writeFirstRunSettings();
        center.setKeyComboForKeyPress(kKeyJ, kSuperAlt, superAltJ);
        center.setKeyComboForKeyPress(kKeyK, kSuperAlt, superAltK);
        QObject::connect(&guiUpdates, &GuiUpdateRequests::browserSettingChanged, &observers,
                         [this](BrowserSetting setting) {
                             posted << QStringLiteral("browserSettingChanged ") +
                                           GuiUpdateLog::describe(setting);
                         });
    }
    HotKeysPane& pane(bool withShell = true)
    {
        if (!m_pane)
            m_pane = std::make_unique<HotKeysPane>(services(), withShell ? hotKeys.get() : nullptr);
        m_pane->prepareToShow();
        return *m_pane;
    }
    // Records through the recorder's own key handling: a click starts it,
    // the key press (as the X server codes it) ends it.
    void record(KeyComboRecorder* recorder, quint32 scanCode)
    {
        recorder->startRecording();
        QKeyEvent event(QEvent::KeyPress, Qt::Key_J, Qt::MetaModifier | Qt::AltModifier, scanCode,
                        0, kSuperAlt, QString());
        QCoreApplication::sendEvent(recorder, &event);
    }
    // The identifiers of the group armed in the center.
    QStringList armedOf(MenuGroup group) const
    {
        QStringList armed;
        for (const MenuChoiceRow& row : menuChoiceRows(group))
            if (!row.identifier.isEmpty() && center.isRegistered(row.identifier))
                armed << QString(row.identifier);
        return armed;
    }
    QStringList trueSettingsOf(MenuGroup group) const
    {
        QStringList on;
        for (const MenuChoiceRow& row : menuChoiceRows(group))
            if (settings.boolForKey(row.setting))
                on << QString(row.setting);
        return on;
    }

    const KeyCombo superAltJ = *KeyCombo::make(38, CarbonControlKey | CarbonOptionKey);
    const KeyCombo superAltK = *KeyCombo::make(40, CarbonControlKey | CarbonOptionKey);
    QObject observers;
    QStringList posted;
    std::unique_ptr<HotKeysPane> m_pane;
};

TEST_F(HotKeysPaneTest, EachRecorderStoresArmsAndReleasesItsOwnHotKey)
{
    const Recorded all[] = {Recorded::clearHistory,    Recorded::openHistoryMenu,
                            Recorded::openArchiveMenu, Recorded::ocr,
                            Recorded::emoji,           Recorded::ai,
                            Recorded::clipBrowser};
    for (Recorded which : all) {
        SCOPED_TRACE(ShellHotKeys::identifier(which).toStdString());
        const QString id = ShellHotKeys::identifier(which);
        const std::optional<KeyCombo> old = center.keyCombo(id);
        ASSERT_TRUE(old.has_value());
        KeyComboRecorder* recorder = pane().recorder(which);
        EXPECT_EQ(recorder->keyCombo(), old);

        record(recorder, kKeyJ);
        EXPECT_EQ(center.keyCombo(id), superAltJ);
        EXPECT_EQ(KeyCombo::unarchive(settings.dataForKey(id)).combo, superAltJ);
        EXPECT_EQ(hotKeys->combination(which), superAltJ);
        // The old combination is free; a second hot key can't take the new.
        EXPECT_FALSE(center.press(*old));
        EXPECT_TRUE(center.press(superAltJ));

        // Back to the first-run combination for the next row.
        hotKeys->recordHotKey(which, *old);
    }
}

TEST_F(HotKeysPaneTest, ARefusedCombinationIsShownAndTheOldOneStaysArmedAndStored)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString reason;
    };
    const Case cases[] = {
        {"one of ours", [this] { hotKeys->recordHotKey(Recorded::ocr, superAltK); }, QString()},
        {"another program",
         [this] {
             hotKeys->clearRecordedHotKey(Recorded::ocr);
             center.markTakenByAnotherProgram(superAltK);
         },
         QStringLiteral("Alt+Super+K is used by another program.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        KeyComboRecorder* recorder = pane().recorder(Recorded::emoji);
        const QByteArray stored = settings.dataForKey(HotKeyID::TessarineEmojiHotKey);
        const std::optional<KeyCombo> old = center.keyCombo(HotKeyID::TessarineEmojiHotKey);
        record(recorder, kKeyK);
        EXPECT_EQ(recorder->keyCombo(), old);
        EXPECT_FALSE(recorder->refusalText().isEmpty());
        if (!c.reason.isEmpty())
            EXPECT_EQ(recorder->refusalText(), c.reason);
        EXPECT_EQ(settings.dataForKey(HotKeyID::TessarineEmojiHotKey), stored);
        EXPECT_EQ(center.keyCombo(HotKeyID::TessarineEmojiHotKey), old);
        EXPECT_TRUE(center.press(*old));
    }
}

TEST_F(HotKeysPaneTest, ClearedHotKeysStayClearedWhenShownAgainAndAfterARestart)
{
    for (Recorded which : {Recorded::ocr, Recorded::ai, Recorded::clipBrowser}) {
        SCOPED_TRACE(ShellHotKeys::identifier(which).toStdString());
        pane().recorder(which)->clear();
        EXPECT_FALSE(center.isRegistered(ShellHotKeys::identifier(which)));
        pane();
        EXPECT_FALSE(pane().recorder(which)->keyCombo().has_value());
    }
    // The next start on the same settings.
    hotKeys->unregisterAll();
    ShellHotKeys restarted(center, settings, {});
    restarted.setDefaultHotKeys();
    for (Recorded which : {Recorded::ocr, Recorded::ai, Recorded::clipBrowser})
        EXPECT_FALSE(center.isRegistered(ShellHotKeys::identifier(which)))
            << ShellHotKeys::identifier(which).toStdString();
    EXPECT_TRUE(center.isRegistered(HotKeyID::TessarineEmojiHotKey));
    restarted.unregisterAll();
}

TEST_F(HotKeysPaneTest, ADamagedStoredCombinationShowsNone)
{
    settings.setData(HotKeyID::TessarineOCRHotKey, QByteArray("bplist00 not an archive"));
    EXPECT_FALSE(pane().recorder(Recorded::ocr)->keyCombo().has_value());
    EXPECT_TRUE(pane().recorder(Recorded::emoji)->keyCombo().has_value());
}

TEST_F(HotKeysPaneTest, TheClipBrowserHotKeyIsOneSettingWithTheGeneralPane)
{
    record(pane().recorder(Recorded::clipBrowser), kKeyJ);
    GeneralPane general(services());
    general.prepareToShow();
    EXPECT_EQ(general.clipBrowser().recorder()->keyCombo(), superAltJ);
    EXPECT_EQ(center.keyCombo(HotKeyID::ClipBrowser), superAltJ);
}

TEST_F(HotKeysPaneTest, AChoiceLeavesOneSettingOnAndArmsOnlyItsHotKey)
{
    for (MenuGroup group : {MenuGroup::copy, MenuGroup::paste}) {
        const MenuChoiceRows& rows = menuChoiceRows(group);
        // In an order that leaves each row for another.
        for (int row : {3, 0, 4, 2, 1, 1}) {
            SCOPED_TRACE(rows[size_t(row)].setting.data());
            pane().choiceButton(group, row)->click();
            EXPECT_EQ(trueSettingsOf(group), QStringList{QString(rows[size_t(row)].setting)});
            const QStringList expected =
                row == 0 ? QStringList() : QStringList{QString(rows[size_t(row)].identifier)};
            EXPECT_EQ(armedOf(group), expected);
            for (int other = 0; other < kMenuChoiceRows; ++other)
                EXPECT_EQ(pane().choiceButton(group, other)->isChecked(), other == row);
        }
    }
}

TEST_F(HotKeysPaneTest, TheCommandVChoiceIsStoredUnderOneKey)
{
    pane().choiceButton(MenuGroup::paste, 4)->click();
    EXPECT_TRUE(settings.boolForKey(DefaultsKey::ShowCMDVVMenu));
    EXPECT_TRUE(center.isRegistered(HotKeyID::TessarinePasteHotKey));
    m_pane.reset();
    EXPECT_TRUE(pane().choiceButton(MenuGroup::paste, 4)->isChecked());
}

TEST_F(HotKeysPaneTest, ShowingPicksTheArmedRowAndRepairsTheOthersWithoutArming)
{
    struct Case {
        MenuGroup group;
        QStringList on;
        int shown;
        QStringList onAfter;
    };
    using namespace DefaultsKey;
    const Case cases[] = {
        // The shell reads Ctrl+C before Super+Alt+C.
        {MenuGroup::copy, {ShowCMDCCMenu, ShowCTRLOptionCMenu}, 4, {ShowCMDCCMenu}},
        {MenuGroup::copy, {ShowCopyOffAllKey, ShowCMDCCMenu}, 0, {ShowCopyOffAllKey}},
        {MenuGroup::copy, {}, 1, {}},
        {MenuGroup::paste, {ShowCMDShiftVMenu, ShowCMDControlVMenu}, 2, {ShowCMDShiftVMenu}},
        {MenuGroup::paste, {ShowCTRLShiftVMenu}, 1, {ShowCTRLShiftVMenu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.on.join(',').toStdString());
        for (const MenuChoiceRow& row : menuChoiceRows(c.group))
            settings.setBool(row.setting, c.on.contains(QString(row.setting)));
        const QStringList armedBefore = armedOf(c.group);
        pane();
        EXPECT_TRUE(pane().choiceButton(c.group, c.shown)->isChecked());
        EXPECT_EQ(trueSettingsOf(c.group), c.onAfter);
        EXPECT_EQ(armedOf(c.group), armedBefore);
    }
}

TEST_F(HotKeysPaneTest, ARefusedMenuHotKeyIsShownBesideItsGroup)
{
    center.markTakenByAnotherProgram(*KeyCombo::make(9, CarbonCommandKey | CarbonShiftKey));
    pane().choiceButton(MenuGroup::paste, 2)->click();
    EXPECT_EQ(pane().choiceProblem(MenuGroup::paste),
              QStringLiteral("Ctrl+Shift+V is used by another program."));
    pane().choiceButton(MenuGroup::paste, 1)->click();
    EXPECT_TRUE(pane().choiceProblem(MenuGroup::paste).isEmpty());
}

TEST_F(HotKeysPaneTest, TheSidePopUpsMirrorEachOtherAndAnnounceThePosition)
{
    settings.removeObject(DefaultsKey::CursorAgainstSide);
    EXPECT_EQ(pane().sidePopUp(0)->currentText(), QStringLiteral("Right"));
    EXPECT_EQ(pane().sidePopUp(1)->currentText(), QStringLiteral("Right"));
    EXPECT_FALSE(settings.contains(DefaultsKey::CursorAgainstSide));

    QComboBox* second = pane().sidePopUp(1);
    second->setCurrentIndex(second->findText(QStringLiteral("Top/Center")));
    Q_EMIT second->activated(second->currentIndex());
    EXPECT_EQ(settings.stringForKey(DefaultsKey::CursorAgainstSide), QStringLiteral("Top/Center"));
    EXPECT_EQ(pane().sidePopUp(0)->currentText(), QStringLiteral("Top/Center"));
    EXPECT_EQ(posted, QStringList{QStringLiteral("browserSettingChanged position")});
}

TEST_F(HotKeysPaneTest, TheBoxesStoreTheirStateAndTheAppendBoxArmsCtrlAltC)
{
    struct Case {
        QCheckBox* (HotKeysPane::*box)() const;
        QLatin1StringView key;
    };
    const Case cases[] = {{&HotKeysPane::touchSideBox, DefaultsKey::CursorTouchSide},
                          {&HotKeysPane::commandToggleBox, DefaultsKey::ClipCommandToggle},
                          {&HotKeysPane::appendBox, DefaultsKey::ClipAppend}};
    for (const Case& c : cases) {
        QCheckBox* box = (pane().*c.box)();
        const bool was = settings.boolForKey(c.key);
        EXPECT_EQ(box->isChecked(), was) << c.key.data();
        box->click();
        EXPECT_EQ(settings.boolForKey(c.key), !was) << c.key.data();
    }
    EXPECT_TRUE(center.isRegistered(HotKeyID::ClipAppend));
    EXPECT_TRUE(center.press(*KeyCombo::make(8, CarbonCommandKey | CarbonOptionKey)));
    EXPECT_TRUE(fired.contains(QStringLiteral("append")));
    pane().appendBox()->click();
    EXPECT_FALSE(center.isRegistered(HotKeyID::ClipAppend));
}

// The key pastes the newest clip's text (it shows no menu); the General pane
// says the same.
TEST_F(HotKeysPaneTest, TheToggleBoxSaysWhatTheKeyDoes)
{
    EXPECT_EQ(pane().commandToggleBox()->text(),
              QStringLiteral("Ctrl+Alt+V pastes clip 0 as plain text"));
}

TEST_F(HotKeysPaneTest, WithoutTheShellThePaneOnlyStores)
{
    HotKeysPane alone(services(), nullptr);
    alone.prepareToShow();
    const QByteArray before = settings.dataForKey(HotKeyID::TessarineEmojiHotKey);
    alone.choiceButton(MenuGroup::copy, 0)->click();
    EXPECT_TRUE(settings.boolForKey(DefaultsKey::ShowCopyOffAllKey));
    EXPECT_TRUE(center.isRegistered(HotKeyID::CtrlShiftCHotKey));
    alone.recorder(Recorded::emoji)->clear();
    EXPECT_TRUE(settings.dataForKey(HotKeyID::TessarineEmojiHotKey).isEmpty());
    EXPECT_NE(before, settings.dataForKey(HotKeyID::TessarineEmojiHotKey));
}

// The README names the keys of the pop-up menus that a first run arms.
TEST_F(HotKeysPaneTest, TheReadmeNamesTheMenuKeysAFirstRunArms)
{
    QFile readme(QStringLiteral(TESSARINE_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    static const QRegularExpression sentence(
        QStringLiteral("(\\S+) and (\\S+) pop up the paste-from-set and copy-to-set menus"));
    const QRegularExpressionMatch said = sentence.match(text);
    ASSERT_TRUE(said.hasMatch()) << "the README no longer names the pop-up menus' keys";
    const auto armedTitle = [this](MenuGroup group) {
        return QString(menuChoiceRows(group)[size_t(armedMenuChoice(*hotKeys, group))].title);
    };
    EXPECT_EQ(said.captured(1), armedTitle(MenuGroup::paste));
    EXPECT_EQ(said.captured(2), armedTitle(MenuGroup::copy));
}

} // namespace

// Each recorder is a group named by its row's label; its field and its clear
// button (named too) are in the Tab order, and Tab goes through them.
TEST_F(HotKeysPaneTest, RecordersAreNamedGroupsWhosePartsTabReaches)
{
    installAccessiblePreferences();
    HotKeysPane& shown = pane();
    shown.show();
    shown.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
    const QList<KeyComboRecorder*> recorders = shown.findChildren<KeyComboRecorder*>();
    ASSERT_EQ(recorders.size(), HotKeysPane::kRecorders);
    for (KeyComboRecorder* recorder : recorders) {
        QAccessibleInterface* group = QAccessible::queryAccessibleInterface(recorder);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        EXPECT_FALSE(group->text(QAccessible::Name).isEmpty())
            << recorder->objectName().toStdString();
        auto* field = recorder->findChild<QPushButton*>(QStringLiteral("recorderField"));
        auto* clear = recorder->findChild<QToolButton*>(QStringLiteral("recorderClear"));
        ASSERT_TRUE(field && clear);
        EXPECT_TRUE(field->focusPolicy() & Qt::TabFocus);
        EXPECT_TRUE(clear->focusPolicy() & Qt::TabFocus);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(clear)->text(QAccessible::Name),
                  QStringLiteral("Clear the shortcut"));
    }
    // The first recorder's field, then (its combination set) its clear button.
    KeyComboRecorder* first = recorders.first();
    record(first, kKeyJ);
    auto* field = first->findChild<QPushButton*>(QStringLiteral("recorderField"));
    auto* clear = first->findChild<QToolButton*>(QStringLiteral("recorderClear"));
    first->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(clear->hasFocus());
    // Space on the field records; Escape gives up and keeps the combination.
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_TRUE(first->isRecording());
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_FALSE(first->isRecording());
    EXPECT_EQ(first->keyCombo(), superAltJ);
}
