#include "composition/HotKeysAndScriptsWiring.h"

#include "app/shell/ApplicationShell.h"
#include "composition/PreferencesWiring.h"
#include "foundation/vocabulary/UiTitles.h"
#include "preferences/hotkeys/HotKeysPane.h"
#include "preferences/scripts/ScriptToolsPane.h"
#include "preferences/shell/PreferencesInShell.h"
#include "preferences/window/PreferencesWindow.h"

void wireHotKeysAndScriptPanes(PreferencesWiring& preferences, AppDelegate& delegate,
                               TemporaryFiles& temporaryFiles)
{
    PreferencesInShell& shell = *preferences.preferences;
    const PreferencesServices& services = shell.generalServices();
    shell.window().setPaneFactory(PrefsPane::HotKeys, [&services, &delegate] {
        return new HotKeysPane(services, &delegate.hotKeys());
    });
    shell.window().setPaneFactory(PrefsPane::ScriptTools, [&services, &temporaryFiles] {
        return new ScriptToolsPane(services, temporaryFiles);
    });
}
