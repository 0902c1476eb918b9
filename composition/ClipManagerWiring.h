#pragma once

class Alert;
class AppDelegate;
class Appearance;
class ClipViewerProvider;
class Clipboard;
class ClipsDBController;
class NotificationCenter;
class QObject;
class UserDefaults;
class Workspace;
struct ShellWindows;

// What the clip manager's windows are made with.
struct ClipManagerWiring {
    UserDefaults& defaults;
    NotificationCenter& notifications;
    ClipsDBController& store;
    Alert& alert;
    Workspace& workspace;
    Appearance* appearance;
    Clipboard& clipboard;
    AppDelegate& delegate;
    // The SVG and CSV viewers the detail pane shows.
    const ClipViewerProvider* viewers = nullptr;
};

// Plugs the clip manager's content into the shell's clip manager windows
// (its three openings) and its sidebar button. What the content keeps for
// the whole run lives in an object owned by `owner`.
void plugClipManagerIntoShell(ShellWindows& windows, const ClipManagerWiring& wiring,
                              QObject* owner);
