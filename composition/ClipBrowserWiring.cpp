/*
 * Fills in the services the clip browser works with, builds its controller from them and points
 * the shell's browser hooks at that controller. Requests run both ways: the browser pastes, builds
 * menus and reaches the preferences through the services, and the shell opens, closes and queries
 * the browser through its hooks. The caller owns the controller, and the hooks keep only a plain
 * pointer to it, so they may be called only while it lives.
 */
#include "composition/ClipBrowserWiring.h"

#include "app/windows/ShellWindows.h"
#include "browser/window/ClipBrowserController.h"
#include "clipboard/engine/Clipboard.h"
#include "foundation/vocabulary/UiTitles.h"
#include "menus/common/ClipMenuServices.h"

std::unique_ptr<ClipBrowserController> wireClipBrowser(const ClipBrowserDeps& deps,
                                                       ShellWindows& windows)
{
    ClipBrowserServices services{deps.settings, deps.guiUpdates, deps.desktopApps};
    services.store = &deps.store;
    services.openReader = deps.clipMenus.openReader;
    services.temporaryFiles = &deps.temporaryFiles;
    Clipboard& clipboard = deps.clipboard;
    services.pasteClip = [&clipboard](const ClipDictionary& dictionary, const QString& kind) {
        clipboard.pasteClip(dictionary, kind);
    };
    services.setKeyIsDown = [&clipboard](bool down) { clipboard.setKeyIsDown(down); };
    // Held by reference and tested at each call, so a hook set or emptied after this wiring still
    // counts.
    ClipMenuHooks& hooks = deps.clipMenus.hooks;
    services.buildActionMenu = [&hooks](QMenu* menu, const ClipActionTarget& target) {
        if (hooks.buildActionMenu)
            hooks.buildActionMenu(menu, target);
    };
    services.openClipInManager = [&hooks](const QString& clipSetName, const QDateTime& date) {
        if (hooks.openClipInManager)
            hooks.openClipInManager(clipSetName, date);
    };
    // The preferences plug themselves in later: their hooks are looked up at
    // each press.
    services.showBrowserPreferences = [&windows] {
        // The pane hook leads straight to the clip browser's tab, so it is tried before the
        // general one.
        if (windows.showPreferencesPane)
            windows.showPreferencesPane(PrefsPane::General, GeneralPrefsTab::ClipBrowser);
        else
            runOrSay(windows.showPreferences, "The preferences");
    };
    services.closePreferences = [&windows] {
        if (windows.closePreferences)
            windows.closePreferences();
    };
    services.isPreferencesVisible = [&windows] {
        // An unset hook counts as not visible; calling an empty std::function would throw.
        return windows.isPreferencesVisible && windows.isPreferencesVisible();
    };

    auto browser = std::make_unique<ClipBrowserController>(std::move(services));
    // Returning the unique_ptr moves the ownership but not the object, so this pointer stays good
    // in the hooks.
    ClipBrowserController* controller = browser.get();
    windows.openClipBrowser = [controller](const QString& side) { controller->open(side); };
    windows.closeClipBrowser = [controller] { controller->close(); };
    windows.isClipBrowserOpen = [controller] { return controller->isOpen(); };
    windows.applyClipBrowserShowFrontmost = [controller] { controller->applyShowFrontmost(); };
    return browser;
}
