#include "composition/CompositionRoot.h"
#include "composition/PreferencePanesWiring.h"
#include "composition/PreferencesWiring.h"

#include "composition/CloudWiring.h"
#include "composition/EmojiPickerWiring.h"
#include "composition/FileSharingWiring.h"
#include "composition/HotKeysAndScriptsWiring.h"
#include "composition/ShareHelpersWiring.h"
#include "composition/SyncPaneWiring.h"
#include "platform/drive/ConfiguredDrive.h"

#include "app/sharing/SharedFileRequest.h"
#include "app/shell/ApplicationShell.h"
#include "app/tray/ScrollingMenuStyle.h"
#include "app/tray/TrayController.h"
#include "app/windows/GuiUpdateRequests.h"
#include "app/windows/ShellWindows.h"
#include "browser/window/ClipBrowserController.h"
#include "clipboard/engine/ClipPaster.h"
#include "clipboard/engine/Clipboard.h"
#include "clipboard/engine/DesktopClipboardEnvironment.h"
#include "clipboard/services/ServiceProvider.h"
#include "clipmanager/viewers/ClipEditorHooks.h"
#include "clipmanager/viewers/ClipViewerProvider.h"
#include "composition/AssistantWindows.h"
#include "composition/ClipBrowserWiring.h"
#include "composition/ClipEditorsWiring.h"
#include "composition/ClipManagerWiring.h"
#include "composition/ClipWindows.h"
#include "composition/EditorViewersWiring.h"
#include "editors/viewers/EditorViewers.h"
#include "foundation/utilities/AccessibilityGate.h"
#include "foundation/utilities/AppFolders.h"
#include "foundation/utilities/SharedLinkExpiry.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "menus/actions/ClipActionsInShell.h"
#include "menus/actions/ClipMenuActionServices.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/linkpreview/LinkPreviewFetcher.h"
#include "menus/records/ApplicationNames.h"
#include "menus/records/ClipThumbnails.h"
#include "menus/records/ThumbnailFiller.h"
#include "menus/tray/ClipMenusInShell.h"
#include "platform/applications/X11DesktopApplications.h"
#include "platform/clipboard/X11Clipboard.h"
#include "platform/core/Alert.h"
#include "platform/core/HeapRelease.h"
#include "platform/core/MessageBoxPresenter.h"
#include "platform/core/Settings.h"
#include "platform/core/UnixSignalWatcher.h"
#include "platform/dbus/InstanceMessenger.h"
#include "platform/dbus/SingleInstance.h"
#include "platform/desktop/AutostartLoginItem.h"
#include "platform/desktop/FeedUpdater.h"
#include "platform/desktop/PortalAppearance.h"
#include "platform/desktop/SystemNetworkPathMonitor.h"
#include "platform/keyboard/X11HotKeyCenter.h"
#include "platform/keyboard/X11KeyHold.h"
#include "platform/keyboard/X11Keyboard.h"
#include "platform/keyboard/XRecordEventMonitor.h"
#include "platform/keyboard/XTestKeySender.h"
#include "platform/media/ModuleSound.h"
#include "platform/servicesmenu/ShareService.h"
#include "platform/web/WebHelperClient.h"
#include "platform/x11/X11Accessibility.h"
#include "preferences/shell/PreferencesInShell.h"
#include "store/controller/ClipStore.h"
#include "store/controller/StoreEvents.h"
#include "store/folders/AutomaticBackup.h"
#include "store/persistence/ClipStoreReader.h"
#include "store/persistence/StoreDatabase.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QWindow>

#include <cstdio>

namespace {

SyncPaneState syncPaneState(CloudSyncCoordinator::State state)
{
    switch (state) {
    case CloudSyncCoordinator::State::Running:
        return SyncPaneState::Running;
    case CloudSyncCoordinator::State::Waiting:
        return SyncPaneState::Waiting;
    case CloudSyncCoordinator::State::Off:
        return SyncPaneState::Off;
    case CloudSyncCoordinator::State::Unavailable:
        break;
    }
    return SyncPaneState::Unavailable;
}

} // namespace

struct CompositionRoot::Parts {
    // Core services, up before anything can show an alert.
    std::unique_ptr<Settings> settings;
    // The requests to bring windows and menus up to date, and the store's
    // changes that become such requests.
    GuiUpdateRequests guiUpdates;
    StoreEvents storeEvents;
    MessageBoxPresenter presenter;
    std::unique_ptr<Alert> alert;
    std::unique_ptr<InstanceMessenger> distributed;
    std::unique_ptr<SingleInstance> singleInstance;

    // The desktop.
    X11Accessibility accessibility;
    std::unique_ptr<AccessibilityGate> accessibilityGate;
    std::shared_ptr<X11Keyboard> keyboard;
    std::unique_ptr<X11HotKeyCenter> hotKeys;
    std::unique_ptr<XTestKeySender> keySender;
    std::unique_ptr<X11KeyHold> keyHold;
    std::unique_ptr<XRecordEventMonitor> eventMonitor;
    std::unique_ptr<X11Clipboard> systemClipboard;
    std::unique_ptr<X11DesktopApplications> desktopApps;
    std::unique_ptr<ModuleSound> sound;
    std::unique_ptr<PortalAppearance> appearance;
    std::unique_ptr<AutostartLoginItem> loginItem;
    std::unique_ptr<FeedUpdater> updater;
    std::unique_ptr<SystemNetworkPathMonitor> network;

    // Files.
    std::unique_ptr<AppFolders> folders;
    std::unique_ptr<TemporaryFiles> temporaryFiles;
    // Shows the web pages in a process of their own, started when needed.
    std::unique_ptr<WebHelperClient> webPages;
    // Before the expiry of shared links, which uses its drive until it ends.
    std::unique_ptr<FileSharing> fileSharing;
    std::unique_ptr<SharedLinkExpiry> sharedLinks;
    std::unique_ptr<CloudParts> cloud;

    // The store and the engine.
    std::unique_ptr<StoreDatabase> stack;
    std::unique_ptr<ClipStore> store;
    // Makes the thumbnails clips stored without one are missing.
    std::unique_ptr<ThumbnailFiller> thumbnails;
    std::unique_ptr<AutomaticBackup> automaticBackup;
    std::unique_ptr<DesktopClipboardEnvironment> environment;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<ServiceProvider> services;
    std::unique_ptr<ShareService> shareService;

    // The shell, and the windows of the subsystems that plug into it.
    ShellWindows windows;
    std::unique_ptr<LinkPreviewFetcher> linkPreviews;
    std::unique_ptr<ApplicationNames> applicationNames;
    std::unique_ptr<ClipMenuServices> clipMenus;
    std::unique_ptr<ClipActionsInShell> clipActions;
    std::unique_ptr<AssistantWindows> assistantWindows;
    std::unique_ptr<ClipWindows> clipWindows;
    std::unique_ptr<ApplicationShell> shell;
    // The viewers the clip manager shows by clip kind, and the editors' own.
    ClipViewerProvider clipViewers;
    // The clip view and the clip editor window the clip manager asks for.
    ClipEditorHooks clipEditors;
    std::unique_ptr<EditorViewers> editorViewers;
    std::unique_ptr<EmojiPickerWiring> emojiPicker;
    std::unique_ptr<PreferencesWiring> preferences;
    std::unique_ptr<SyncPaneWiring> syncPane;
    std::unique_ptr<ClipBrowserController> clipBrowser;
    std::unique_ptr<HeapRelease> heapRelease;

    ~Parts()
    {
        // The shell first; the services it uses after it.
        clipBrowser.reset();
        emojiPicker.reset();
        syncPane.reset();
        preferences.reset();
        assistantWindows.reset();
        clipWindows.reset();
        shell.reset();
        editorViewers.reset();
        webPages.reset();
        shareService.reset();
        services.reset();
        clipboard.reset();
        automaticBackup.reset();
        thumbnails.reset();
        store.reset();
        if (temporaryFiles)
            temporaryFiles->removeAll();
    }
};

CompositionRoot::CompositionRoot(QObject* parent) : QObject(parent), d(new Parts)
{
    auto* signals = new UnixSignalWatcher(this);
    // Asked to end, the program closes the alert it shows (quit() doesn't
    // reach one shown before the event loop runs: a second copy's) and
    // quits.
    connect(signals, &UnixSignalWatcher::terminationRequested, this, [this] {
        d->presenter.endAlerts();
        if (d->singleInstance)
            d->singleInstance->stopWaiting();
        QCoreApplication::quit();
    });
}

CompositionRoot::~CompositionRoot() = default;

bool CompositionRoot::endRequested() const
{
    return d->presenter.alertsEnded();
}

int CompositionRoot::start()
{
    Parts& p = *d;
    p.settings = std::make_unique<Settings>(Settings::standardFilePath());
    p.alert = std::make_unique<Alert>(&p.presenter, p.settings.get());
    p.distributed = std::make_unique<InstanceMessenger>();

    // Share helpers post to the owner of the application's name as soon as
    // it has one: the name is taken once their notifications are handed on
    // in the order they were posted (not before this program's event loop
    // first runs, unless it is waited for).
    p.distributed->waitUntilDelivering();
    // A second copy stops before it opens the store or touches the desktop;
    // one started while the last is still quitting waits for it to end.
    p.singleInstance = std::make_unique<SingleInstance>();
    if (p.singleInstance->acquire() == SingleInstance::Outcome::AlreadyRunning) {
        ApplicationShell::refuseSecondInstance(*p.alert);
        return 1;
    }
    // From the moment the event loop ends, a copy started until this one has
    // ended (its store closed) waits for it.
    connect(qApp, &QCoreApplication::aboutToQuit, p.singleInstance.get(),
            &SingleInstance::announceQuitting);

    // Tall menus scroll instead of growing columns.
    QApplication::setStyle(new ScrollingMenuStyle);

    p.keyboard = std::make_shared<X11Keyboard>();
    p.hotKeys = std::make_unique<X11HotKeyCenter>(p.keyboard);
    p.keySender = std::make_unique<XTestKeySender>(p.keyboard);
    p.keyHold = std::make_unique<X11KeyHold>(p.keyboard);
    p.eventMonitor = std::make_unique<XRecordEventMonitor>(p.keyboard->journal());
    p.systemClipboard = std::make_unique<X11Clipboard>();
    p.systemClipboard->followSizeLimitSetting(*p.settings);
    // xterm may paste the primary selection: the clip is lent there for as
    // long as a paste waits for its clip to be fetched (a slow xterm asks
    // late), and given back once it was.
    p.keySender->setPrimarySelectionLender([clipboard = p.systemClipboard.get()] {
        return clipboard->lendToPrimarySelection(ClipPaster::kTargetFetchTimeoutMs);
    });
    p.desktopApps = std::make_unique<X11DesktopApplications>();
    p.sound = std::make_unique<ModuleSound>();
    p.appearance = std::make_unique<PortalAppearance>();
    p.loginItem = std::make_unique<AutostartLoginItem>();
    p.updater = std::make_unique<FeedUpdater>(p.settings.get(), &p.presenter, p.desktopApps.get());
    // The routing table and the kernel's announcements of its changes: Qt's
    // network information backends would load plugins, GIO and a connection
    // to NetworkManager at every start for the same answer.
    SystemNetworkPathMonitor::Options networkOptions;
    networkOptions.useQtBackend = false;
    p.network = std::make_unique<SystemNetworkPathMonitor>(networkOptions);
    p.cloud = makeCloudParts(*p.settings);

    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    p.folders = std::make_unique<AppFolders>(
        AppFolders::standardRoots(QDir(dataHome).filePath(QStringLiteral("Tessarine/Drive"))));
    p.temporaryFiles = std::make_unique<TemporaryFiles>(*p.folders);
    p.temporaryFiles->removeAll();
    p.webPages = std::make_unique<WebHelperClient>(WebHelperClient::Settings{
        WebHelperClient::helperBesideProgram(), p.folders->privateTemporaryFolder()});
    p.sharedLinks =
        std::make_unique<SharedLinkExpiry>(*p.settings, p.folders->driveDocumentsFolder());
    const FileSharingDeps sharingDeps{*p.settings,
                                      *p.alert,
                                      *p.desktopApps,
                                      p.cloud->secrets.get(),
                                      *p.sharedLinks,
                                      p.folders->driveDocumentsFolder(),
                                      p.folders->privateTemporaryFolder()};
    p.fileSharing = makeFileSharing(sharingDeps);

    p.stack = std::make_unique<StoreDatabase>(StoreDatabase::defaultStoreFolder(),
                                              QCoreApplication::applicationVersion(),
                                              StoreDatabase::alertAndQuit(*p.alert));
    p.store =
        std::make_unique<ClipStore>(*p.stack, *p.settings, p.storeEvents, *p.alert, *p.desktopApps);
    connectStoreToGui(p.storeEvents, p.guiUpdates);
    // A store that could not be opened has been moved aside and the user
    // told to launch again: the program ends here, before the tray icon and
    // the hot keys are set up, and the next launch starts on a fresh store.
    if (p.stack->loadFailed())
        return 1;
    p.automaticBackup = std::make_unique<AutomaticBackup>(*p.stack, *p.settings);
    // A captured picture's thumbnail is made on a worker as it is taken in;
    // clips that came without one get theirs a moment after the start and
    // after clips came in.
    p.store->setThumbnailMaker(&ClipThumbnails::make);
    p.thumbnails = std::make_unique<ThumbnailFiller>([&p] { return p.stack->openReader(); },
                                                     *p.store, &ClipThumbnails::make);
    connect(&p.storeEvents, &StoreEvents::clipAdded, p.thumbnails.get(),
            &ThumbnailFiller::fillSoon);
    for (auto changed : {&StoreEvents::clipsReloaded, &StoreEvents::menuContentChanged})
        connect(&p.storeEvents, changed, p.thumbnails.get(), &ThumbnailFiller::fillSoon);
    p.thumbnails->fillSoon();

    // A paste or keystroke without the X11 facilities it needs: the user is
    // told what is missing and the program ends.
    p.accessibilityGate = std::make_unique<AccessibilityGate>(
        p.accessibility,
        AccessibilityGate::alertAndQuit(*p.alert, [] { QCoreApplication::exit(1); }));
    DesktopClipboardEnvironment::Gate gate;
    gate.trusted = [&p] { return p.accessibility.isProcessTrusted(); };
    gate.passes = [&p] { return p.accessibilityGate->ensureAccessibilityAccess(); };
    p.environment = std::make_unique<DesktopClipboardEnvironment>(
        *p.desktopApps, *p.settings, *p.sound, *p.temporaryFiles, gate);
    ClipboardServices clipboardServices{*p.systemClipboard, *p.settings,    *p.keySender,
                                        p.hotKeys.get(),    *p.store,       *p.store,
                                        *p.store,           *p.environment, *p.alert};
    clipboardServices.openReader = [&p] { return p.stack->openReader(); };
    p.clipboard = std::make_unique<Clipboard>(clipboardServices);
    connectClipboardToGui(*p.clipboard, p.guiUpdates);

    ShellServices services{*p.settings,     p.guiUpdates, *p.alert,     *p.desktopApps, *p.hotKeys,
                           *p.eventMonitor, *p.keySender, *p.clipboard, *p.store,       *p.store,
                           *p.store,        *p.store,     *p.store};
    services.database = p.stack.get();
    services.distributed = p.distributed.get();
    services.sound = p.sound.get();
    services.appearance = p.appearance.get();
    services.loginItem = p.loginItem.get();
    services.updater = p.updater.get();
    services.networkMonitor = p.network.get();
    services.sharedLinks = p.sharedLinks.get();
    services.temporaryFiles = p.temporaryFiles.get();
    services.keyHold = p.keyHold.get();
    services.accessibilityProblem = [&p] { return p.accessibility.problem(); };
    services.shareHelpers = SharedFileRequest::helpersBesideApplication();
    services.runAutomaticBackup = [&p](const QString& folder) {
        p.automaticBackup->runAutomaticBackup(folder);
    };
    services.installServices = [&p] {
        p.services = std::make_unique<ServiceProvider>(*p.clipboard);
        p.shareService = std::make_unique<ShareService>(*p.services);
        p.shareService->start();
    };
    p.shell = std::make_unique<ApplicationShell>(
        services, p.windows,
        makeSyncHooks(*p.cloud, *p.store, *p.settings, p.guiUpdates, *p.alert,
                      [&p](const CloudSyncCoordinator& sync) {
                          if (p.syncPane)
                              p.syncPane->setSyncState(syncPaneState(sync.state()),
                                                       sync.stateText());
                      }));
    connectCloudToShell(*p.cloud, *p.shell);

    p.linkPreviews = std::make_unique<LinkPreviewFetcher>();
    p.clipMenus = std::unique_ptr<ClipMenuServices>(
        new ClipMenuServices{*p.settings, p.guiUpdates, *p.desktopApps, *p.alert});
    p.clipMenus->clips = p.store.get();
    p.clipMenus->store = p.store.get();
    p.clipMenus->linkPreviews = p.linkPreviews.get();
    p.applicationNames = std::make_unique<ApplicationNames>(*p.desktopApps);
    p.clipMenus->applicationNames = p.applicationNames.get();
    p.clipMenus->openReader = [&p] { return p.stack->openReader(); };
    plugClipMenusIntoShell(*p.shell, *p.clipMenus);
    ClipActionsDeps actionDeps{*p.settings, p.guiUpdates, *p.alert,           *p.desktopApps,
                               *p.store,    *p.store,     *p.systemClipboard, *p.temporaryFiles};
    actionDeps.hotKeys = p.hotKeys.get();
    actionDeps.sharedLinks = p.sharedLinks.get();
    actionDeps.drive = p.fileSharing->drive.get();
    p.clipActions =
        std::make_unique<ClipActionsInShell>(actionDeps, *p.shell, *p.clipMenus, p.windows);
    p.editorViewers = wireEditorViewers(p.clipViewers, p.clipActions->actionServices().windows,
                                        *p.temporaryFiles, *p.webPages);

    p.emojiPicker =
        std::make_unique<EmojiPickerWiring>(*p.shell, p.windows, p.clipActions->actionServices(),
                                            *p.settings, *p.desktopApps, *p.alert);
    ClipManagerWiring clipManager{*p.settings,    p.guiUpdates,       *p.store,     *p.alert,
                                  *p.desktopApps, p.appearance.get(), *p.clipboard, *p.shell};
    clipManager.viewers = &p.clipViewers;
    wireClipEditors(p.clipEditors, *p.store, p.appearance.get());
    clipManager.editors = &p.clipEditors;
    clipManager.folders = p.folders.get();
    clipManager.clipMenuActions = &p.clipActions->actionServices();
    clipManager.applicationNames = p.applicationNames.get();
    clipManager.openReader = [&p] { return p.stack->openReader(); };
    plugClipManagerIntoShell(p.windows, clipManager, this);

    p.preferences = wirePreferences(
        {*p.settings, p.guiUpdates, *p.alert, *p.desktopApps, *p.systemClipboard, p.sound.get()},
        *p.shell, p.windows);
    wireHotKeysAndScriptPanes(*p.preferences, *p.shell, *p.temporaryFiles);
    wirePreferencePanes(*p.preferences->preferences,
                        {*p.shell, *p.store, *p.automaticBackup, *p.webPages,
                         p.fileSharing->drive.get(), &p.windows});
    p.syncPane = std::make_unique<SyncPaneWiring>(
        *p.preferences->preferences, p.cloud->secrets.get(), p.cloud->service.get(), p.windows);
    p.assistantWindows = std::make_unique<AssistantWindows>(
        AssistantWindowsDeps{*p.settings, p.guiUpdates, *p.alert, *p.desktopApps, *p.store,
                             *p.folders, *p.shell, *p.webPages});
    p.assistantWindows->plugInto(p.windows, p.clipActions->actionServices());
    p.clipWindows = std::make_unique<ClipWindows>(*p.alert, *p.shell);
    p.clipWindows->plugInto(p.windows, p.clipActions->actionServices());

    p.clipBrowser = wireClipBrowser({*p.settings, p.guiUpdates, *p.desktopApps, *p.store,
                                     *p.temporaryFiles, *p.clipboard, *p.clipMenus},
                                    p.windows);
    plugFileSharingIntoShell(*p.fileSharing, sharingDeps, *p.store, *p.clipboard, p.windows);
    wireShareHelpers();
    // Memory a burst of work freed goes back to the system once the program
    // is quiet again: after the menus are made again (a copy), and when a
    // menu or a window closes.
    p.heapRelease = std::make_unique<HeapRelease>();
    if (TrayController* controller = p.shell->trayController()) {
        connect(controller, &TrayController::menusRebuilt, p.heapRelease.get(),
                &HeapRelease::requestSoon);
        connect(controller, &TrayController::statusMenuClosed, p.heapRelease.get(),
                &HeapRelease::requestSoon);
    }
    connect(qApp, &QGuiApplication::focusWindowChanged, p.heapRelease.get(),
            &HeapRelease::requestSoon);
    p.shell->launch();
    return -1;
}
