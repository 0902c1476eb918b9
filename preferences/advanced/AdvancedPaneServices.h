#pragma once

#include "preferences/window/PreferencesServices.h"

#include <functional>

class AutomaticBackup;
class ClipImporter;
class ClipReader;
class ClipSetEditor;
class FolderChooser;

// What the Advanced pane works with: the desktop services, the clip store,
// the automatic backup, and the shell's reset and History clearing.
struct AdvancedPaneServices : PreferencesServices {
    // The clip store's parts the pane uses (all three the same store).
    ClipReader* clips = nullptr;
    ClipSetEditor* clipSets = nullptr;
    ClipImporter* importer = nullptr;
    AutomaticBackup* automaticBackup = nullptr;
    // The folder panel; null: the desktop's file dialog.
    FolderChooser* folderChooser = nullptr;
    // Writes every first-run setting again and arms the hot keys as at the
    // first run.
    std::function<void()> resetSettings{};
    // Clears History after asking (the clear-History hot key's action).
    std::function<void()> clearAllHistoryClips{};
};
