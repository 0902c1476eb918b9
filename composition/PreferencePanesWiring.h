#pragma once

class ApplicationShell;
class AutomaticBackup;
class DriveShare;
class ClipStore;
class PreferencesInShell;
class WebHelperClient;
struct ShellWindows;

// The System, Exclude, Advanced, Share, About and Stats panes
// of the running program, plugged into the preferences window by index, and
// the taskbar choice ("ShowInDock") applied from start-up on.
struct PreferencePanesDeps {
    ApplicationShell& shell;
    ClipStore& store;
    AutomaticBackup& automaticBackup;
    // Draws the About pane's page.
    WebHelperClient& webPages;
    // Where the System pane's trial shares its file; null: not set up.
    DriveShare* drive = nullptr;
    // The file-sharing window, where files dropped on the System pane go.
    const ShellWindows* windows = nullptr;
};

void wirePreferencePanes(PreferencesInShell& preferences, const PreferencePanesDeps& deps);
