#pragma once

class AppDelegate;
class AutomaticBackup;
class ClipsDBController;
class PreferencesInShell;
struct ShellWindows;

// The System, Exclude, Advanced, Share, About and Stats panes
// of the running program, plugged into the preferences window by index, and
// the taskbar choice ("ShowInDock") applied from start-up on.
struct PreferencePanesDeps {
    AppDelegate& delegate;
    ClipsDBController& store;
    AutomaticBackup& automaticBackup;
    // The file-sharing window, where files dropped on the System pane go.
    const ShellWindows* windows = nullptr;
};

void wirePreferencePanes(PreferencesInShell& preferences, const PreferencePanesDeps& deps);
