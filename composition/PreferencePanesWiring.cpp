/*
 * Gathers what each of these panes needs into a services struct and registers a factory that
 * builds the pane from its own copy. Actions and figures travel as callbacks into the shell and
 * the store, so the panes call back instead of being updated from here. The taskbar object is the
 * exception: it is made at once, because the setting has to apply even if no pane is ever opened.
 */
#include "composition/PreferencePanesWiring.h"

#include "app/shell/ApplicationShell.h"
#include "app/tray/TrayController.h"
#include "app/windows/ShellWindows.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "platform/core/Settings.h"
#include "platform/web/WebHelperClient.h"
#include "platform/x11/TaskbarVisibility.h"
#include "preferences/about/AboutPane.h"
#include "preferences/about/SharePane.h"
#include "preferences/advanced/AdvancedPane.h"
#include "preferences/exclude/ExcludePane.h"
#include "preferences/shell/PreferencesInShell.h"
#include "preferences/stats/StatsPane.h"
#include "preferences/system/SystemPane.h"
#include "preferences/window/PreferencesWindow.h"
#include "store/controller/ClipStore.h"

void wirePreferencePanes(PreferencesInShell& preferences, const PreferencePanesDeps& deps)
{
    const PreferencesServices desktop = preferences.generalServices();
    PreferencesWindow& window = preferences.window();
    // The lambdas below capture these pointers and not deps, so the struct itself may be gone once
    // this returns. The objects it names must live as long as the panes can call them.
    ApplicationShell* shell = &deps.shell;
    ClipStore* store = &deps.store;

    AdvancedPaneServices advanced{desktop};
    advanced.clips = store;
    advanced.clipSets = store;
    advanced.importer = store;
    advanced.automaticBackup = &deps.automaticBackup;
    advanced.resetSettings = [shell] { shell->resetAllSettings(); };
    advanced.clearAllHistoryClips = [shell] { shell->clearAllHistoryClips(); };
    window.setPaneFactory(PrefsPane::Advanced, [advanced] { return new AdvancedPane(advanced); });

    window.setPaneFactory(PrefsPane::Exclude, [desktop] { return new ExcludePane(desktop); });
    window.setPaneFactory(PrefsPane::Share, [desktop] { return new SharePane(desktop); });
    WebHelperClient* webPages = &deps.webPages;
    window.setPaneFactory(PrefsPane::About,
                          [desktop, webPages] { return new AboutPane(desktop, *webPages); });

    StatsPaneServices stats{desktop};
    // Asked of the store at each call, so the pane gets the count of that moment and not the one
    // at start-up.
    stats.clipSetsCount = [store] { return store->clipSetsCount(); };
    stats.clipsCount = [store] { return store->clipsCount(); };
    window.setPaneFactory(PrefsPane::Stats, [stats] { return new StatsPane(stats); });

    // "ShowInDock": the windows in the taskbar, from the start on.
    auto* taskbar = new TaskbarVisibility(
        desktop.settings.integerForKey(DefaultsKey::ShowInDock) > 0, &preferences);
    SystemPaneServices system{desktop};
    // Read once, now: the pane gets whatever the shell returns at wiring time.
    system.loginItem = shell->loginItem();
    system.updater = shell->updater();
    system.drive = deps.drive;
    system.showInTaskbar = [taskbar](bool shown) { taskbar->setShownInTaskbar(shown); };
    // A dropped file goes to the file-sharing window once there is one.
    const ShellWindows* windows = deps.windows;
    // The hook is looked up at each drop, so a sharing window plugged in after this wiring is
    // still found. False means that nobody took the file: no windows were given, the hook is empty
    // or there is no tray controller. True says only that the file was handed on, not that sharing
    // it succeeded.
    system.shareDroppedFile = [windows, shell](const QString& path) {
        if (!windows || !windows->shareFile || !shell->trayController())
            return false;
        shell->trayController()->shareFile(path);
        return true;
    };
    window.setPaneFactory(PrefsPane::System, [system] { return new SystemPane(system); });
}
