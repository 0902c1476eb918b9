#pragma once

#include <memory>

class ClipBrowserController;
class Clipboard;
class ClipReader;
class GuiUpdateRequests;
class TemporaryFiles;
class Settings;
class DesktopApplications;
struct ClipMenuServices;
struct ShellWindows;

// What the clip browser is built from in the running program.
struct ClipBrowserDeps {
    Settings& settings;
    GuiUpdateRequests& guiUpdates;
    DesktopApplications& desktopApps;
    ClipReader& store;
    TemporaryFiles& temporaryFiles;
    Clipboard& clipboard;
    ClipMenuServices& clipMenus;
};

// Plugs the clip browser into the shell's windows: the hot key and the
// screen edge open it, a click elsewhere closes it, the preferences set its
// level.
std::unique_ptr<ClipBrowserController> wireClipBrowser(const ClipBrowserDeps& deps,
                                                       ShellWindows& windows);
