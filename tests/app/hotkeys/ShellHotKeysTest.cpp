/*
 * Drives ShellHotKeys against a fake hot-key center and a settings file in a temporary folder, and
 * checks which identifiers are armed, with which combination, and which action a press runs. The
 * fixture's actions append a word to m_fired, so a press in the fake center leaves a readable
 * trace. A test usually prepares the settings and the center first and then calls
 * setDefaultHotKeys() for an ordinary start, or registerDefaultHotKeys() for a first run or a
 * reset. Combinations use Mac key codes and Carbon modifiers; in texts for the user Control
 * appears as Super, Command as Ctrl and Option as Alt.
 */
#include "app/hotkeys/ShellHotKeys.h"
#include "ConsoleCapture.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "tests/fakes/FakeHotKeyCenter.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ShellHotKeysTest : public ::testing::Test {
protected:
    ShellHotKeysTest()
    {
        m_actions.clearAllHistoryClips = [this] { m_fired << QStringLiteral("clear"); };
        m_actions.openHistoryMenu = [this] { m_fired << QStringLiteral("history"); };
        m_actions.openFavoritesMenu = [this] { m_fired << QStringLiteral("archive"); };
        m_actions.openScreenTextCapture = [this] { m_fired << QStringLiteral("ocr"); };
        m_actions.openEmoji = [this] { m_fired << QStringLiteral("emoji"); };
        m_actions.openAiChat = [this] { m_fired << QStringLiteral("ai"); };
        m_actions.openClipBrowser = [this] { m_fired << QStringLiteral("browser"); };
        m_actions.copyHotKey = [this] { m_fired << QStringLiteral("append"); };
        // The two menu-key actions have words of their own because CopyHOTKEY and
        // TessarinePasteHotKey run them, while the other rows of the copy and paste groups run
        // copyMenu and pasteMenu. Shared words would hide a mix-up between the two kinds.
        m_actions.copyHotKeyActionMenu = [this] { m_fired << QStringLiteral("copyMenuKey"); };
        m_actions.pasteHotKeyActionMenu = [this] { m_fired << QStringLiteral("pasteMenuKey"); };
        m_actions.openTextSelectionClipSetMenu = [this] { m_fired << QStringLiteral("copyMenu"); };
        m_actions.openPasteSelectionClipSetMenu = [this] {
            m_fired << QStringLiteral("pasteMenu");
        };
        // The word carries the clip set's number, so a press of Clilpet3Test must leave "copyTo3"
        // and one of Clipset0ForCopy "select0"; a wrong number shows up as well as a wrong action.
        m_actions.copyToClipSet = [this](int n) { m_fired << QStringLiteral("copyTo%1").arg(n); };
        m_actions.selectCopyTargetClipSet = [this](int n) {
            m_fired << QStringLiteral("select%1").arg(n);
        };
    }

    // Builds the object on first use, so a test can fill m_settings and mark combinations as taken
    // before it exists. Later calls return the same object, which keeps its state, such as the
    // count of open recorders, for the whole test.
    ShellHotKeys& hotKeys()
    {
        if (!m_hotKeys)
            m_hotKeys = std::make_unique<ShellHotKeys>(m_center, m_settings, m_actions);
        return *m_hotKeys;
    }

    // Writes the archived combination straight into the settings, past ShellHotKeys, the way a
    // profile from an earlier run would hold it. The result of make() is used unchecked, so the
    // combination has to be a valid one.
    void store(const QString& id, int keyCode, quint32 modifiers)
    {
        m_settings.setData(id, KeyCombo::make(keyCode, modifiers)->archived());
    }
    // Leaves out the AI and clip-browser keys, the two recorded keys that setDefaultHotKeys()
    // fills in by itself when they are missing.
    void storeRecordedRowsOneToFive()
    {
        store(QStringLiteral("TessarineClearHotKey"), 51, CarbonControlKey);
        store(QStringLiteral("TessarineOpenMenuLocKey"), 4, CarbonControlKey);
        store(QStringLiteral("TessarineOpenArchMenuLocKey"), 3, CarbonControlKey);
        store(QStringLiteral("TessarineOCRHotKey"), 31, CarbonControlKey);
        store(QStringLiteral("TessarineEmojiHotKey"), 14, CarbonControlKey);
    }

    QTemporaryDir m_dir;
    Settings m_settings{m_dir.filePath(QStringLiteral("settings.plist"))};
    FakeHotKeyCenter m_center;
    ShellHotKeyActions m_actions;
    // Declared after the center, settings and actions it is built from, so it is destroyed before
    // them.
    std::unique_ptr<ShellHotKeys> m_hotKeys;
    QStringList m_fired;
};

// For valid combinations only: the result of make() is dereferenced without a check.
KeyCombo combo(int keyCode, quint32 modifiers)
{
    return *KeyCombo::make(keyCode, modifiers);
}

// An ordinary start adds the two recorded keys that the store lacks and arms the rest from what is
// stored. The new ones must be written to the settings as well as armed, and combination() has to
// agree with both.
TEST_F(ShellHotKeysTest, AnOlderStoreGetsTheAiAndBrowserKeysStoredAndArmed)
{
    storeRecordedRowsOneToFive();
    hotKeys().setDefaultHotKeys();

    EXPECT_EQ(m_center.keyCombo(QStringLiteral("TessarineAIHotKey")), combo(0, CarbonControlKey));
    EXPECT_EQ(m_center.keyCombo(QStringLiteral("ClipBrowser")), combo(11, CarbonControlKey));
    EXPECT_EQ(KeyCombo::unarchive(m_settings.dataForKey(QStringLiteral("ClipBrowser"))).combo,
              combo(11, CarbonControlKey));
    EXPECT_EQ(hotKeys().combination(ShellHotKeys::Recorded::ai), combo(0, CarbonControlKey));
    for (const char* id :
         {"TessarineClearHotKey", "TessarineOpenMenuLocKey", "TessarineOpenArchMenuLocKey",
          "TessarineOCRHotKey", "TessarineEmojiHotKey", "CtrlShiftCHotKey", "CtrlShiftVHotKey"})
        EXPECT_TRUE(m_center.isRegistered(QString::fromLatin1(id))) << id;
    // The nineteen clip-set keys, with the digits' own key codes.
    EXPECT_EQ(m_center.keyCombo(QStringLiteral("Clilpet5Test")),
              combo(23, CarbonControlKey | CarbonOptionKey));
    // The key codes do not follow the digits: counting up from 18 for digit 1 would give 22 for
    // digit 5, but 22 belongs to digit 6 and 23 to digit 5. These two rows catch a computed code.
    EXPECT_EQ(m_center.keyCombo(QStringLiteral("Clilpet6Test")),
              combo(22, CarbonControlKey | CarbonOptionKey));
    // Digit 0 exists only in this second set, which makes ten keys here against nine in the copy
    // set.
    EXPECT_EQ(m_center.keyCombo(QStringLiteral("Clipset0ForCopy")),
              combo(29, CarbonCommandKey | CarbonOptionKey | CarbonControlKey));
    // The ClipAppend setting was never stored, so the append key stays off.
    EXPECT_FALSE(m_center.isRegistered(QStringLiteral("ClipAppend")));

    ASSERT_TRUE(m_center.press(QStringLiteral("Clilpet3Test")));
    ASSERT_TRUE(m_center.press(QStringLiteral("Clipset0ForCopy")));
    ASSERT_TRUE(m_center.press(QStringLiteral("TessarineClearHotKey")));
    EXPECT_EQ(m_fired, QStringList({"copyTo3", "select0", "clear"}));
}

// An ordinary start does not invent a default for one of the first five: the missing key is
// neither armed nor written back. Only registerDefaultHotKeys() gives absent ones their default,
// as the first-run test below shows.
TEST_F(ShellHotKeysTest, AMissingRecordedKeyOfTheFirstFiveStaysUnarmed)
{
    storeRecordedRowsOneToFive();
    m_settings.removeObject(QStringLiteral("TessarineOCRHotKey"));
    hotKeys().setDefaultHotKeys();
    EXPECT_FALSE(m_center.isRegistered(QStringLiteral("TessarineOCRHotKey")));
    EXPECT_FALSE(m_settings.contains(QStringLiteral("TessarineOCRHotKey")));
}

TEST_F(ShellHotKeysTest, ADamagedCombinationSkipsOnlyThatHotKey)
{
    storeRecordedRowsOneToFive();
    // Present but unreadable is a third case beside stored and missing. The loop over the other
    // identifiers takes samples from the recorded keys, both clip-set groups and the two menu
    // groups, to show that arming goes on after the bad entry.
    m_settings.setData(QStringLiteral("TessarineClearHotKey"), QByteArray("not an archive"));
    hotKeys().setDefaultHotKeys();

    EXPECT_FALSE(m_center.isRegistered(QStringLiteral("TessarineClearHotKey")));
    for (const char* id :
         {"TessarineOpenMenuLocKey", "TessarineAIHotKey", "ClipBrowser", "Clilpet1Test",
          "Clipset9ForCopy", "CtrlShiftCHotKey", "CtrlShiftVHotKey"})
        EXPECT_TRUE(m_center.isRegistered(QString::fromLatin1(id))) << id;
    // The damaged value is left for the user to record again.
    EXPECT_EQ(m_settings.dataForKey(QStringLiteral("TessarineClearHotKey")), "not an archive");
}

// An absent ClipBrowser entry would be filled with its default at the next start, as the first
// test shows. Clearing therefore has to leave something in the settings that differs from a
// missing entry, and this test fails if the entry is simply removed.
TEST_F(ShellHotKeysTest, AClearedHotKeyStaysClearedAtTheNextStart)
{
    storeRecordedRowsOneToFive();
    hotKeys().setDefaultHotKeys();
    hotKeys().clearRecordedHotKey(ShellHotKeys::Recorded::clipBrowser);
    EXPECT_FALSE(m_center.isRegistered(QStringLiteral("ClipBrowser")));

    // The next start.
    FakeHotKeyCenter nextCenter;
    // A new object with a new center over the same settings shares nothing with the first run
    // except what was stored. The AI key is checked as well, to show that only the cleared key is
    // left out.
    ShellHotKeys next(nextCenter, m_settings, m_actions);
    next.setDefaultHotKeys();
    EXPECT_FALSE(nextCenter.isRegistered(QStringLiteral("ClipBrowser")));
    EXPECT_TRUE(nextCenter.isRegistered(QStringLiteral("TessarineAIHotKey")));
}

TEST_F(ShellHotKeysTest, AGrabHeldByAnotherProgramIsReportedAndTheRestIsArmed)
{
    storeRecordedRowsOneToFive();
    // The combination is marked before arming, so the grab fails at the first try. The failure is
    // kept under the hot key's identifier in registrationProblems(), and the keys after it are
    // still armed.
    m_center.markTakenByAnotherProgram(combo(4, CarbonControlKey));
    hotKeys().setDefaultHotKeys();
    EXPECT_FALSE(m_center.isRegistered(QStringLiteral("TessarineOpenMenuLocKey")));
    EXPECT_EQ(hotKeys().registrationProblems().value(QStringLiteral("TessarineOpenMenuLocKey")),
              HotKeyCenter::Result::TakenByAnotherProgram);
    EXPECT_TRUE(m_center.isRegistered(QStringLiteral("TessarineOpenArchMenuLocKey")));
    EXPECT_TRUE(m_center.isRegistered(QStringLiteral("CtrlShiftVHotKey")));
}

// A window manager that takes the Super key on its own gets the first key
// pressed with Super: the hot keys with Super alone are armed but never
// fire. One console line names them (the digit keys of a modifier set as
// one) and says what to do; the keys without Super are left out, and so are
// those with another modifier as well, which fire when Super is pressed
// first (its first key then is that modifier); the check says it once.
TEST_F(ShellHotKeysTest, AModifierKeyAnotherProgramTakesNamesTheHotKeysItStops)
{
    // Arms the append key, Ctrl+Alt+C. It has no Super, so its absence from the console line below
    // proves that such keys are left out; unarmed, it would prove nothing.
    m_settings.setBool(DefaultsKey::ClipAppend, true);
    hotKeys().registerDefaultHotKeys(ShellHotKeys::KeepStored::yes);
    hotKeys().registerClipSetHotKeys();
    {
        // The inner scope ends this capture before the next one starts. With no modifier taken the
        // check must print nothing.
        ConsoleCapture quiet;
        hotKeys().checkModifierKeys();
        EXPECT_TRUE(quiet.lines().isEmpty()) << quiet.lines().join('\n').toStdString();
    }
    EXPECT_TRUE(hotKeys().works(ShellHotKeys::Recorded::openHistoryMenu));

    // The modifier is taken only after arming, so the hot keys were all registered without a
    // refusal and only checkModifierKeys() can find the trouble.
    m_center.markModifiersTakenByAnotherProgram(CarbonControlKey);
    ConsoleCapture console;
    hotKeys().checkModifierKeys();
    // The second call is deliberate: the count of one line below shows that the check does not
    // repeat itself.
    hotKeys().checkModifierKeys();
    ASSERT_EQ(console.lines().size(), 1) << console.lines().join('\n').toStdString();
    const QString line = console.lines().first();
    // The seven combinations are those of the recorded hot keys, each with Super alone. The digit
    // keys are covered by the remark in brackets instead of being listed one by one.
    EXPECT_TRUE(line.startsWith(QStringLiteral(
        "The hot keys Super+Backspace, Super+H, Super+F, Super+O, Super+E, Super+B, Super+A "
        "are not available: another program (the window manager) takes the Super key on its "
        "own and gets every key pressed with it (Super with a digit types the digit before the "
        "numbered paste); ")))
        << line.toStdString();
    // The first four have Super together with another modifier and the last has no Super at all;
    // neither kind may be named as stopped.
    for (const char* key : {"Alt+Super+digit", "Ctrl+Alt+Super+digit", "Shift+Super+C",
                            "Shift+Super+V", "Ctrl+Alt+C"})
        EXPECT_FALSE(line.contains(QLatin1String(key))) << key << ": " << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("free the Super key in its settings and start "
                                             "Tessarine again")))
        << line.toStdString();
    // The same question was answered with true before the modifier was taken, so works() takes
    // account of the modifier and not only of the registration.
    EXPECT_FALSE(hotKeys().works(ShellHotKeys::Recorded::openHistoryMenu));
    EXPECT_EQ(hotKeys().takenModifiers(), quint32(CarbonControlKey));

    // A recorded hot key with Shift as well works.
    ASSERT_EQ(hotKeys().recordHotKey(ShellHotKeys::Recorded::openHistoryMenu,
                                     combo(4, CarbonControlKey | CarbonShiftKey)),
              HotKeyCenter::Result::Registered);
    EXPECT_TRUE(hotKeys().works(ShellHotKeys::Recorded::openHistoryMenu));
}

// A window manager may hold some of the keys (i3 with Super as its modifier,
// fluxbox's Super+digit, openbox's Super+E). The hot keys it holds are named
// on the console one by one and for the user in one sentence. The
// numbered-paste keys it holds are not named at the start: the key monitor
// reads them all the same, so they paste unless that program acts on them
// (which shows when one is pressed), and the others are taken.
TEST_F(ShellHotKeysTest, TheKeysAnotherProgramHoldsAreNamedWhereTheyFail)
{
    storeRecordedRowsOneToFive();
    // Code 14 is E and 8 is C, so two hot keys are held. Codes 18 and 19 are 1 and 2 of the main
    // row and 83 is the keypad's 1, so three numbered-paste keys are held too.
    m_center.markTakenByAnotherProgram(combo(14, CarbonControlKey));
    m_center.markTakenByAnotherProgram(combo(8, CarbonControlKey | CarbonShiftKey));
    m_center.markTakenByAnotherProgram(combo(18, CarbonControlKey));
    m_center.markTakenByAnotherProgram(combo(19, CarbonControlKey));
    m_center.markTakenByAnotherProgram(combo(83, CarbonControlKey));
    ConsoleCapture console;
    hotKeys().setDefaultHotKeys();
    // The whole output is compared, not just searched, so a line about any of the three held paste
    // keys would fail the test.
    EXPECT_EQ(console.lines().join(u'\n'),
              QStringLiteral("The hot key TessarineEmojiHotKey (Super+E) is not available: the "
                             "combination belongs to another program\n"
                             "The hot key CtrlShiftCHotKey (Shift+Super+C) is not available: the "
                             "combination belongs to another program"));
    EXPECT_EQ(hotKeys().heldHotKeysNotice(),
              QStringLiteral("The hot keys Super+E, Shift+Super+C belong to another program (the "
                             "window manager), so they do nothing in Tessarine: free them in its "
                             "keyboard settings and start Tessarine again"));
    // Silent on the console does not mean forgotten: the refusal is kept under "NumberedPasteKey"
    // and the key code, here 18. Code 20, which nobody holds, is armed as usual.
    EXPECT_EQ(hotKeys().registrationProblems().value(QStringLiteral("NumberedPasteKey18")),
              HotKeyCenter::Result::TakenByAnotherProgram);
    EXPECT_FALSE(m_center.isRegistered(QStringLiteral("NumberedPasteKey19")));
    EXPECT_TRUE(m_center.isRegistered(QStringLiteral("NumberedPasteKey20")));

    // Named where a paste with them fails: the main row's and the keypad's.
    EXPECT_EQ(hotKeys().heldNumberedPasteKeysNotice(QStringLiteral("3")), QString());
    // Only the digits asked about count. For "3" nothing is held and the notice is empty; for "2"
    // only code 19 is held, which gives the sentence for a single key.
    EXPECT_EQ(hotKeys().heldNumberedPasteKeysNotice(QStringLiteral("2")),
              QStringLiteral("Super+2 belongs to another program (the window manager), which "
                             "acts on it too: free it in its keyboard settings to paste with it"));
    // Each digit brings its main-row key and then its keypad key, if held: "1" gives codes 18 and
    // 83, "2" gives 19. Three keys need the plural sentence. The keypad key's label is taken from
    // displayString(), so the test does not depend on its wording.
    EXPECT_EQ(hotKeys().heldNumberedPasteKeysNotice(QStringLiteral("12")),
              QStringLiteral("Super+1, %1, Super+2 belong to another program (the window "
                             "manager), which acts on them too: free them in its keyboard "
                             "settings to paste with them")
                  .arg(combo(83, CarbonControlKey).displayString()));

    // Freed and armed again: nothing is named any more.
    m_center.clearTakenByAnotherProgram();
    // Arming again must drop the problems of the earlier try; if they were only added to, both
    // notices would still name the freed keys.
    hotKeys().setDefaultHotKeys();
    EXPECT_EQ(hotKeys().heldHotKeysNotice(), QString());
    EXPECT_EQ(hotKeys().heldNumberedPasteKeysNotice(QStringLiteral("12")), QString());

    // One held key is named alone.
    m_center.markTakenByAnotherProgram(combo(4, CarbonControlKey));
    // Re-arming this one key is enough to record its refusal, and one held key gives the notice
    // its singular form.
    hotKeys().registerOpenHistoryMenuHotKey();
    EXPECT_EQ(hotKeys().heldHotKeysNotice(),
              QStringLiteral("The hot key Super+H belongs to another program (the window "
                             "manager), so it does nothing in Tessarine: free it in its keyboard "
                             "settings and start Tessarine again"));
}

// The last two cases fix the order of precedence. ShowCopyOffAllKey beats ShowCMDCCMenu and leaves
// no copy key at all, and ShowCMDCCMenu beats ShowCTRLOptionCMenu although the latter is set first
// here. So a fixed order decides, not the order in which the settings were written. With none of
// them true the group falls back to CtrlShiftCHotKey.
TEST_F(ShellHotKeysTest, TheFirstTrueSettingOfAGroupChoosesItsHotKey)
{
    struct Case {
        QStringList trueSettings;
        QString copyKey; // empty: none
    };
    const Case cases[] = {
        {{}, QStringLiteral("CtrlShiftCHotKey")},
        {{QStringLiteral("ShowCMDCCMenu")}, QStringLiteral("CopyHOTKEY")},
        {{QStringLiteral("ShowCTRLOptionCMenu")}, QStringLiteral("CtrlOptionCHOTKEY")},
        {{QStringLiteral("ShowCMDControlCMenu")}, QStringLiteral("CmdCtrlCHOTKEY")},
        {{QStringLiteral("ShowCopyOffAllKey"), QStringLiteral("ShowCMDCCMenu")}, QString()},
        {{QStringLiteral("ShowCTRLOptionCMenu"), QStringLiteral("ShowCMDCCMenu")},
         QStringLiteral("CopyHOTKEY")},
    };
    // Each case has its own settings file, center and object, so a key armed or a setting made in
    // one case cannot reach the next.
    for (const Case& c : cases) {
        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("s.plist")));
        for (const QString& key : c.trueSettings)
            settings.setBool(key, true);
        FakeHotKeyCenter center;
        ShellHotKeys keys(center, settings, m_actions);
        keys.setDefaultHotKeys();
        // Collects all four identifiers instead of asking for the expected one, so two copy keys
        // armed at once fail the test too.
        QStringList copyKeys;
        for (const char* id :
             {"CopyHOTKEY", "CtrlOptionCHOTKEY", "CmdCtrlCHOTKEY", "CtrlShiftCHotKey"})
            if (center.isRegistered(QString::fromLatin1(id)))
                copyKeys << QString::fromLatin1(id);
        EXPECT_EQ(copyKeys, c.copyKey.isEmpty() ? QStringList() : QStringList{c.copyKey})
            << c.trueSettings.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(ShellHotKeysTest, TheAppendKeyFollowsItsSetting)
{
    m_settings.setBool(DefaultsKey::ClipAppend, true);
    hotKeys().setDefaultHotKeys();
    EXPECT_EQ(m_center.keyCombo(QStringLiteral("ClipAppend")),
              combo(8, CarbonCommandKey | CarbonOptionKey));
    // The setting is still true at this point, so the call disarms the key by itself, without a
    // look at the settings being enough to keep it.
    hotKeys().setClipAppendArmed(false);
    EXPECT_FALSE(m_center.isRegistered(QStringLiteral("ClipAppend")));
}

TEST_F(ShellHotKeysTest, MenuHotKeysAreReArmedFromTheirStoredCombination)
{
    storeRecordedRowsOneToFive();
    hotKeys().setDefaultHotKeys();
    // Takes the key away behind the back of ShellHotKeys, so the registration seen below can only
    // come from the next call, which reads the stored combination again.
    m_center.unregisterHotKey(QStringLiteral("TessarineOpenMenuLocKey"));
    hotKeys().registerOpenHistoryMenuHotKey();
    EXPECT_EQ(m_center.keyCombo(QStringLiteral("TessarineOpenMenuLocKey")),
              combo(4, CarbonControlKey));
    ASSERT_TRUE(m_center.press(QStringLiteral("TessarineOpenMenuLocKey")));
    EXPECT_EQ(m_fired.last(), "history");
}

TEST_F(ShellHotKeysTest, ResetReplacesTheOldCombinationsAndGroupKeys)
{
    // A user who recorded Super+J for the history menu and chose double Ctrl+V.
    store(QStringLiteral("TessarineOpenMenuLocKey"), 38, CarbonControlKey);
    // Makes TessarinePasteHotKey the active row of the paste group. The assertion after arming
    // makes sure of that, as its absence after the reset would otherwise prove nothing.
    m_settings.setBool(DefaultsKey::ShowCMDVVMenu, true);
    m_settings.setBool(DefaultsKey::ClipAppend, true);
    hotKeys().setDefaultHotKeys();
    ASSERT_TRUE(m_center.isRegistered(QStringLiteral("TessarinePasteHotKey")));

    // The reset writes the first values, then arms the defaults.
    m_settings.setBool(DefaultsKey::ShowCMDVVMenu, false);
    m_settings.setBool(DefaultsKey::ClipAppend, false);
    // Without KeepStored::yes the stored combinations are replaced: the history menu goes from
    // code 38 back to 4. The clip-set keys have a call of their own, which must follow for
    // Clilpet9Test to be armed.
    hotKeys().registerDefaultHotKeys();
    hotKeys().registerClipSetHotKeys();

    EXPECT_EQ(m_center.keyCombo(QStringLiteral("TessarineOpenMenuLocKey")),
              combo(4, CarbonControlKey));
    // The paste group's former key must go when its setting turns false; otherwise it would stay
    // armed beside CtrlShiftVHotKey, the group's default.
    EXPECT_FALSE(m_center.isRegistered(QStringLiteral("TessarinePasteHotKey")));
    EXPECT_FALSE(m_center.isRegistered(QStringLiteral("ClipAppend")));
    EXPECT_TRUE(m_center.isRegistered(QStringLiteral("CtrlShiftVHotKey")));
    EXPECT_TRUE(m_center.isRegistered(QStringLiteral("Clilpet9Test")));
    EXPECT_TRUE(hotKeys().registrationProblems().isEmpty());
    // The log is checked besides the final state, because a refusal followed by a successful
    // second try would end with the same registration.
    EXPECT_FALSE(m_center.log().contains(QStringLiteral("refused TessarineOpenMenuLocKey")));
}

// A profile prepared before the first start: its recorded combination, a
// hot key it cleared and its "ClipAppend" stay; the others get the defaults.
TEST_F(ShellHotKeysTest, TheFirstRunKeepsWhatAPreparedProfileHolds)
{
    // Code 38 differs from the default 4, so a default written over it would show.
    store(QStringLiteral("TessarineOpenMenuLocKey"), 38, CarbonControlKey);
    m_settings.setData(QStringLiteral("TessarineOCRHotKey"), QByteArray(""));
    m_settings.setBool(DefaultsKey::ClipAppend, true);
    hotKeys().registerDefaultHotKeys(ShellHotKeys::KeepStored::yes);

    EXPECT_EQ(m_center.keyCombo(QStringLiteral("TessarineOpenMenuLocKey")),
              combo(38, CarbonControlKey));
    EXPECT_EQ(hotKeys().combination(ShellHotKeys::Recorded::openHistoryMenu),
              combo(38, CarbonControlKey));
    // The center, combination() and the stored archive are checked separately, as a default
    // written to only one of them would show up only at the next start.
    EXPECT_EQ(
        KeyCombo::unarchive(m_settings.dataForKey(QStringLiteral("TessarineOpenMenuLocKey"))).combo,
        combo(38, CarbonControlKey));
    EXPECT_FALSE(m_center.isRegistered(QStringLiteral("TessarineOCRHotKey")));
    // The entry itself must be unchanged as well: if it were removed, the key would count as
    // absent and get its default in a later first-run call.
    EXPECT_EQ(m_settings.object(QStringLiteral("TessarineOCRHotKey")), QVariant(QByteArray("")));
    EXPECT_TRUE(m_center.isRegistered(QStringLiteral("ClipAppend")));
    // Absent ones get their default, stored and armed.
    EXPECT_EQ(m_center.keyCombo(QStringLiteral("TessarineEmojiHotKey")),
              combo(14, CarbonControlKey));
    EXPECT_EQ(
        KeyCombo::unarchive(m_settings.dataForKey(QStringLiteral("TessarineEmojiHotKey"))).combo,
        combo(14, CarbonControlKey));
    EXPECT_TRUE(m_center.isRegistered(QStringLiteral("CtrlShiftVHotKey")));

    // The reset replaces all of them.
    m_settings.setBool(DefaultsKey::ClipAppend, false);
    // The same call without the argument gives up what was kept: the history menu returns to code
    // 4, the cleared key is armed again with 31, and the append key follows its setting, now
    // false.
    hotKeys().registerDefaultHotKeys();
    EXPECT_EQ(m_center.keyCombo(QStringLiteral("TessarineOpenMenuLocKey")),
              combo(4, CarbonControlKey));
    EXPECT_EQ(m_center.keyCombo(QStringLiteral("TessarineOCRHotKey")), combo(31, CarbonControlKey));
    EXPECT_FALSE(m_center.isRegistered(QStringLiteral("ClipAppend")));
}

TEST_F(ShellHotKeysTest, RecordingAKeyReplacesItsRegistration)
{
    hotKeys().registerDefaultHotKeys();
    // Recording has two effects, checked in turn: the identifier's registration moves to the new
    // combination and the archive in the settings is replaced, so the next start finds the same
    // key.
    ASSERT_EQ(hotKeys().recordHotKey(ShellHotKeys::Recorded::emoji,
                                     combo(14, CarbonCommandKey | CarbonShiftKey)),
              HotKeyCenter::Result::Registered);
    EXPECT_EQ(m_center.keyCombo(QStringLiteral("TessarineEmojiHotKey")),
              combo(14, CarbonCommandKey | CarbonShiftKey));
    EXPECT_EQ(
        KeyCombo::unarchive(m_settings.dataForKey(QStringLiteral("TessarineEmojiHotKey"))).combo,
        combo(14, CarbonCommandKey | CarbonShiftKey));
}

// A refused combination must leave no trace, whether another program holds it or one of our own
// hot keys does. The four places where a half-done change could show are the center,
// combination(), the stored bytes and a real press.
TEST_F(ShellHotKeysTest, ARefusedRecordingKeepsTheOldCombinationArmedAndStored)
{
    struct Case {
        const char* what;
        KeyCombo wanted;
        HotKeyCenter::Result refusal;
    };
    const KeyCombo heldElsewhere = combo(11, CarbonControlKey | CarbonOptionKey);
    const Case cases[] = {
        {"another program's", heldElsewhere, HotKeyCenter::Result::TakenByAnotherProgram},
        {"the history menu's", combo(4, CarbonControlKey),
         HotKeyCenter::Result::TakenByAnotherHotKey},
    };
    for (const Case& c : cases) {
        // Every round marks the combination again and arms the defaults, so each case starts with
        // the browser key at code 11 and does not depend on the one before.
        m_center.markTakenByAnotherProgram(heldElsewhere);
        hotKeys().registerDefaultHotKeys();
        const QByteArray stored = m_settings.dataForKey(QStringLiteral("ClipBrowser"));
        EXPECT_EQ(hotKeys().recordHotKey(ShellHotKeys::Recorded::clipBrowser, c.wanted), c.refusal)
            << c.what;
        EXPECT_EQ(m_center.keyCombo(QStringLiteral("ClipBrowser")), combo(11, CarbonControlKey))
            << c.what;
        EXPECT_EQ(hotKeys().combination(ShellHotKeys::Recorded::clipBrowser),
                  combo(11, CarbonControlKey))
            << c.what;
        EXPECT_EQ(m_settings.dataForKey(QStringLiteral("ClipBrowser")), stored) << c.what;
        m_fired.clear();
        // Pressed by combination and not by identifier, which shows that the old keys still reach
        // the browser action.
        EXPECT_TRUE(m_center.press(combo(11, CarbonControlKey))) << c.what;
        EXPECT_EQ(m_fired, QStringList{QStringLiteral("browser")}) << c.what;
    }
}

// Recorders are counted. Two suspensions need two resumptions: after the first the grabs are still
// lifted, after the second they are back. A surplus resumption must not push the count below zero,
// or the next suspension would have no effect.
TEST_F(ShellHotKeysTest, RecordingLiftsOurGrabsUntilTheLastRecorderEnds)
{
    hotKeys().registerDefaultHotKeys();
    hotKeys().suspendForRecording();
    hotKeys().suspendForRecording();
    EXPECT_FALSE(m_center.press(combo(4, CarbonControlKey)));
    hotKeys().resumeAfterRecording();
    EXPECT_TRUE(m_center.grabsSuspended());
    hotKeys().resumeAfterRecording();
    hotKeys().resumeAfterRecording(); // one too many: no effect
    EXPECT_FALSE(m_center.grabsSuspended());
    EXPECT_TRUE(m_center.press(combo(4, CarbonControlKey)));
    EXPECT_EQ(m_fired, QStringList{QStringLiteral("history")});
    // The center hears only of the first suspension and the last resumption, so five calls leave
    // two log lines. The pattern is anchored to pick out exactly these words from the other
    // entries.
    EXPECT_EQ(m_center.log().filter(QRegularExpression(QStringLiteral("^(suspend|resume)$"))),
              (QStringList{QStringLiteral("suspend"), QStringLiteral("resume")}));
}

TEST_F(ShellHotKeysTest, DisarmingAndArmingAGroupFollowsTheActiveRow)
{
    hotKeys().setDefaultHotKeys();
    // With no setting stored the paste group's active row is its default, CtrlShiftVHotKey;
    // disarming and arming take that row away and bring the same one back.
    hotKeys().disarmMenuGroup(ShellHotKeys::MenuGroup::paste);
    EXPECT_FALSE(m_center.isRegistered(QStringLiteral("CtrlShiftVHotKey")));
    hotKeys().armMenuGroup(ShellHotKeys::MenuGroup::paste);
    EXPECT_TRUE(m_center.isRegistered(QStringLiteral("CtrlShiftVHotKey")));

    // Changing the setting alone moves nothing. The re-arming call has to remove the row armed
    // before and arm the one chosen now, or both would answer.
    m_settings.setBool(DefaultsKey::ShowCMDShiftVMenu, true);
    hotKeys().rearmMenuGroup(ShellHotKeys::MenuGroup::paste);
    EXPECT_FALSE(m_center.isRegistered(QStringLiteral("CtrlShiftVHotKey")));
    EXPECT_EQ(m_center.keyCombo(QStringLiteral("CMDShiftVHotKey")),
              combo(9, CarbonCommandKey | CarbonShiftKey));
}

// Every identifier of the program's hot keys with its combination and the
// action its press runs: the first-run registrations (with append mode on),
// then each row of the two menu groups as its setting chooses it.
TEST_F(ShellHotKeysTest, EveryIdentifierHasItsCombinationAndAction)
{
    struct Row {
        const char* identifier;
        int keyCode;
        quint32 modifiers;
        const char* action;
    };
    const quint32 ctrl = CarbonControlKey;
    const quint32 ctrlOpt = CarbonControlKey | CarbonOptionKey;
    const quint32 cmdOptCtrl = CarbonCommandKey | CarbonOptionKey | CarbonControlKey;
    // The order matters: the check of the stored archives further down stops at "ClipAppend", so
    // the seven recorded keys have to stay above it, and a new recorded key belongs there too.
    const Row firstRun[] = {
        {"TessarineClearHotKey", 51, ctrl, "clear"},
        {"TessarineOpenMenuLocKey", 4, ctrl, "history"},
        {"TessarineOpenArchMenuLocKey", 3, ctrl, "archive"},
        {"TessarineOCRHotKey", 31, ctrl, "ocr"},
        {"TessarineEmojiHotKey", 14, ctrl, "emoji"},
        {"TessarineAIHotKey", 0, ctrl, "ai"},
        {"ClipBrowser", 11, ctrl, "browser"},
        {"ClipAppend", 8, CarbonCommandKey | CarbonOptionKey, "append"},
        {"CtrlShiftCHotKey", 8, CarbonControlKey | CarbonShiftKey, "copyMenu"},
        {"CtrlShiftVHotKey", 9, CarbonControlKey | CarbonShiftKey, "pasteMenu"},
        {"Clilpet1Test", 18, ctrlOpt, "copyTo1"},
        {"Clilpet2Test", 19, ctrlOpt, "copyTo2"},
        {"Clilpet3Test", 20, ctrlOpt, "copyTo3"},
        {"Clilpet4Test", 21, ctrlOpt, "copyTo4"},
        {"Clilpet5Test", 23, ctrlOpt, "copyTo5"},
        {"Clilpet6Test", 22, ctrlOpt, "copyTo6"},
        {"Clilpet7Test", 26, ctrlOpt, "copyTo7"},
        {"Clilpet8Test", 28, ctrlOpt, "copyTo8"},
        {"Clilpet9Test", 25, ctrlOpt, "copyTo9"},
        {"Clipset1ForCopy", 18, cmdOptCtrl, "select1"},
        {"Clipset2ForCopy", 19, cmdOptCtrl, "select2"},
        {"Clipset3ForCopy", 20, cmdOptCtrl, "select3"},
        {"Clipset4ForCopy", 21, cmdOptCtrl, "select4"},
        {"Clipset5ForCopy", 23, cmdOptCtrl, "select5"},
        {"Clipset6ForCopy", 22, cmdOptCtrl, "select6"},
        {"Clipset7ForCopy", 26, cmdOptCtrl, "select7"},
        {"Clipset8ForCopy", 28, cmdOptCtrl, "select8"},
        {"Clipset9ForCopy", 25, cmdOptCtrl, "select9"},
        {"Clipset0ForCopy", 29, cmdOptCtrl, "select0"},
    };
    hotKeys().registerDefaultHotKeys();
    hotKeys().registerClipSetHotKeys();
    // The append setting is not stored in this test, so the key has to be armed directly.
    hotKeys().setClipAppendArmed(true);
    for (const Row& row : firstRun) {
        const QString id = QString::fromLatin1(row.identifier);
        EXPECT_EQ(m_center.keyCombo(id), combo(row.keyCode, row.modifiers)) << row.identifier;
        // Cleared before each press, so the comparison sees this row's action alone and fails if a
        // press runs none, two or the wrong one.
        m_fired.clear();
        ASSERT_TRUE(m_center.press(id)) << row.identifier;
        EXPECT_EQ(m_fired, QStringList{QString::fromLatin1(row.action)}) << row.identifier;
    }
    // The seven recorded combinations are stored, archived, under their identifier.
    for (const Row& row : firstRun) {
        if (QByteArrayView(row.identifier) == "ClipAppend")
            break;
        EXPECT_EQ(
            KeyCombo::unarchive(m_settings.dataForKey(QString::fromLatin1(row.identifier))).combo,
            combo(row.keyCode, row.modifiers))
            << row.identifier;
    }

    struct GroupRow {
        const char* setting;
        Row row;
    };
    // Lists the rows that need a setting. The groups' defaults, CtrlShiftCHotKey and
    // CtrlShiftVHotKey, are armed without one and are covered by the table above.
    const GroupRow groups[] = {
        {"ShowCMDCCMenu", {"CopyHOTKEY", 8, CarbonCommandKey, "copyMenuKey"}},
        {"ShowCTRLOptionCMenu", {"CtrlOptionCHOTKEY", 8, ctrlOpt, "copyMenu"}},
        {"ShowCMDControlCMenu",
         {"CmdCtrlCHOTKEY", 8, CarbonCommandKey | CarbonControlKey, "copyMenu"}},
        {"ShowCMDVVMenu", {"TessarinePasteHotKey", 9, CarbonCommandKey, "pasteMenuKey"}},
        {"ShowCMDShiftVMenu",
         {"CMDShiftVHotKey", 9, CarbonCommandKey | CarbonShiftKey, "pasteMenu"}},
        {"ShowCMDControlVMenu",
         {"CmdCtrlVHOTKEY", 9, CarbonCommandKey | CarbonControlKey, "pasteMenu"}},
    };
    // One setting at a time in a fresh store, so precedence between rows plays no part. The
    // objects share the fixture's m_actions, so their presses still land in m_fired.
    for (const GroupRow& group : groups) {
        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("s.plist")));
        settings.setBool(QString::fromLatin1(group.setting), true);
        FakeHotKeyCenter center;
        ShellHotKeys keys(center, settings, m_actions);
        keys.setDefaultHotKeys();
        const QString id = QString::fromLatin1(group.row.identifier);
        EXPECT_EQ(center.keyCombo(id), combo(group.row.keyCode, group.row.modifiers))
            << group.setting;
        m_fired.clear();
        ASSERT_TRUE(center.press(id)) << group.setting;
        EXPECT_EQ(m_fired, QStringList{QString::fromLatin1(group.row.action)}) << group.setting;
    }
}

} // namespace
