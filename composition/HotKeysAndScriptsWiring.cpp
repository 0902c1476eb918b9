/*
 * Registers the factories of two preference panes with the preferences window. Nothing is built
 * here: each factory makes its pane later, when the window calls for it.
 */
#include "composition/HotKeysAndScriptsWiring.h"

#include "app/shell/ApplicationShell.h"
#include "composition/PreferencesWiring.h"
#include "foundation/vocabulary/UiTitles.h"
#include "preferences/hotkeys/HotKeysPane.h"
#include "preferences/scripts/ScriptToolsPane.h"
#include "preferences/shell/PreferencesInShell.h"
#include "preferences/window/PreferencesWindow.h"

void wireHotKeysAndScriptPanes(PreferencesWiring& preferences, ApplicationShell& shell,
                               TemporaryFiles& temporaryFiles)
{
    PreferencesInShell& preferencesShell = *preferences.preferences;
    const PreferencesServices& services = preferencesShell.generalServices();
    // The factories run after this function has returned, so the shell and the temporary files,
    // captured by reference, have to outlive the preferences window.
    preferencesShell.window().setPaneFactory(PrefsPane::HotKeys, [&services, &shell] {
        return new HotKeysPane(services, &shell.hotKeys());
    });
    preferencesShell.window().setPaneFactory(PrefsPane::ScriptTools, [&services, &temporaryFiles] {
        return new ScriptToolsPane(services, temporaryFiles);
    });
}
