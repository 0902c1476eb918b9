// The Advanced pane on a real store: what it shows before each appearance,
// the limits (asking before a lower clips limit deletes anything), the
// resets and deletions, and an export started from the pane.

#include "FolderTestSupport.h"
#include "tests/app/support/StoreGuiUpdates.h"

#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "preferences/advanced/AdvancedPane.h"
#include "preferences/advanced/BackupProgressView.h"
#include "preferences/advanced/ResetAndLimitsActions.h"
#include "store/folders/AutomaticBackup.h"
#include "store/folders/BackupCommandsController.h"
#include "store/folders/FolderChooser.h"
#include "tests/fakes/FakeSystemClipboard.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

namespace {

// Stands in for the folder dialog: it returns at once what the test has put in answer, whatever
// options it is given, and an empty string until then.
class ChosenFolder : public FolderChooser {
public:
    QString chooseFolder(const FolderPanelOptions&) override { return answer; }
    QString answer;
};

// Runs the pane against the store and settings of FolderTest. A click or pick goes through the
// pane to the alert responder and on to the store or settings; what it caused can be read from
// posted, asked, styles and the two counters. Tests steer the replies through answer.
class AdvancedPaneTest : public FolderTest {
protected:
    StoreGuiUpdates guiUpdates{storeEvents};
    void SetUp() override
    {
        // Has to come first: it sets up the stack and settings that are dereferenced below.
        FolderTest::SetUp();
        // The pane's update requests join the store's signals in `posted`,
        // as "name:argument" by their old channel names.
        using R = GuiUpdateRequests;
        QObject::connect(&guiUpdates, &R::clipManagerReload, &observerOwner,
                         [this] { posted << QStringLiteral("clipManagerReload"); });
        QObject::connect(&guiUpdates, &R::browserClipsChanged, &observerOwner,
                         [this] { posted << QStringLiteral("browserClipsChanged"); });
        // The recorded text is not the signal's name here, nor for statisticsChanged below, so
        // expectations on posted must use these strings.
        QObject::connect(&guiUpdates, &R::trayMenuRefresh, &observerOwner,
                         [this] { posted << QStringLiteral("refreshMainMenu"); });
        QObject::connect(&guiUpdates, &R::statisticsChanged, &observerOwner,
                         [this] { posted << QStringLiteral("UpdateStatsGUI"); });
        automatic = std::make_unique<AutomaticBackup>(*stack, *settings);
        // Replies to alerts without a window. Each one is kept as "message|informative text", so
        // an alert with no message text starts with "|". The value of answer is read when the
        // alert comes up, so a test can change it between two clicks.
        alerts.responder = [this](const AlertRequest& request) {
            asked.append(request.messageText + "|" + request.informativeText);
            styles.append(request.style);
            return AlertAnswer{answer};
        };
    }
    void TearDown() override
    {
        // The pane holds a pointer to the automatic backup, which in turn was built on the stack
        // and settings, so they go in this order before the base class tears down the rest.
        m_pane.reset();
        automatic.reset();
        FolderTest::TearDown();
    }

    // Builds the pane on the first call and prepares it for showing on every call, as a new
    // appearance would. Settings written between two calls are therefore what the pane shows after
    // the second.
    AdvancedPane& pane()
    {
        // Built late so that a test can fill the store and settings before the pane exists.
        if (!m_pane) {
            AdvancedPaneServices services{
                {*settings, guiUpdates, *alert, desktopApps, systemClipboard}};
            // One store fills all three roles, so a change made through any of them shows in the
            // counts that the tests read.
            services.clips = store.get();
            services.clipSets = store.get();
            services.importer = store.get();
            services.automaticBackup = automatic.get();
            services.folderChooser = &chooser;
            // Stands in for the application's reset and deliberately overwrites values the pane
            // has to preserve. The saved-clips switch, the exclusions and the scripts must be put
            // back by the pane afterwards; only the limit of 50 is meant to stay.
            services.resetSettings = [this] {
                ++resets;
                // What the first run writes over the user's values.
                settings->setBool(DefaultsKey::SaveClips, false);
                settings->removeObject(DefaultsKey::ExcludedAppsList);
                settings->setArray(DefaultsKey::scripts, {});
                settings->setInteger(DefaultsKey::ClipsLimit, 50);
            };
            // Only counts the call and deletes nothing, so a History that shrinks would be the
            // pane's own doing.
            services.clearAllHistoryClips = [this] { ++historyClears; };
            m_pane = std::make_unique<AdvancedPane>(services);
        }
        m_pane->prepareToShow();
        return *m_pane;
    }
    // Goes through pane(), so each lookup also prepares the pane again. What a test reads is the
    // state after that, not what the widget held just before. A name that no child has gives null.
    template <typename T> T* find(const char* name)
    {
        return pane().findChild<T*>(QString::fromLatin1(name));
    }
    // Picks a limit as the user does.
    void pick(const char* popUpName, int value)
    {
        // Uses m_pane directly so that nothing is refreshed before the pick; pane() must have been
        // called earlier in the test.
        auto* popUp = m_pane->findChild<QComboBox*>(QString::fromLatin1(popUpName));
        const int index = popUp->findData(value);
        // Values are found by item data, and findData() gives -1 for one that isn't offered. The
        // assertion leaves only this helper; the calling test goes on.
        ASSERT_GE(index, 0) << value;
        popUp->setCurrentIndex(index);
        // Qt emits activated only when a user chooses an item, not for setCurrentIndex(), so it is
        // sent by hand.
        Q_EMIT popUp->activated(index);
    }
    // Clip i is dated i seconds after the start, so a higher number means a newer clip: of 80
    // clips, "clip 0" is the oldest and "clip 79" the newest.
    void fillHistory(int count)
    {
        const ClipSet history = setNamed("History");
        const QDateTime start = at("2024-01-01T00:00:00Z");
        for (int i = 0; i < count; ++i)
            addTextClip(history, QString("clip %1").arg(i), start.addSecs(i));
    }

    FakeSystemClipboard systemClipboard;
    ChosenFolder chooser;
    std::unique_ptr<AutomaticBackup> automatic;
    std::unique_ptr<AdvancedPane> m_pane;
    QStringList asked;
    QList<AlertStyle> styles;
    // Index of the button that answers the next alert: in the questions asked here 0 goes ahead
    // and 1 cancels.
    int answer = 0;
    int resets = 0;
    int historyClears = 0;
};

TEST_F(AdvancedPaneTest, ShowsTheBackupModeAndLimitsAsStored)
{
    struct Case {
        const char* what;
        // An invalid QVariant in this or the next two fields means that the key is removed, not
        // stored empty.
        QVariant automaticOn;
        QVariant clipSetLimit;
        QVariant clipsLimit;
        bool automaticLayout;
        int shownClipSetLimit;
        int shownClipsLimit;
    };
    // Limits of 0 or less fall back to 50. Values between the offered ones, such as 30 and 75, are
    // shown as they are. Larger ones are cut to the caps: 900 clip sets become 250, and 9000 clips
    // become 500.
    const Case cases[] = {
        {"unset", QVariant(), QVariant(), QVariant(), false, 50, 50},
        {"manual", false, 100, 200, false, 100, 200},
        {"automatic", true, 0, -3, true, 50, 50},
        {"a limit the pop-up doesn't offer", false, 30, 75, false, 30, 75},
        {"above the store's cap", false, 900, 9000, false, 250, 500},
    };
    for (const Case& c : cases) {
        // Every case writes or removes all three keys, so nothing is left over from the case
        // before.
        for (const auto& [key, value] : {std::pair{DefaultsKey::BackupAuto, c.automaticOn},
                                         std::pair{DefaultsKey::ClipSetLimit, c.clipSetLimit},
                                         std::pair{DefaultsKey::ClipsLimit, c.clipsLimit}}) {
            if (value.isValid())
                settings->setObject(key, value);
            else
                settings->removeObject(key);
        }
        pane();
        EXPECT_EQ(find<QRadioButton>("backupAutoRadioBtn")->isChecked(), c.automaticLayout)
            << c.what;
        EXPECT_EQ(find<QRadioButton>("backupManualRadioBtn")->isChecked(), !c.automaticLayout)
            << c.what;
        // The button for a manual backup and the automatic parts exclude each other: the button is
        // hidden exactly when the parts listed below are shown.
        EXPECT_EQ(find<QPushButton>("nowBtn")->isHidden(), c.automaticLayout) << c.what;
        for (const char* automaticPart : {"backupPathTxtField", "lastBkpDateTxtField",
                                          "changeBkpPathBtn", "backupDayTypeBtn", "autoBkpLbl"})
            EXPECT_EQ(find<QWidget>(automaticPart)->isHidden(), !c.automaticLayout)
                << c.what << " " << automaticPart;
        EXPECT_EQ(find<QComboBox>("clipsetLimitPopupBtn")->currentData().toInt(),
                  c.shownClipSetLimit)
            << c.what;
        EXPECT_EQ(find<QComboBox>("clipsLimitPopupBtn")->currentData().toInt(), c.shownClipsLimit)
            << c.what;
    }
}

TEST_F(AdvancedPaneTest, AutomaticLayoutShowsTheFolderAsAUrlAndTheLastBackupDate)
{
    settings->setBool(DefaultsKey::BackupAuto, true);
    // With no folder stored, the pane falls back to the documents folder, which is checked after
    // the loop.
    settings->removeObject(DefaultsKey::BackupDirPath);
    // Never backed up (missing or 0): no date is named, as in the status
    // menu; a recorded moment is shown as "MM/dd/yy-hh:mm a" here.
    struct Case {
        const char* what;
        QVariant stored;
        const char* shown;
    };
    // The moment is built in local time, so the expected text holds in any time zone: 14:07 on 5
    // March 2024 reads "03/05/24-02:07" and a marker. The pattern takes any marker without spaces,
    // because its spelling depends on the locale.
    const Case cases[] = {
        {"missing", QVariant(), "^$"},
        {"never", 0.0, "^$"},
        {"a moment", double(QDateTime(QDate(2024, 3, 5), QTime(14, 7)).toSecsSinceEpoch()),
         "^Last backup 03/05/24-02:07 \\S+$"},
    };
    for (const Case& c : cases) {
        if (c.stored.isValid())
            settings->setDouble(DefaultsKey::LastBackupDate, c.stored.toDouble());
        else
            settings->removeObject(DefaultsKey::LastBackupDate);
        pane();
        const QString date = find<QLabel>("lastBkpDateTxtField")->text();
        EXPECT_TRUE(QRegularExpression(c.shown).match(date).hasMatch())
            << c.what << ": " << date.toStdString();
        // A stored 0 treated as a moment would show the start of the Unix epoch, for example
        // "01/01/70" in UTC.
        EXPECT_FALSE(date.contains("1970") || date.contains("/70-")) << c.what;
    }
    // The field shows a file URL rather than a plain path, and it ends with a slash.
    const QString documents =
        QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                            "/")
            .toString();
    EXPECT_EQ(find<QLineEdit>("backupPathTxtField")->text(), documents);

    // Switching to manual and back reads the store again.
    find<QRadioButton>("backupManualRadioBtn")->click();
    // The click stores the mode at once. The lookups below prepare the pane again, so the layout
    // they see is the one read back from the settings.
    EXPECT_FALSE(settings->boolForKey(DefaultsKey::BackupAuto));
    EXPECT_TRUE(find<QLineEdit>("backupPathTxtField")->isHidden());
    EXPECT_FALSE(find<QPushButton>("nowBtn")->isHidden());
}

TEST_F(AdvancedPaneTest, LoweringTheClipsLimitAsksHowManyGoAndKeepsTheNewest)
{
    // With 80 clips, going from a limit of 100 to 50 leaves 80 - 50 = 30 to delete, the number the
    // question has to name.
    fillHistory(80);
    settings->setInteger(DefaultsKey::ClipsLimit, 100);
    // Creates the pane, which pick() needs, with the limit of 100 already stored.
    pane();
    // Drops what filling the store has posted, so that the cancelled pick can be shown to post
    // nothing.
    posted.clear();

    answer = 1; // Cancel: nothing goes, the pop-up shows the limit in force.
    pick("clipsLimitPopupBtn", 50);
    ASSERT_EQ(asked.size(), 1);
    // The arguments are the new limit and the number of clips that would go.
    EXPECT_EQ(asked.front(), "Warning|" + lowerClipsLimitQuestion(50, 30));
    EXPECT_TRUE(asked.front().contains("deletes 30 clips")) << asked.front().toStdString();
    EXPECT_EQ(store->clipsCount(setNamed("History")), 80);
    EXPECT_EQ(settings->integerForKey(DefaultsKey::ClipsLimit), 100);
    EXPECT_EQ(find<QComboBox>("clipsLimitPopupBtn")->currentData().toInt(), 100);
    EXPECT_TRUE(posted.isEmpty());

    answer = 0;
    pick("clipsLimitPopupBtn", 50);
    EXPECT_EQ(store->clipsCount(setNamed("History")), 50);
    // The texts come newest first. Keeping 50 of "clip 0" to "clip 79" leaves 79 down to 30, so
    // the 30 oldest are the ones deleted.
    const QStringList kept = textsOf("History");
    EXPECT_EQ(kept.front(), "clip 79");
    EXPECT_EQ(kept.back(), "clip 30");
    EXPECT_EQ(settings->integerForKey(DefaultsKey::ClipsLimit), 50);
    EXPECT_TRUE(posted.contains("clipManagerReload"));
    EXPECT_TRUE(posted.contains("browserClipsChanged"));
}

TEST_F(AdvancedPaneTest, RaisingWarnsAboutMemoryAndAFirstChoiceNeitherWarnsNorTrims)
{
    fillHistory(60);
    struct Case {
        const char* what;
        QVariant old;
        int chosen;
        QStringList alerts;
        int left;
    };
    // A raise brings the memory notice, which has no message text and so starts with "|". With
    // nothing stored there is no old limit to compare with: picking 25 asks nothing and leaves all
    // 60 clips. Going from 400 to 200 is a lower, but 60 clips fit, so there is nothing to ask
    // about.
    const Case cases[] = {
        {"raise", 50, 100, {"|" + QString(AlertText::ClipsLimitNeedsMemory)}, 60},
        {"same", 100, 100, {}, 60},
        {"never stored", QVariant(), 25, {}, 60},
        {"lower, nothing above", 400, 200, {}, 60},
    };
    for (const Case& c : cases) {
        if (c.old.isValid())
            settings->setObject(DefaultsKey::ClipsLimit, c.old);
        else
            settings->removeObject(DefaultsKey::ClipsLimit);
        asked.clear();
        posted.clear();
        // Prepared after the old limit is written, so that the pick is compared with this case's
        // value.
        pane();
        pick("clipsLimitPopupBtn", c.chosen);
        EXPECT_EQ(asked, c.alerts) << c.what;
        // The responder's answer is still 0, which confirms, so a deletion started by mistake
        // would go through and show here.
        EXPECT_EQ(store->clipsCount(setNamed("History")), c.left) << c.what;
        EXPECT_EQ(settings->integerForKey(DefaultsKey::ClipsLimit), c.chosen) << c.what;
        // Compared as a whole list, so a missing, repeated or reordered request fails too, even
        // where the picked limit equals the stored one.
        EXPECT_EQ(posted, (QStringList{"clipManagerReload", "browserClipsChanged"})) << c.what;
    }
}

TEST_F(AdvancedPaneTest, TheClipSetLimitIsStoredAndDeletesNoClipSet)
{
    addSet("Work", at("2024-01-01T00:00:00Z"));
    addSet("Home", at("2024-01-02T00:00:00Z"));
    pane();
    posted.clear();
    pick("clipsetLimitPopupBtn", 10);
    EXPECT_EQ(settings->integerForKey(DefaultsKey::ClipSetLimit), 10);
    // The two sets added above together with History and Favorites.
    EXPECT_EQ(store->clipSetsCount(), 4);
    EXPECT_EQ(posted, (QStringList{"clipManagerReload", "browserClipsChanged"}));
}

TEST_F(AdvancedPaneTest, ResetAsksFirstAndKeepsClipsExclusionsAndScripts)
{
    // These values all differ from what resetSettings in the fixture writes, so each check below
    // can tell a kept value from an overwritten one.
    settings->setBool(DefaultsKey::SaveClips, true);
    settings->setArray(DefaultsKey::ExcludedAppsList, {"org.keepassxc.KeePassXC"});
    const QVariantList scripts{QVariantMap{{"name", "Mine"}, {"script", "print(1)"}}};
    settings->setArray(DefaultsKey::scripts, scripts);
    settings->setInteger(DefaultsKey::ClipsLimit, 300);
    int maxClipsPosts = 0;
    QObject::connect(&guiUpdates, &GuiUpdateRequests::clipLimitChanged, &observerOwner,
                     [&] { ++maxClipsPosts; });

    answer = 1;
    find<QPushButton>("resetSettingsBtn")->click();
    // Cancelling has to stop before the reset runs, since the reset itself overwrites the
    // settings.
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(settings->integerForKey(DefaultsKey::ClipsLimit), 300);
    EXPECT_EQ(maxClipsPosts, 0);

    answer = 0;
    // Cleared so that the size checked below counts just the question and the outcome of this
    // second click.
    asked.clear();
    find<QPushButton>("resetSettingsBtn")->click();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(settings->integerForKey(DefaultsKey::ClipsLimit), 50);
    // The reset has just written false here, so true means that the pane put the user's value
    // back. The same goes for the exclusions and scripts below.
    EXPECT_TRUE(settings->boolForKey(DefaultsKey::SaveClips));
    EXPECT_EQ(settings->stringArrayForKey(DefaultsKey::ExcludedAppsList),
              QStringList{"org.keepassxc.KeePassXC"});
    EXPECT_EQ(settings->arrayForKey(DefaultsKey::scripts), scripts);
    // The new limit is announced once, although the reset and the restored values are several
    // writes.
    EXPECT_EQ(maxClipsPosts, 1);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked.back().startsWith("|Settings reset to default."))
        << asked.back().toStdString();
    // The question warns; the outcome reports a success.
    EXPECT_EQ(styles.mid(styles.size() - 2),
              (QList<AlertStyle>{AlertStyle::Warning, AlertStyle::Informational}));

    // Only Reset Scripts empties the scripts, and only after "Ok".
    answer = 1;
    find<QPushButton>("resetScriptsBtn")->click();
    EXPECT_EQ(settings->arrayForKey(DefaultsKey::scripts), scripts);
    answer = 0;
    find<QPushButton>("resetScriptsBtn")->click();
    EXPECT_TRUE(settings->arrayForKey(DefaultsKey::scripts).isEmpty());
    // The scripts are emptied, not removed: the key stays, holding an empty list.
    EXPECT_TRUE(settings->contains(DefaultsKey::scripts));
}

TEST_F(AdvancedPaneTest, DeletionsAskFirstAndHistoryGoesThroughTheShellsQuestion)
{
    fillHistory(3);
    const ClipSet favorites = setNamed("Favorites");
    addTextClip(favorites, "fav", at("2024-02-01T00:00:00Z"));
    addSet("Work", at("2024-01-01T00:00:00Z"));
    // Even with "Don't show again" stored, the pane never deletes History
    // itself: the shell's action asks.
    settings->setBool(DefaultsKey::SCHistoryFTOnly, true);
    find<QPushButton>("clearHistoryBtn")->click();
    EXPECT_EQ(historyClears, 1);
    EXPECT_EQ(store->clipsCount(setNamed("History")), 3);

    answer = 1;
    find<QPushButton>("clearFavoritesBtn")->click();
    find<QPushButton>("clearAllClipsetsBtn")->click();
    EXPECT_EQ(store->clipsCount(setNamed("Favorites")), 1);
    // History, Favorites and Work are all still there.
    EXPECT_EQ(store->clipSetsCount(), 3);
    // Exactly two questions, so the History button clicked earlier asked none through this pane.
    EXPECT_EQ(asked, (QStringList{"Warning|" + QString(AlertText::DeleteAllFavoriteClips),
                                  "Warning|" + QString(AlertText::DeleteAllClipSets)}));

    answer = 0;
    find<QPushButton>("clearFavoritesBtn")->click();
    EXPECT_EQ(store->clipsCount(setNamed("Favorites")), 0);
    find<QPushButton>("clearAllClipsetsBtn")->click();
    // Work is gone, while History and Favorites survive the deletion of all clip sets.
    EXPECT_EQ(store->clipSetsCount(), 2);
}

TEST_F(AdvancedPaneTest, HelpFollowsTheSelectedTab)
{
    QTabWidget* tabs = pane().tabView();
    const char* anchors[] = {"#Backup", "#Reset", "#Limits"};
    for (int index = 0; index < 3; ++index) {
        tabs->setCurrentIndex(index);
        // fragment() returns the text without its "#", so that is cut from the expected anchor.
        // pane() prepares the pane again on each round, which must not move the selected tab.
        EXPECT_EQ(pane().helpPage().fragment(QUrl::FullyEncoded), QString(anchors[index]).mid(1));
    }
}

TEST_F(AdvancedPaneTest, ShowSettingsFileOpensItsPlaceOnlyWhenThereIsOne)
{
    const QString file = settings->filePath();
    QFile::remove(file);
    find<QPushButton>("showPreferencesBtn")->click();
    // Leaves time for a request sent from the event loop to arrive before the list is checked to
    // be empty.
    QTest::qWait(50);
    EXPECT_TRUE(desktopApps.requests().isEmpty()) << desktopApps.requests().join(",").toStdString();

    settings->setBool("WrittenNow", true);
    // Puts the value on disk, so that there is a file to show.
    settings->synchronize();
    ASSERT_TRUE(QFile::exists(file));
    // The request may arrive later than the click, hence the wait below rather than a direct
    // check.
    find<QPushButton>("showPreferencesBtn")->click();
    // No file manager answers on this session: its folder opens.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !desktopApps.requests().isEmpty(); }, 10000));
    EXPECT_EQ(desktopApps.requests(),
              QStringList{"url " + QUrl::fromLocalFile(QFileInfo(file).absolutePath()).toString()});
}

TEST_F(AdvancedPaneTest, ExportFromThePaneWritesABackupAndSaysSoOnceDone)
{
    fillHistory(5);
    chooser.answer = scratch("Exports");
    // The folder is made beforehand, as one picked in a real dialog would already exist.
    QDir().mkpath(chooser.answer);
    settings->setBool(DefaultsKey::BackupAuto, false);
    find<QPushButton>("nowBtn")->click();
    // The click returns while the export is still running, so the progress view has to be up at
    // this point.
    EXPECT_FALSE(pane().progressView()->isHidden());
    // Runs until the command is done; only then are the written files and the closing message
    // there to check.
    ASSERT_TRUE(settle([&] { return !pane().backupCommands().isBusy(); }));
    EXPECT_TRUE(pane().progressView()->isHidden());
    const QStringList runs = filesIn(chooser.answer);
    // Stops here if no backup was written, since front() needs an entry.
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs.front().startsWith("TessarineBackup_"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().contains("Clips exported successfully"))
        << asked.front().toStdString();
}

} // namespace
