#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Alert;
class Appearance;
class ClipViewerProvider;
struct ClipEditorHooks;
struct ClipMenuActionServices;
class FolderChooser;
class ClipImporter;
class ClipReader;
class ClipStoreReader;
class ClipSetEditor;
class ClipTriggers;
class ClipWriter;
class GuiUpdateRequests;
class Settings;
class DesktopApplications;
struct ManagerClip;

// What a clip manager window works with; none owned. The composition root
// makes one for the whole run. Hooks that are unset are skipped (one console
// line where the user asked for something).
struct ClipManagerServices {
    Settings& settings;
    GuiUpdateRequests& guiUpdates;
    // The clip store's parts the windows use (all the same store).
    ClipReader& clips;
    ClipWriter& store;
    ClipSetEditor& clipSets;
    ClipImporter& importer;
    ClipTriggers& triggers;
    Alert& alert;
    // Dark mode; null: the palette decides.
    Appearance* appearance = nullptr;
    // Opens the help page; null: no help.
    DesktopApplications* desktopApps = nullptr;
    // The SVG and CSV viewers of the editors layer; null: none.
    const ClipViewerProvider* viewers = nullptr;
    // The clip view and the clip editor window of the editors layer; null:
    // none.
    const ClipEditorHooks* editors = nullptr;

    // The clipboard engine's copy of a text (0.3 seconds later, so that the
    // next poll captures it as a new clip).
    std::function<void(const QString&)> copyTextAfterDelay;
    // Whether an application is a web browser.
    std::function<bool(const QString&)> isWebBrowser;
    // The name shown for the application a clip came from (its desktop
    // entry's name, for the id the clip stores); unset: the stored name.
    std::function<QString(const QString&)> applicationName;
    // Asks a running dictation to stop at its next tick.
    std::function<void()> requestDictationStop;
    // "Save as File..." for the selected clip; unset: the detail pane's own
    // panel and writer.
    std::function<void(const ManagerClip&)> saveClipToFile;
    // Shows the AI window ("Tessarine AI" in the clip list's footer).
    std::function<void()> showAIWindow;
    // The folder panel of a clip set's export; null: the desktop's dialog.
    FolderChooser* folderChooser = nullptr;
    // The program's private temporary folder (clip-set folders dragged out
    // of a window are written there); unset or empty: no drag-out.
    std::function<QString()> privateTemporaryFolder;
    // What the clip actions of a row's menu work with; null: no actions.
    ClipMenuActionServices* clipMenuActions = nullptr;
    // A read-only store connection for a worker thread, on which the text of
    // a clip too large to read on the GUI thread is read; unset: such a text
    // is read where it is shown.
    std::function<std::unique_ptr<ClipStoreReader>()> openReader;
};
