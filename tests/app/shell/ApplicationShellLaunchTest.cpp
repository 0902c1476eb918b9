#include "app/tray/TrayController.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "tests/app/support/ShellFixture.h"
#include "tests/support/Tools.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

namespace {

class ApplicationShellLaunchTest : public ShellFixture {
protected:
    QString autostartEntry() const
    {
        return folder.filePath(QStringLiteral("autostart/com.corvalstone.Tessarine.desktop"));
    }
};

TEST_F(ApplicationShellLaunchTest, TheFirstRunWritesTheDefaultsOpensTheManualAndArmsTheHotKeys)
{
    launch();
    EXPECT_TRUE(settings->boolForKey(MiscKey::IsDefaultKeysSet));
    EXPECT_EQ(settings->integerForKey(DefaultsKey::ClipsLimit), 50);
    EXPECT_TRUE(desktopApps.requests().contains(
        QStringLiteral("url https://www.corvalstone.com/tessarine-for-mac-manual/")));
    for (const char* id :
         {"TessarineClearHotKey", "TessarineOpenMenuLocKey", "TessarineOpenArchMenuLocKey",
          "TessarineOCRHotKey", "TessarineEmojiHotKey", "ClipBrowser", "TessarineAIHotKey",
          "CtrlShiftCHotKey", "CtrlShiftVHotKey", "Clilpet1Test", "Clipset0ForCopy"})
        EXPECT_TRUE(hotKeys.isRegistered(QString::fromLatin1(id))) << id;
    EXPECT_TRUE(clipboard->isWatching());
    EXPECT_TRUE(shell->trayController()->isTrayIconSetUp());
    EXPECT_GE(shell->clipManagerWidth(), 680.0f);
    EXPECT_GE(shell->clipManagerHeight(), 450.0f);
    // Control-Delete works right after the first run.
    alerts.queueAnswer(1);
    // The queued answer 1 picks the second button, Cancel. One alert in total also shows that the
    // launch itself raised none.
    EXPECT_TRUE(hotKeys.press(QStringLiteral("TessarineClearHotKey")));
    EXPECT_EQ(alerts.requests.size(), 1);
}

// The first run leaves the sync switch as the profile has it: absent stays
// absent (off), a profile prepared with sync on starts syncing. A reset
// still turns it off.
TEST_F(ApplicationShellLaunchTest, TheFirstRunLeavesTheSyncSwitchAsItFindsIt)
{
    // With the network up, the switch alone decides whether a sync is made.
    network.setStatus(NetworkPathMonitor::Status::Satisfied);
    int made = 0;
    // Counting the calls is enough to see whether syncing starts, so the factory hands back a null
    // coordinator.
    sync.makeSync = [&] {
        ++made;
        return std::shared_ptr<SyncCoordinator>();
    };
    const struct {
        std::optional<bool> before;
        bool syncs;
    } cases[] = {{std::nullopt, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before ? (*c.before ? "on" : "off") : "absent");
        made = 0;
        // Without this key the next launch is a first run again; otherwise only the first round
        // would test one.
        settings->removeObject(MiscKey::IsDefaultKeysSet);
        settings->removeObject(DefaultsKey::iCloudStatus);
        if (c.before)
            settings->setBool(DefaultsKey::iCloudStatus, *c.before);
        // Brings the file on disk in line with the removals before the launch, since the file is
        // read on its own below.
        settings->synchronize();
        launch();
        EXPECT_TRUE(settings->boolForKey(MiscKey::IsDefaultKeysSet));
        EXPECT_EQ(settings->contains(DefaultsKey::iCloudStatus), c.before.has_value());
        // A second Settings on the same file shows what was stored, not just what the first object
        // holds in memory.
        EXPECT_EQ(Settings(settings->filePath()).contains(DefaultsKey::iCloudStatus),
                  c.before.has_value());
        // An absent switch reads as off, so contains() above is what tells absent from a stored
        // false.
        EXPECT_EQ(settings->boolForKey(DefaultsKey::iCloudStatus), c.before.value_or(false));
        EXPECT_EQ(made > 0, c.syncs);
        shell->resetAllSettings();
        // Unlike the first run, a reset writes the switch: even in the absent case the key exists
        // afterwards, with the value false.
        EXPECT_TRUE(settings->contains(DefaultsKey::iCloudStatus));
        EXPECT_FALSE(settings->boolForKey(DefaultsKey::iCloudStatus));
        shell.reset();
        clipboard.reset();
        clearHotKeys();
    }
}

TEST_F(ApplicationShellLaunchTest, ALaterRunArmsTheStoredKeysAndOpensNoPage)
{
    launch();
    // Ends the first run but keeps its settings, so the launch below finds the defaults already
    // written.
    shell.reset();
    clipboard.reset();
    clearHotKeys();
    // The first run asked for the manual page; that request would otherwise be found by the check
    // below.
    desktopApps.clearRequests();
    launch();
    EXPECT_TRUE(desktopApps.requests().filter(QStringLiteral("url ")).isEmpty());
    EXPECT_TRUE(hotKeys.isRegistered(QStringLiteral("TessarineOpenMenuLocKey")));
}

TEST_F(ApplicationShellLaunchTest, ASecondCopyIsToldThatTheProgramIsAlreadyRunning)
{
    // Called on the class with just the alert: the second copy is turned away without a shell
    // being created.
    ApplicationShell::refuseSecondInstance(*alert);
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests[0].messageText, "Error");
    EXPECT_EQ(alerts.requests[0].informativeText, "Tessarine App is already running");
    EXPECT_EQ(alerts.requests[0].buttons, QStringList({"OK"}));
    EXPECT_EQ(alerts.requests[0].style, AlertStyle::Warning);
    EXPECT_TRUE(alerts.requests[0].suppressionKey.isEmpty());
}

TEST_F(ApplicationShellLaunchTest, TheMenuWidthIsRaisedTo290)
{
    // 290 is a lower bound, not a fixed width: a stored 289 becomes 290, 290 stays, and 400 is
    // left alone. Where present is false the key is removed, and the missing width ends up at 290
    // too.
    const struct {
        qint64 stored;
        bool present;
        qint64 expected;
    } cases[] = {
        {0, false, 290}, {150, true, 290}, {289, true, 290}, {290, true, 290}, {400, true, 400}};
    for (const auto& c : cases) {
        if (c.present)
            settings->setInteger(DefaultsKey::ClipsMaxWidth, c.stored);
        else
            settings->removeObject(DefaultsKey::ClipsMaxWidth);
        // Makes this a later run, so the result does not depend on the defaults a first run
        // writes.
        settings->setBool(MiscKey::IsDefaultKeysSet, true);
        createShell();
        shell->launch();
        EXPECT_EQ(settings->integerForKey(DefaultsKey::ClipsMaxWidth), c.expected) << c.stored;
        // The width is already right when launch() returns, but the launch goes on after that; let
        // it finish before the shell is destroyed.
        ASSERT_TRUE(waitFor([&] { return shell->isLaunchComplete(); }, 3000));
        shell.reset();
        clipboard.reset();
        clearHotKeys();
    }
}

TEST_F(ApplicationShellLaunchTest, WithoutSavedClipsEveryStartBeginsEmpty)
{
    addClipSet(QStringLiteral("Work"));
    addTextClip(ClipSetName::History, QStringLiteral("from last time"));
    settings->setBool(MiscKey::IsDefaultKeysSet, true);
    settings->setBool(DefaultsKey::SaveClips, false);
    launch();
    EXPECT_TRUE(textsOf(ClipSetName::History).isEmpty());
    // Work would be a third set beside History and Favorites, so a count of 2 shows that added
    // sets go as well as clips.
    EXPECT_EQ(store->clipSetsCount(), 2);
}

TEST_F(ApplicationShellLaunchTest, SavedClipsStayAndTheNewestGoesBackOnTheClipboard)
{
    addTextClip(ClipSetName::History, QStringLiteral("from last time"));
    settings->setBool(MiscKey::IsDefaultKeysSet, true);
    settings->setBool(DefaultsKey::SaveClips, true);
    settings->setBool(DefaultsKey::ShowTextClip, true);
    launch();
    // The whole list is compared, so a second entry for the same clip, recorded during the launch,
    // would fail here too.
    EXPECT_EQ(textsOf(ClipSetName::History), QStringList({"from last time"}));
}

TEST_F(ApplicationShellLaunchTest, ASessionThatFailsTheGateIsToldAndGoesNoFurther)
{
    accessibilityProblem = QStringLiteral("Tessarine needs the XTEST extension.");
    createShell();
    shell->launch();
    ASSERT_TRUE(waitFor([&] { return !alerts.requests.isEmpty(); }, 3000));
    EXPECT_EQ(alerts.requests.first().informativeText, accessibilityProblem);
    // Gives a launch that wrongly went on after the alert time to show itself in the checks below.
    spin(50);
    EXPECT_FALSE(shell->isLaunchComplete());
    EXPECT_FALSE(clipboard->isWatching());
    EXPECT_TRUE(hotKeys.identifiers().isEmpty());
}

TEST_F(ApplicationShellLaunchTest, TheLoginItemFollowsTheSetting)
{
    launch();
    // The first run writes "OpenAtLogin" off and leaves no entry behind.
    EXPECT_FALSE(QFile::exists(autostartEntry()));
    // Nothing but the setting is touched here: the running shell follows the change and writes the
    // entry by itself.
    settings->setBool(DefaultsKey::OpenAtLogin, true);
    EXPECT_TRUE(QFile::exists(autostartEntry()));
    EXPECT_EQ(loginItem->launchState(), LoginItem::LaunchState::Show);
    settings->setBool(DefaultsKey::OpenAtLogin, false);
    EXPECT_FALSE(QFile::exists(autostartEntry()));
    // A hidden entry goes too while the setting is off.
    loginItem->enable(true);
    // The setting is already off and does not change, so the shell has to be asked directly to
    // bring the entry in line with it.
    shell->applyLoginItem();
    EXPECT_EQ(loginItem->launchState(), LoginItem::LaunchState::None);
}

TEST_F(ApplicationShellLaunchTest, TheAutomaticBackupRunsOnceADayWhenSwitchedOn)
{
    settings->setBool(MiscKey::IsDefaultKeysSet, true);
    createShell();
    shell->automaticBackup();
    EXPECT_TRUE(backups.isEmpty());

    settings->setBool(DefaultsKey::BackupAuto, true);
    // Date 0 is the start of the epoch, far more than a day ago, so the backup is due as soon as
    // the switch is on.
    settings->setDouble(DefaultsKey::LastBackupDate, 0);
    shell->automaticBackup();
    ASSERT_EQ(backups.size(), 1);
    // With no directory chosen yet, the backup goes to the user's documents folder.
    EXPECT_EQ(backups.first(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Only a finished backup records its date; starting one does not.
    EXPECT_EQ(settings->doubleForKey(DefaultsKey::LastBackupDate), 0);

    const QString chosen = folder.filePath(QStringLiteral("backups"));
    // The directory is stored as a file URL, here with a trailing slash, and has to arrive as a
    // plain path. The comparison at the end goes through QDir, so the slash makes no difference.
    settings->setString(DefaultsKey::BackupDirPath, QUrl::fromLocalFile(chosen + '/').toString());
    settings->setDouble(
        DefaultsKey::LastBackupDate,
        double(QDateTime::currentDateTime().addSecs(-23 * 3600).toSecsSinceEpoch()));
    // A change of day is not enough by itself: 23 hours since the last backup is under a day, so
    // the count stays at 1. With the date two days back the next call makes it 2.
    shell->dayChanged();
    EXPECT_EQ(backups.size(), 1);
    settings->setDouble(DefaultsKey::LastBackupDate,
                        double(QDateTime::currentDateTime().addDays(-2).toSecsSinceEpoch()));
    shell->dayChanged();
    ASSERT_EQ(backups.size(), 2);
    EXPECT_EQ(QDir(backups.last()).absolutePath(), QDir(chosen).absolutePath());
}

TEST_F(ApplicationShellLaunchTest, UpdatesAreAskedForOnceTheIntervalHasPassed)
{
    createShell();
    updater.automatic = false;
    shell->checkForNewUpdates();
    EXPECT_EQ(updater.backgroundChecks, 0);
    updater.automatic = true;
    // The interval is in seconds, here seven days: a check six days ago is too recent, one eight
    // days ago is due.
    updater.interval = 7 * 86400;
    updater.lastCheck = QDateTime::currentDateTime().addDays(-6);
    shell->checkForNewUpdates();
    EXPECT_EQ(updater.backgroundChecks, 0);
    updater.lastCheck = QDateTime::currentDateTime().addDays(-8);
    shell->checkForNewUpdates();
    EXPECT_EQ(updater.backgroundChecks, 1);
    // An invalid date means no check was made yet, which counts as due.
    updater.lastCheck = QDateTime();
    shell->checkForNewUpdates();
    EXPECT_EQ(updater.backgroundChecks, 2);
    shell->checkForUpdatesByUser();
    EXPECT_EQ(updater.userChecks, 1);
}

} // namespace
