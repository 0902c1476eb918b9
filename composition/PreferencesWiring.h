#pragma once

#include <memory>

class PreferencesInShell;
class PulseOutputVolume;
struct PreferencesServices;
class AppDelegate;
struct ShellWindows;

// The preferences window of the running program, with the output volume of
// the sound server that its General pane sets.
struct PreferencesWiring {
    PreferencesWiring();
    ~PreferencesWiring();

    std::unique_ptr<PulseOutputVolume> outputVolume;
    std::unique_ptr<PreferencesInShell> preferences;
};

std::unique_ptr<PreferencesWiring> wirePreferences(PreferencesServices services,
                                                   AppDelegate& delegate, ShellWindows& windows);
