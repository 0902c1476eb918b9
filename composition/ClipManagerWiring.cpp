/*
 * Gathers what the clip manager's windows need into one object, then sets the shell hooks that
 * make a window's content and toggle its sidebar. Each content widget is a new ClipManagerView
 * made from the same services, so the windows share one set of web-browser answers. The callbacks
 * hold the clipboard, shell, folders and names as plain pointers, so these must outlive their use.
 */
#include "composition/ClipManagerWiring.h"

#include "app/shell/ApplicationShell.h"
#include "app/windows/ShellWindows.h"
#include "clipboard/engine/Clipboard.h"
#include "clipmanager/content/ClipManagerView.h"
#include "foundation/utilities/AppFolders.h"
#include "menus/records/ApplicationNames.h"
#include "menus/records/WebBrowserApps.h"
#include "store/controller/ClipStore.h"

#include <QObject>

#include <memory>

namespace {

// The clip manager's part of the run: the services every window is made
// with and the web-browser answers they share.
class ClipManagerInShell : public QObject {
public:
    // The one store fills five places in the services. The callbacks below capture pointers taken
    // out of wiring, not wiring itself, which need not exist any more when they run.
    ClipManagerInShell(const ClipManagerWiring& wiring, QObject* owner)
        : QObject(owner),
          browsers(wiring.desktopApps), services{wiring.settings, wiring.guiUpdates, wiring.store,
                                                 wiring.store,    wiring.store,      wiring.store,
                                                 wiring.store,    wiring.alert}
    {
        services.appearance = wiring.appearance;
        services.desktopApps = &wiring.desktopApps;
        services.viewers = wiring.viewers;
        services.editors = wiring.editors;
        services.clipMenuActions = wiring.clipMenuActions;
        services.openReader = wiring.openReader;
        if (const AppFolders* folders = wiring.folders)
            services.privateTemporaryFolder = [folders] {
                return folders->privateTemporaryFolder();
            };
        Clipboard* clipboard = &wiring.clipboard;
        services.copyTextAfterDelay = [clipboard](const QString& text) {
            clipboard->copyTextAfterDelay(text);
        };
        // Reaches browsers through this, so even a copy of the services depends on this object
        // being alive.
        services.isWebBrowser = [this](const QString& appName) {
            return browsers.isWebBrowser(appName);
        };
        if (ApplicationNames* names = wiring.applicationNames)
            services.applicationName = [names](const QString& appName) {
                return names->displayName(appName);
            };
        ApplicationShell* shell = &wiring.shell;
        services.requestDictationStop = [shell] {
            if (shell->isDictationRunning())
                shell->requestDictationStop();
        };
    }

    WebBrowserApps browsers;
    ClipManagerServices services;
};

} // namespace

void plugClipManagerIntoShell(ShellWindows& windows, const ClipManagerWiring& wiring,
                              QObject* owner)
{
    // The owner deletes this as its child, and the content hook set below points into it, so that
    // hook may be called only while the owner lives.
    auto* part = new ClipManagerInShell(wiring, owner);
    ShellWindows* shellWindows = &windows;
    // The hook is looked up at each call, so the AI window can be plugged in before or after the
    // clip manager.
    part->services.showAIWindow = [shellWindows] {
        if (shellWindows->showAIWindow)
            shellWindows->showAIWindow();
        else
            ShellWindows::unavailable("Tessarine AI");
    };
    const ClipManagerServices* services = &part->services;
    windows.clipManagerContent = [services](const ClipManagerContent& content) -> QWidget* {
        // Only a shown clip carries a set name and a date into the view; the other two kinds leave
        // the switch and get the view without them.
        switch (content.kind) {
        case ClipManagerContent::Kind::showingClip:
            return new ClipManagerView(*services, content.clipSetName, content.createdDate);
        case ClipManagerContent::Kind::newClipSet:
        case ClipManagerContent::Kind::plain:
            break;
        }
        // A window for a new clip set makes it when the window list asks.
        return new ClipManagerView(*services);
    };
    windows.toggleSidebar = [](QWidget* content) {
        // The cast gives null for null content or another type of widget, and the call then does
        // nothing.
        if (auto* view = qobject_cast<ClipManagerView*>(content))
            view->toggleSidebar();
    };
}
