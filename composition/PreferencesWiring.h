#pragma once

#include <memory>

class PreferencesInShell;
class ModuleOutputVolume;
struct PreferencesServices;
class ApplicationShell;
struct ShellWindows;

// The preferences window of the running program, with the output volume of
// the sound server that its General pane sets.
//
// Every other pane is plugged in by its own wiring file, by index, without
// touching the window:
//   wiring.preferences->window().setPaneFactory(PrefsPane::HotKeys, [...] {
//       return new HotKeysPane(...); });
// The factory runs when the pane's button is first pressed; until a factory
// is registered the slot's button stays disabled. The desktop services the
// panes share: preferences->generalServices() (a PreferencesServices).
struct PreferencesWiring {
    PreferencesWiring();
    ~PreferencesWiring();

    std::unique_ptr<ModuleOutputVolume> outputVolume;
    std::unique_ptr<PreferencesInShell> preferences;
};

std::unique_ptr<PreferencesWiring> wirePreferences(PreferencesServices services,
                                                   ApplicationShell& shell, ShellWindows& windows);
