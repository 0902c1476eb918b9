/*
 * Checks writeSettingsDefaults() on a settings file in a temporary folder: which first values it
 * writes, which stored entries it replaces or removes, and when it calls the two optional steps.
 * The fixture supplies a fixed version, folder and time, so values derived from them can be
 * compared exactly. Each test has its own fixture object and so starts with an empty store.
 */
#include "app/defaults/SettingsDefaults.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/UserDefaults.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SettingsDefaultsTest : public ::testing::Test {
protected:
    SettingsDefaultsContext context()
    {
        SettingsDefaultsContext c;
        c.shortVersion = QStringLiteral("2.0");
        // Nothing in the fixture creates this folder, yet its URL has to end in a slash.
        c.documentsFolderUrl = folderUrlString(m_dir.filePath(QStringLiteral("Documents")));
        // The half second shows that the date is stored with its fraction: LastBackupDate must
        // give back the same 1700000000.5.
        c.now = 1700000000.5;
        return c;
    }

    QTemporaryDir m_dir;
    // The path comes from m_dir, so m_dir must be declared first.
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("settings.plist"))};
};

TEST_F(SettingsDefaultsTest, AFreshStoreGetsEveryFirstValue)
{
    writeSettingsDefaults(m_defaults, context());
    // 102 keys, less the list of excluded applications, which is removed.
    EXPECT_EQ(m_defaults.keys().size(), 101 - 7); // the hot keys are written by their own step
    EXPECT_FALSE(m_defaults.contains(DefaultsKey::ExcludedAppsList));
    EXPECT_TRUE(m_defaults.boolForKey(MiscKey::IsDefaultKeysSet));
    EXPECT_EQ(m_defaults.integerForKey(DefaultsKey::ClipsLimit), 50);
    EXPECT_EQ(m_defaults.stringForKey(DefaultsKey::CursorAgainstSide), "Right");
    EXPECT_DOUBLE_EQ(m_defaults.doubleForKey(DefaultsKey::TrigrSoundVolume), 0.5);
    EXPECT_EQ(m_defaults.integerForKey(DefaultsKey::UpdateCheckInterval), 604800);
    EXPECT_EQ(m_defaults.stringForKey(DefaultsKey::EmojiTrigger), ";e");
    EXPECT_EQ(m_defaults.stringForKey(DefaultsKey::SortMenu), "SortAlphabetically");
    EXPECT_TRUE(m_defaults.boolForKey(DefaultsKey::ShowCTRLShiftCMenu));
    EXPECT_TRUE(m_defaults.boolForKey(DefaultsKey::ShowCTRLShiftVMenu));
    for (const auto key :
         {DefaultsKey::ShowCopyOffAllKey, DefaultsKey::ShowCTRLOptionCMenu,
          DefaultsKey::ShowCMDControlCMenu, DefaultsKey::ShowCMDCCMenu, DefaultsKey::ShowCMDVVMenu,
          DefaultsKey::SaveClips, DefaultsKey::OpenAtLogin, DefaultsKey::iCloudStatus})
        EXPECT_FALSE(m_defaults.boolForKey(key)) << QString(key).toStdString();
    // The key is built from shortVersion, "2.0" here. Its presence is checked apart from its
    // value, as false alone would not show that it was written.
    EXPECT_TRUE(m_defaults.contains(QStringLiteral("Tessarine-2.0")));
    EXPECT_FALSE(m_defaults.boolForKey(QStringLiteral("Tessarine-2.0")));
    EXPECT_DOUBLE_EQ(m_defaults.doubleForKey(DefaultsKey::LastBackupDate), 1700000000.5);
    EXPECT_TRUE(m_defaults.arrayForKey(DefaultsKey::scripts).isEmpty());
    EXPECT_TRUE(m_defaults.contains(DefaultsKey::scripts));
}

TEST_F(SettingsDefaultsTest, TheBackupFolderIsAFileUrlEndingInASlash)
{
    writeSettingsDefaults(m_defaults, context());
    const QString value = m_defaults.stringForKey(DefaultsKey::BackupDirPath);
    EXPECT_TRUE(value.startsWith(QStringLiteral("file:///"))) << value.toStdString();
    EXPECT_TRUE(value.endsWith(QStringLiteral("/Documents/"))) << value.toStdString();
}

TEST_F(SettingsDefaultsTest, KeysOutsideTheTableAndEarlierVersionsAreLeftAlone)
{
    m_defaults.setBool(DefaultsKey::SCHistoryFTOnly, true);
    m_defaults.setBool(QStringLiteral("Tessarine-1.9"), true);
    m_defaults.setArray(DefaultsKey::ExcludedAppsList, {QStringLiteral("org.gnome.Terminal")});
    // It starts as true so that the false read below can only come from the call replacing it.
    m_defaults.setBool(DefaultsKey::iCloudStatus, true);
    writeSettingsDefaults(m_defaults, context());
    EXPECT_TRUE(m_defaults.boolForKey(DefaultsKey::SCHistoryFTOnly));
    EXPECT_TRUE(m_defaults.boolForKey(QStringLiteral("Tessarine-1.9")));
    EXPECT_FALSE(m_defaults.contains(DefaultsKey::ExcludedAppsList));
    EXPECT_FALSE(m_defaults.boolForKey(DefaultsKey::iCloudStatus));
}

TEST_F(SettingsDefaultsTest, TheStepsRunAtTheirPlaceInTheOrder)
{
    QStringList seen;
    SettingsDefaultsSteps steps;
    // Each step notes, as 1 or 0, whether a key is in the store already: OpenAtLogin is written
    // before this step and ShowInDock after it, hence "login:1,0".
    steps.afterOpenAtLogin = [&] {
        seen << QStringLiteral("login:%1,%2")
                    .arg(m_defaults.contains(DefaultsKey::OpenAtLogin))
                    .arg(m_defaults.contains(DefaultsKey::ShowInDock));
    };
    // This step falls after EmojiClipImmediately and before iCloudStatus, hence "hotkeys:1,0".
    steps.hotKeys = [&] {
        seen << QStringLiteral("hotkeys:%1,%2")
                    .arg(m_defaults.contains(DefaultsKey::EmojiClipImmediately))
                    .arg(m_defaults.contains(DefaultsKey::iCloudStatus));
    };
    writeSettingsDefaults(m_defaults, context(), steps);
    EXPECT_EQ(seen, QStringList({"login:1,0", "hotkeys:1,0"}));
}

TEST_F(SettingsDefaultsTest, TheValuesReachTheFile)
{
    writeSettingsDefaults(m_defaults, context());
    // A second object on the same path sees only what is in the file, and the test asks for no
    // save in between.
    UserDefaults reread(m_defaults.filePath());
    EXPECT_EQ(reread.integerForKey(DefaultsKey::ClipsMaxWidth), 290);
    EXPECT_EQ(reread.keys().size(), m_defaults.keys().size());
}

} // namespace
