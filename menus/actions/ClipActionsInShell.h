#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class Alert;
class ApplicationShell;
class ClipCloudLink;
class ClipReader;
class ClipWriter;
class ClipSetPopupMenuHost;
class DriveShare;
class HotKeyCenter;
class GuiUpdateRequests;
class SystemClipboard;
class PasteMenuRows;
class PasteServiceClient;
class SharedLinkExpiry;
class StartLineEndLineWindow;
class TemporaryFiles;
class Settings;
class DesktopApplications;
struct ClipMenuActionServices;
struct ClipMenuServices;
struct ShellWindows;

// The long-lived services of the per-clip action menus and the pop-up
// clip-set menus; none is owned. The drive and the expiry may be null.
struct ClipActionsDeps {
    Settings& settings;
    GuiUpdateRequests& guiUpdates;
    Alert& alert;
    DesktopApplications& desktopApps;
    // The store's reading and writing parts (the same store).
    ClipReader& clips;
    ClipWriter& store;
    SystemClipboard& systemClipboard;
    TemporaryFiles& temporaryFiles;
    HotKeyCenter* hotKeys = nullptr;
    SharedLinkExpiry* sharedLinks = nullptr;
    DriveShare* drive = nullptr;
};

// Plugs the per-clip action menu into every clip row of the clip menus, and
// the pop-up copy-to-set and paste-from-set menus into the shell's group hot
// keys, with the services they work with (the paste service, links for
// clips, the start/end-line window). Lives as long as the delegate's menus.
class ClipActionsInShell : public QObject {
    Q_OBJECT
public:
    ClipActionsInShell(const ClipActionsDeps& deps, ApplicationShell& shell,
                       ClipMenuServices& clipMenus, ShellWindows& windows,
                       QObject* parent = nullptr);
    ~ClipActionsInShell() override;

    ClipMenuActionServices& actionServices() const { return *m_actionServices; }
    ClipSetPopupMenuHost& clipSetPopupMenus() const { return *m_clipSetPopupMenus; }

private:
    void showStartLineEndLine(const QString& text);

    ApplicationShell& m_shell;
    DesktopApplications& m_desktopApps;
    std::unique_ptr<PasteServiceClient> m_pasteService;
    std::unique_ptr<ClipCloudLink> m_cloudLinks;
    std::unique_ptr<ClipMenuActionServices> m_actionServices;
    std::unique_ptr<PasteMenuRows> m_pasteRows;
    std::unique_ptr<ClipSetPopupMenuHost> m_clipSetPopupMenus;
    QPointer<StartLineEndLineWindow> m_startLineEndLine;
};
