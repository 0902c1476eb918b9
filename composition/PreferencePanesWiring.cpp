#include "composition/PreferencePanesWiring.h"

#include "app/delegate/AppDelegate.h"
#include "app/status/Tessarine.h"
#include "app/windows/ShellWindows.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "platform/core/UserDefaults.h"
#include "platform/x11/TaskbarVisibility.h"
#include "preferences/about/AboutPrefsViewController.h"
#include "preferences/about/SharePrefsViewController.h"
#include "preferences/advanced/AdvancePrefsViewController.h"
#include "preferences/exclude/ExcludeAppPrefsVC.h"
#include "preferences/shell/PreferencesInShell.h"
#include "preferences/stats/StatsPrefsViewController.h"
#include "preferences/system/SystemPrefsViewController.h"
#include "preferences/window/PreferencesWindowController.h"
#include "store/controller/ClipsDBController.h"

void wirePreferencePanes(PreferencesInShell& preferences, const PreferencePanesDeps& deps)
{
    const PreferencesServices desktop = preferences.generalServices();
    PreferencesWindowController& window = preferences.window();
    AppDelegate* delegate = &deps.delegate;
    ClipsDBController* store = &deps.store;

    AdvancedPaneServices advanced{desktop};
    advanced.store = store;
    advanced.automaticBackup = &deps.automaticBackup;
    advanced.resetSettings = [delegate] { delegate->resetAllSettings(); };
    advanced.clearAllHistoryClips = [delegate] { delegate->clearAllHistoryClips(); };
    window.setPaneFactory(PrefsPane::Advanced,
                          [advanced] { return new AdvancePrefsViewController(advanced); });

    window.setPaneFactory(PrefsPane::Exclude, [desktop] { return new ExcludeAppPrefsVC(desktop); });
    window.setPaneFactory(PrefsPane::Share,
                          [desktop] { return new SharePrefsViewController(desktop); });
    window.setPaneFactory(PrefsPane::About,
                          [desktop] { return new AboutPrefsViewController(desktop); });

    StatsPaneServices stats{desktop};
    stats.clipsetsCount = [store] { return store->clipsetsCount(); };
    stats.clipsCount = [store] { return store->clipsCount(); };
    window.setPaneFactory(PrefsPane::Stats,
                          [stats] { return new StatsPrefsViewController(stats); });

    // "ShowInDock": the windows in the taskbar, from the start on.
    auto* taskbar = new TaskbarVisibility(
        desktop.defaults.integerForKey(DefaultsKey::ShowInDock) > 0, &preferences);
    SystemPaneServices system{desktop};
    system.loginItem = delegate->loginItem();
    system.updater = delegate->suUpdater();
    system.drive = deps.drive;
    system.showInTaskbar = [taskbar](bool shown) { taskbar->setShownInTaskbar(shown); };
    // A dropped file goes to the file-sharing window once there is one.
    const ShellWindows* windows = deps.windows;
    system.shareDroppedFile = [windows, delegate](const QString& path) {
        if (!windows || !windows->shareFile || !delegate->tessarine())
            return false;
        delegate->tessarine()->shareFile(path);
        return true;
    };
    window.setPaneFactory(PrefsPane::System,
                          [system] { return new SystemPrefsViewController(system); });
}
