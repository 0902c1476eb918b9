/*
 * Creates the preferences window and ties it to the shell in both directions. The General pane
 * receives callbacks that reach the shell's hot keys, tray, clip browser and sync, while the
 * shell's table of windows receives functions that show, close or query the preferences. Both
 * sides hold plain references or pointers, so the table must outlive this object, and the
 * destructor empties the entries set here.
 */
#include "preferences/shell/PreferencesInShell.h"

#include "app/shell/ApplicationShell.h"
#include "app/tray/TrayController.h"
#include "app/windows/ShellWindows.h"
#include "foundation/vocabulary/UiTitles.h"
#include "preferences/general/GeneralPane.h"
#include "preferences/window/PreferencesWindow.h"

namespace {

GeneralPaneServices makeGeneralServices(const PreferencesServices& desktop, ApplicationShell& shell,
                                        ShellWindows& windows)
{
    GeneralPaneServices services{desktop};
    services.hotKeys = &shell.hotKeys();
    // The tray controller is asked for at each call and not kept, so the pane uses the one the
    // shell has at that moment.
    services.trayIconAnchor = [&shell] { return shell.trayController()->trayIconScreenPoint(); };
    services.applyClipsMaxWidth = [&shell] {
        TrayController* controller = shell.trayController();
        controller->applyClipsMaxWidth(controller->trayClipMenu());
    };
    services.isClipBrowserOpen = [&shell] { return shell.isClipBrowserOpen(); };
    // The clip browser fills its hook later; until then this does nothing.
    services.applyClipBrowserShowFrontmost = [&windows] {
        if (windows.applyClipBrowserShowFrontmost)
            windows.applyClipBrowserShowFrontmost();
    };
    services.cloudSync.start = [&shell] { shell.startCloudSync(); };
    services.cloudSync.stop = [&shell] { shell.stopCloudSync(); };
    return services;
}

} // namespace

PreferencesInShell::PreferencesInShell(const PreferencesServices& services, ApplicationShell& shell,
                                       ShellWindows& windows, QObject* parent)
    : QObject(parent), m_windows(windows), m_general(makeGeneralServices(services, shell, windows)),
      m_window(std::make_unique<PreferencesWindow>(&services.desktopApps))
{
    // The pane is made when the window calls the factory. m_general is declared before m_window
    // and so is destroyed after it, which keeps the services in place as long as the window
    // exists.
    m_window->setPaneFactory(PrefsPane::General, [this] { return new GeneralPane(m_general); });

    PreferencesWindow* window = m_window.get();
    windows.showPreferences = [window] { window->showWindow(); };
    windows.showPreferencesAdvanced = [window] { window->showPane(PrefsPane::Advanced); };
    windows.showPreferencesPane = [window](int pane, int tab) { window->showPane(pane, tab); };
    windows.closePreferences = [window] { window->closeWindow(); };
    windows.isPreferencesVisible = [window] { return window->isVisible(); };
    // Visibility alone decides: if the window is open on another pane, this closes it and does not
    // switch panes.
    windows.toggleClipBrowserPreferences = [window] {
        if (window->isVisible())
            window->closeWindow();
        else
            window->showPane(PrefsPane::General, GeneralPrefsTab::ClipBrowser);
    };
}

PreferencesInShell::~PreferencesInShell()
{
    // This runs before the members are destroyed, so no entry is left holding a pointer to a
    // deleted window.
    m_windows.showPreferences = {};
    m_windows.showPreferencesAdvanced = {};
    m_windows.showPreferencesPane = {};
    m_windows.closePreferences = {};
    m_windows.isPreferencesVisible = {};
    m_windows.toggleClipBrowserPreferences = {};
}
