#pragma once

#include <functional>
#include <memory>

class Alert;
class AppFolders;
struct ClipMenuActionServices;
class ApplicationShell;
class Appearance;
class ApplicationNames;
class ClipViewerProvider;
struct ClipEditorHooks;
class Clipboard;
class ClipStore;
class ClipStoreReader;
class GuiUpdateRequests;
class QObject;
class Settings;
class DesktopApplications;
struct ShellWindows;

// What the clip manager's windows are made with.
struct ClipManagerWiring {
    Settings& settings;
    GuiUpdateRequests& guiUpdates;
    ClipStore& store;
    Alert& alert;
    DesktopApplications& desktopApps;
    Appearance* appearance;
    Clipboard& clipboard;
    ApplicationShell& shell;
    // The SVG and CSV viewers the detail pane shows.
    const ClipViewerProvider* viewers = nullptr;
    // The clip view and the clip editor window.
    const ClipEditorHooks* editors = nullptr;
    // The private temporary folder (clip sets dragged out) and the clip
    // actions of the clip list's row menu; null: none.
    const AppFolders* folders = nullptr;
    ClipMenuActionServices* clipMenuActions = nullptr;
    // The names the program shows for the applications clips came from (the
    // one cache the menus and previews use too); null: the stored names.
    ApplicationNames* applicationNames = nullptr;
    // A read-only store connection for a worker thread (the text of a clip
    // too large to read on the GUI thread).
    std::function<std::unique_ptr<ClipStoreReader>()> openReader;
};

// Plugs the clip manager's content into the shell's clip manager windows
// (its three openings) and its sidebar button. What the content keeps for
// the whole run lives in an object owned by `owner`.
void plugClipManagerIntoShell(ShellWindows& windows, const ClipManagerWiring& wiring,
                              QObject* owner);
