/*
 * Builds the preferences window together with the sound output it uses, and takes them down in the
 * reverse order.
 */
#include "composition/PreferencesWiring.h"

#include "platform/media/ModuleOutputVolume.h"
#include "preferences/shell/PreferencesInShell.h"

PreferencesWiring::PreferencesWiring() = default;

PreferencesWiring::~PreferencesWiring()
{
    // The window first: its panes use the output.
    preferences.reset();
}

std::unique_ptr<PreferencesWiring> wirePreferences(PreferencesServices services,
                                                   ApplicationShell& shell, ShellWindows& windows)
{
    auto wiring = std::make_unique<PreferencesWiring>();
    wiring->outputVolume = std::make_unique<ModuleOutputVolume>();
    // Set on the function's own copy of the services, and before the window is made, since the
    // window receives the services in its constructor.
    services.outputVolume = wiring->outputVolume.get();
    wiring->preferences = std::make_unique<PreferencesInShell>(services, shell, windows);
    return wiring;
}
