// Every preferences pane, as the program makes it, fits a small laptop's
// screen (1366 x 768) in the preferences window: the toolbar over the pane,
// with room left for the window manager's title bar, a top panel and a dock;
// and a screen reader names each of its controls.

#include "AccessibleNames.h"
#include "PreferencesDesktop.h"
#include "StoreServices.h"

#include "foundation/accessibility/AccessibleControls.h"
#include "foundation/utilities/AppFolders.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "foundation/vocabulary/UiTitles.h"
#include "platform/web/WebHelperClient.h"
#include "preferences/about/AboutPane.h"
#include "preferences/about/SharePane.h"
#include "preferences/advanced/AdvancedPane.h"
#include "preferences/exclude/ExcludePane.h"
#include "preferences/general/GeneralPane.h"
#include "preferences/hotkeys/HotKeysPane.h"
#include "preferences/scripts/ScriptToolsPane.h"
#include "preferences/stats/StatsPane.h"
#include "preferences/sync/SyncPane.h"
#include "preferences/system/SystemPane.h"
#include "preferences/window/PreferencesWindow.h"
#include "store/folders/AutomaticBackup.h"

#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
// A window manager's title bar and borders, a top panel and a dock at the
// bottom (GNOME's are 37, 32 and 56 px high).
constexpr int kWindowFrame = 40;
constexpr int kPanel = 32 + 56;

class PaneSizesTest : public ::testing::Test, protected PreferencesDesktop {
protected:
    PaneSizesTest()
        : folders(AppFolders::Roots{dir.filePath(QStringLiteral("data")), dir.path(), dir.path(),
                                    QString()}),
          files(folders)
    {
        writeFirstRunSettings();
        general = std::make_unique<GeneralPaneServices>(services());
        desktop = std::make_unique<PreferencesServices>(PreferencesServices{
            settings, guiUpdates, alert, desktopApps, systemClipboard, &sound, &volume});
        // The Advanced pane works on a store of its own.
        storage.storeFolder = dir.filePath(QStringLiteral("store"));
        storage.openSettings(dir.filePath(QStringLiteral("store-settings.plist")));
        storage.openStore();
        automaticBackup = std::make_unique<AutomaticBackup>(*storage.stack, settings);
        advanced = std::make_unique<AdvancedPaneServices>(AdvancedPaneServices{*desktop});
        advanced->clips = storage.store.get();
        advanced->clipSets = storage.store.get();
        advanced->importer = storage.store.get();
        advanced->automaticBackup = automaticBackup.get();
        stats = std::make_unique<StatsPaneServices>(StatsPaneServices{*desktop});
        stats->clipSetsCount = [] { return 2; };
        stats->clipsCount = [] { return 50; };
        system = std::make_unique<SystemPaneServices>(SystemPaneServices{*desktop});
        sync = std::make_unique<SyncPaneServices>(SyncPaneServices{*desktop});

        window.setPaneFactory(PrefsPane::General, [this] { return new GeneralPane(*general); });
        window.setPaneFactory(PrefsPane::Advanced, [this] { return new AdvancedPane(*advanced); });
        window.setPaneFactory(PrefsPane::System, [this] { return new SystemPane(*system); });
        window.setPaneFactory(PrefsPane::HotKeys,
                              [this] { return new HotKeysPane(*desktop, hotKeys.get()); });
        window.setPaneFactory(PrefsPane::ScriptTools,
                              [this] { return new ScriptToolsPane(*desktop, files); });
        window.setPaneFactory(PrefsPane::Exclude, [this] { return new ExcludePane(*desktop); });
        window.setPaneFactory(PrefsPane::Share, [this] { return new SharePane(*desktop); });
        window.setPaneFactory(PrefsPane::About, [this] {
            // No helper answers: the pane keeps its place for the page.
            return new AboutPane(*desktop, webPages, QUrl(QStringLiteral("http://127.0.0.1:9/")));
        });
        window.setPaneFactory(PrefsPane::Stats, [this] { return new StatsPane(*stats); });
        window.setPaneFactory(PrefsPane::Sync, [this] { return new SyncPane(*sync); });
    }

    AppFolders folders;
    TemporaryFiles files;
    WebHelperClient webPages{{QStringLiteral("/nonexistent/tessarine-web"), QString()}};
    StoreServices storage;
    std::unique_ptr<AutomaticBackup> automaticBackup;
    std::unique_ptr<GeneralPaneServices> general;
    std::unique_ptr<PreferencesServices> desktop;
    std::unique_ptr<AdvancedPaneServices> advanced;
    std::unique_ptr<StatsPaneServices> stats;
    std::unique_ptr<SystemPaneServices> system;
    std::unique_ptr<SyncPaneServices> sync;
    PreferencesWindow window{&desktopApps};
};

} // namespace

TEST_F(PaneSizesTest, EveryPaneAndEachOfItsTabsFitsA1366By768Screen)
{
    window.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
    for (int index = 0; index < PrefsPane::Count; ++index) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(window.hasPane(index));
        window.toolBarItemTapped(index);
        ASSERT_EQ(window.selectedPane(), index);
        QTabWidget* tabs = window.pane(index)->tabView();
        for (int tab = 0; tab < (tabs ? tabs->count() : 1); ++tab) {
            SCOPED_TRACE(tab);
            if (tabs)
                tabs->setCurrentIndex(tab);
            QApplication::processEvents();
            // The window is fixed to its content's size: what it asks for is
            // what it takes.
            const QSize wanted = window.window()->sizeHint();
            EXPECT_LE(wanted.height() + kWindowFrame + kPanel, kScreenHeight)
                << "the pane wants " << wanted.height() << " px";
            EXPECT_LE(wanted.width(), kScreenWidth);
            EXPECT_LE(window.window()->height() + kWindowFrame + kPanel, kScreenHeight);
        }
    }
}

// A screen reader names every field, slider, pop-up, table and tree of every
// pane and tab (its label is linked to it), and finds no part of a role it
// only knows as "unknown".
TEST_F(PaneSizesTest, EveryControlOfEveryPaneHasAName)
{
    installAccessibleControls();
    window.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
    for (int index = 0; index < PrefsPane::Count; ++index) {
        SCOPED_TRACE(index);
        window.toolBarItemTapped(index);
        QTabWidget* tabs = window.pane(index)->tabView();
        for (int tab = 0; tab < (tabs ? tabs->count() : 1); ++tab) {
            SCOPED_TRACE(tab);
            if (tabs)
                tabs->setCurrentIndex(tab);
            QApplication::processEvents();
            EXPECT_EQ(namelessControls(window.window()), QStringList());
        }
    }
}
