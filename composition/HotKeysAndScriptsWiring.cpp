#include "composition/HotKeysAndScriptsWiring.h"

#include "app/delegate/AppDelegate.h"
#include "composition/PreferencesWiring.h"
#include "foundation/vocabulary/UiTitles.h"
#include "preferences/hotkeys/HotKeyViewController.h"
#include "preferences/scripts/ToolboxPrefViewController.h"
#include "preferences/shell/PreferencesInShell.h"
#include "preferences/window/PreferencesWindowController.h"

void wireHotKeysAndScriptPanes(PreferencesWiring& preferences, AppDelegate& delegate,
                               TemporaryFiles& temporaryFiles)
{
    PreferencesInShell& shell = *preferences.preferences;
    const PreferencesServices& services = shell.generalServices();
    shell.window().setPaneFactory(PrefsPane::HotKeys, [&services, &delegate] {
        return new HotKeyViewController(services, &delegate.hotKeys());
    });
    shell.window().setPaneFactory(PrefsPane::ScriptTools, [&services, &temporaryFiles] {
        return new ToolboxPrefViewController(services, temporaryFiles);
    });
}
