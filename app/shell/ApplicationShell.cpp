/*
 * Ties the running program together: the constructor connects hot keys, tray menus, typed keys,
 * network and clipboard engine through callbacks. launch() then has the session checked on a
 * worker, and only a good answer leads to completeLaunch(), which brings up defaults, sync, tray
 * icon, backup and update checks in that order. Sync runs only while the setting asks for it and a
 * network is there, with one coordinator at most. Many services are optional: a missing one is
 * skipped or the user is told that it is unavailable.
 */
#include "app/shell/ApplicationShell.h"

#include "app/defaults/SettingsDefaults.h"
#include "app/keys/TypedKeyMonitor.h"
#include "app/shell/DayChangeWatcher.h"
#include "app/tray/TrayController.h"
#include "app/windows/ClipManagerWindow.h"
#include "app/windows/ClipManagerWindows.h"
#include "app/windows/GuiUpdateRequests.h"
#include "app/windows/SidebarToggle.h"
#include "clipboard/engine/Clipboard.h"
#include "foundation/utilities/AlertHelpers.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/WebLinks.h"
#include "platform/TrayIcon.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/core/Alert.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/dates/CalendarDays.h"
#include "platform/dbus/InstanceMessenger.h"
#include "platform/dbus/SharedFileMessages.h"
#include "platform/desktop/Appearance.h"
#include "platform/desktop/LoginItem.h"
#include "platform/desktop/NetworkPathMonitor.h"
#include "platform/desktop/Updater.h"
#include "platform/keyboard/GlobalEventMonitor.h"
#include "platform/keyboard/KeyCombo.h"
#include "platform/keyboard/KeyHold.h"
#include "platform/keyboard/KeySender.h"
#include "store/controller/ClipSetEditor.h"
#include "store/controller/ClipTriggers.h"
#include "store/controller/SyncRecordStore.h"
#include "store/folders/BackupFolderUrl.h"
#include "store/folders/LastBackupMoment.h"
#include "store/persistence/StoreDatabase.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

// One hour. The timer only gives checkForNewUpdates() an occasion to look; the updater's own
// interval decides whether a check is made.
constexpr int kUpdateIntervalMs = 3600 * 1000;
// This key and the two below are set when their notice is shown, so each notice comes once and not
// at every start.
constexpr const char* kNoTrayNoticeKey = "NoTrayNoticeShown";
// The notice of the hot keys another program holds or stops, at the start
// (first made for a modifier key taken, hence its name).
constexpr const char* kHotKeyClashNoticeKey = "TakenModifierNoticeShown";
// The notice of a numbered paste another program acted on.
constexpr const char* kHeldNumberedPasteNoticeKey = "HeldNumberedPasteNoticeShown";

// The active window; none when no window is active.
std::optional<quint32> windowInFront(const DesktopApplications& desktopApps)
{
    const std::optional<RunningApplication> front = desktopApps.frontmostApplication();
    if (!front)
        return std::nullopt;
    return front->window;
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

// The hot keys and the tray controller are made before the key monitor starts, because its
// callbacks reach into both.
ApplicationShell::ApplicationShell(const ShellServices& services, const ShellWindows& windows,
                                   const SyncHooks& sync, QObject* parent)
    : QObject(parent), m_services(services), m_clipboard(services.clipboard),
      m_settings(services.settings), m_windows(windows), m_sync(sync)
{
    ShellHotKeyActions actions;
    actions.clearAllHistoryClips = [this] { clearAllHistoryClips(); };
    actions.openHistoryMenu = [this] { openHistoryMenu(); };
    actions.openFavoritesMenu = [this] { openFavoritesMenu(); };
    actions.openScreenTextCapture = [this] { openScreenTextCapture(); };
    actions.openEmoji = [this] { openEmoji(); };
    actions.openAiChat = [this] { openAiChat(); };
    actions.openClipBrowser = [this] { openClipBrowser(); };
    actions.copyHotKey = [this] { copyHotKey(); };
    actions.copyHotKeyActionMenu = [this] { copyHotKeyActionMenu(); };
    actions.pasteHotKeyActionMenu = [this] { pasteHotKeyActionMenu(); };
    actions.openTextSelectionClipSetMenu = [this] { openTextSelectionClipSetMenu(); };
    actions.openPasteSelectionClipSetMenu = [this] { openPasteSelectionClipSetMenu(); };
    actions.copyToClipSet = [this](int n) { copyToClipSet(n); };
    actions.selectCopyTargetClipSet = [this](int n) {
        m_clipboard.restartCopyReminder();
        selectCopyTargetClipSet(n);
    };
    m_hotKeys = std::make_unique<ShellHotKeys>(services.hotKeys, m_settings, actions);

    TrayControllerServices controllerServices{
        m_clipboard,          services.clips, m_settings,     services.guiUpdates,
        services.desktopApps, services.alert, services.sound, services.appearance};
    // Passed as a function rather than a value, so the tray controller reads the menu type as it
    // is at the time of asking.
    controllerServices.openedMenuType = [this] { return m_openedMenuType; };
    controllerServices.applicationActions.checkForUpdates = [this] { checkForUpdatesByUser(); };
    controllerServices.applicationActions.accountStatus = m_sync.accountStatus;
    m_trayController = new TrayController(controllerServices, windows, this);
    connect(m_trayController, &TrayController::statusMenuClosed, this,
            &ApplicationShell::statusMenuClosed);
    ClipManagerWindows& cmWindows = m_trayController->clipManagerWindows();
    connect(&cmWindows, &ClipManagerWindows::windowClosing, this, &ApplicationShell::windowClosing);
    connect(&cmWindows, &ClipManagerWindows::sidebarTriggered, this,
            &ApplicationShell::toggleSidebar);
    connect(&cmWindows, &ClipManagerWindows::dictationTriggered, this,
            &ApplicationShell::startSpeechRecording);
    // With the last clip manager window gone, the next dictation shows its notice again, unless
    // the user has declined it for good.
    connect(&cmWindows, &ClipManagerWindows::collectionEmptied, this,
            [this] { m_dictationNoticeShown = false; });

    TypedKeyMonitorTarget target;
    target.pasteTriggerClip = [this](const QString& typed, int erase) {
        return m_services.triggers.pasteTriggerClip(typed, erase);
    };
    target.pasteClipByNumber = [this](const QString& numbers, quint32 since) {
        pasteClipByNumber(numbers, since);
    };
    target.toggleClipboard = [this] { m_clipboard.toggleClipboard(); };
    target.setControlDown = [this](bool down) { controlKeyChanged(down); };
    target.deleteHighlightedClip = [this] { m_trayController->deleteHighlightedClipRow(); };
    // Without a key hold the callbacks below stay empty; the monitor then watches keys but can't
    // keep them back.
    if (KeyHold* hold = services.keyHold) {
        target.isTrigger = [this](const QString& typed) {
            return m_services.triggers.isSwitchedOnTrigger(typed);
        };
        target.nextTriggerCharacters = [this](const QString& typed) {
            return m_services.triggers.nextTriggerCharacters(typed);
        };
        target.holdKeys = [hold](const QList<int>& keyCodes, const QStringList& characters) {
            hold->holdKeys(keyCodes, characters);
        };
        target.wasHeldBack = [hold](const MonitoredEvent& event) {
            return hold->wasHeldBack(event);
        };
        target.comesAgain = [hold](const MonitoredEvent& event) { return hold->comesAgain(event); };
        // The key comes after the clip, in place of its space, then what
        // the user typed meanwhile.
        target.deliverHeldKey = [this, hold](const MonitoredEvent& event) {
            hold->typingWaitsForPaste();
            m_clipboard.typeEndKeyAfterTriggerExpansion([hold, event] {
                // The held key goes out before the typing behind it is released. The other way
                // round, letters typed later would land in front of it.
                hold->handOn(event);
                hold->releaseTyping();
            });
        };
        target.passHeldKey = [hold](const MonitoredEvent& event) { hold->handOn(event); };
        // The same wait for an expansion that has no end key to deliver: typing stays back until
        // the expanded clip has been pasted.
        target.releaseTypingAfterExpansion = [this, hold] {
            hold->typingWaitsForPaste();
            m_clipboard.afterTriggerExpansion([hold] { hold->releaseTyping(); });
        };
        target.holdTypingForPaste = [hold] { hold->holdTypingAfterRelease(); };
        target.releaseTypingAfterPaste = [this, hold] {
            hold->typingWaitsForPaste();
            m_clipboard.afterPaste([hold] { hold->releaseTyping(); });
        };
    }
    // Started only when the target is complete, since events may call any of its functions from
    // then on.
    m_keyMonitor = new TypedKeyMonitor(services.eventMonitor, m_settings, target, this);
    m_keyMonitor->start();
    connect(&services.eventMonitor, &GlobalEventMonitor::eventReceived, this,
            &ApplicationShell::outsideClick);
    // A switch the window manager made on the digit (i3's workspaces) comes
    // before the release of Super, but maybe also before Super itself, when
    // the program hears of the keys late: its time tells.
    connect(&services.eventMonitor, &GlobalEventMonitor::activeWindowChanged, this,
            [this](quint32 time) {
                // Two records of the same switch: the flag serves when the key's press was already
                // known, the time when it becomes known later.
                if (m_controlDown)
                    m_focusMovedWhileControlDown = true;
                // Zero stands for no time, here and in pasteClipByNumber(), and must not wipe out
                // an earlier real one.
                if (time != 0)
                    m_lastWindowSwitch = time;
            });

    // From here on the engine can call the shell; the destructor takes this back.
    m_clipboard.setShell(this);

    if (services.networkMonitor) {
        // Reports come on the monitor's thread; the sync state changes here.
        connect(
            services.networkMonitor, &NetworkPathMonitor::statusChanged, this,
            [this](NetworkPathMonitor::Status status) {
                networkReachabilityChanged(status == NetworkPathMonitor::Status::Satisfied);
            },
            Qt::QueuedConnection);
        // The signal tells only of later changes, so the present status is asked for once.
        // RequiresConnection gives no answer either way and leaves the reachability as it was.
        // Sync doesn't start from here, as the launch is not complete.
        const NetworkPathMonitor::Status now = services.networkMonitor->currentStatus();
        if (now != NetworkPathMonitor::Status::RequiresConnection)
            networkReachabilityChanged(now == NetworkPathMonitor::Status::Satisfied);
    }
}

ApplicationShell::~ApplicationShell()
{
    // Another shell may have taken this one's place in the engine; it must not be cut off.
    if (m_clipboard.shell() == this)
        m_clipboard.setShell(nullptr);
}

void ApplicationShell::refuseSecondInstance(Alert& alert)
{
    alert.run(AlertRequest{QStringLiteral("Error"),
                           AlertText::AlreadyRunning,
                           {QStringLiteral("OK")},
                           AlertStyle::Warning,
                           {}});
}

// ---------------------------------------------------------------------------
// Start-up

void ApplicationShell::launch()
{
    // A narrower stored width, say 200, is raised to 290 and written back, so other readers of the
    // setting see the same value.
    if (m_settings.integerForKey(DefaultsKey::ClipsMaxWidth) < 290)
        m_settings.setInteger(DefaultsKey::ClipsMaxWidth, 290);

    // The session's check runs off the GUI thread; the answer comes back here.
    const std::function<QString()> check = m_services.accessibilityProblem;
    QPointer<ApplicationShell> self(this);
    Dispatch::global([check, self] {
        const QString problem = check ? check() : QString();
        // The worker only carries the pointer along; it is tested on the GUI thread, as the shell
        // may be gone when the answer comes. A missing check counts as no problem.
        Dispatch::mainAsync([self, problem] {
            if (self)
                self->accessibilityChecked(problem);
        });
    });

    pruneSharedLinks();
    if (m_services.distributed)
        m_services.distributed->addObserver(
            DistributedNotificationName::FileShared, this,
            [this](const InstanceMessage& notification) { handleFileShared(notification); });
}

// An empty text means that the session will do. Otherwise the user reads the reason first and the
// program then ends with exit code 1.
void ApplicationShell::accessibilityChecked(const QString& problem)
{
    if (problem.isEmpty()) {
        completeLaunch();
        return;
    }
    qWarning().noquote() << problem;
    showAlert(m_services.alert, QStringLiteral("Error"), problem);
    // This takes effect only in a running event loop, which is given here because the answer
    // arrives as a queued call.
    QCoreApplication::exit(1);
}

void ApplicationShell::completeLaunch()
{
    // A second pass would connect the signals twice and start another update timer.
    if (m_launchComplete)
        return;
    m_launchComplete = true;

    // The first run writes all defaults and opens the manual; later starts only set up the hot
    // keys.
    if (!m_settings.boolForKey(MiscKey::IsDefaultKeysSet)) {
        setDefaults(true);
        m_services.desktopApps.openUrl(WebLink::url(WebLink::Manual));
    } else {
        setDefaultHotKeys();
    }
    QStringList clashes;
    // Asked only now, because the keys had to be registered above before it is known which ones
    // another program holds.
    if (const QString held = m_hotKeys->heldHotKeysNotice(); !held.isEmpty())
        clashes << held;
    clashes << m_hotKeys->checkModifierKeys();
    // Put off until the event loop runs again, so that an open alert doesn't hold up the rest of
    // the launch.
    if (!clashes.isEmpty())
        Dispatch::mainAfter(
            0, this, [this, clashes] { tellOfHotKeyClashes(kHotKeyClashNoticeKey, clashes); });

    if (m_services.appearance)
        connect(m_services.appearance, &Appearance::darkModeChanged, this,
                &ApplicationShell::interfaceModeChanged);

    m_dayChange = new DayChangeWatcher(this);
    connect(m_dayChange, &DayChangeWatcher::dayChanged, this, &ApplicationShell::dayChanged);

    // Clips the user doesn't keep are gone before sync could see them.
    if (!m_settings.boolForKey(DefaultsKey::SaveClips))
        m_services.clipSets.removeAllData();
    // The default clip sets are ensured whenever sync did not start, whether the setting, the
    // network or a missing coordinator was the cause.
    if (!(m_settings.boolForKey(DefaultsKey::iCloudStatus) && m_networkReachable &&
          startCloudSync()))
        m_services.clipSets.ensureDefaultClipSets();

    m_trayController->setUpTrayIcon();
    // The tray host may come up a little after the program at login.
    Dispatch::mainAfter(m_trayGraceSeconds, this, [this] { tellWhereTheMenusAreWithoutTray(); });

    updateScreenSize();
    automaticBackup();
    m_clipboard.setClipboardToSystemClip(true);

    // Applied once for the stored value, then again at each change, so the settings window needs
    // to know nothing of login items.
    applyLoginItem();
    connect(&m_settings, &Settings::changed, this, [this](const QString& key) {
        if (key == DefaultsKey::OpenAtLogin)
            applyLoginItem();
    });

    // Once at the start, since the timer's first tick comes only after an hour. Its very coarse
    // type keeps to full seconds, which is ample for such a span.
    checkForNewUpdates();
    m_updateTimer = new QTimer(this);
    m_updateTimer->setTimerType(Qt::VeryCoarseTimer);
    connect(m_updateTimer, &QTimer::timeout, this, &ApplicationShell::checkForNewUpdates);
    m_updateTimer->start(kUpdateIntervalMs);

    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationInactive)
                    aboutToDeactivate();
            });

    if (m_services.installServices)
        m_services.installServices();
    // Emitted last, so whoever waits for it finds tray, sync and services already set up.
    Q_EMIT launchCompleted();
}

// The file is written at the first request and its path reused. If writing gave no path, the next
// request tries again; without the temporary files service the answer is empty.
QString ApplicationShell::openWithTextPath()
{
    if (m_openWithTextPath.isEmpty() && m_services.temporaryFiles)
        m_openWithTextPath = m_services.temporaryFiles->writeTempTextFile(
            QStringLiteral("This is tessarine app from Corvalstone."));
    return m_openWithTextPath;
}

QString ApplicationShell::openWithImagePath()
{
    // Writing a PNG loads every image format plugin: not a cost for the start.
    if (m_openWithImagePath.isEmpty() && m_services.temporaryFiles)
        m_openWithImagePath = m_services.temporaryFiles->writeTempImageFile();
    return m_openWithImagePath;
}

void ApplicationShell::tellWhereTheMenusAreWithoutTray()
{
    // The tray is asked for after the grace time, not at the launch itself. A tray that came up
    // meanwhile ends this without using up the one notice.
    if (TrayIcon::isTrayAvailable() || m_settings.boolForKey(QLatin1String(kNoTrayNoticeKey)))
        return;
    // Noted before the alert runs, so the notice can't come a second time while the first is still
    // open.
    m_settings.setBool(QLatin1String(kNoTrayNoticeKey), true);
    // Only keys that fire are offered; those another program holds are named
    // with what to do about them.
    QStringList held;
    QStringList taken;
    // The hot key recorded as openArchiveMenu is the one the user knows as Favorites.
    const std::pair<ShellHotKeys::Recorded, const char*> menus[] = {
        {ShellHotKeys::Recorded::openHistoryMenu, "History"},
        {ShellHotKeys::Recorded::openArchiveMenu, "Favorites"}};
    for (const auto& [which, name] : menus) {
        const std::optional<KeyCombo> combo = m_hotKeys->combination(which);
        if (!combo)
            continue;
        if (m_hotKeys->works(which))
            held << QStringLiteral("%1 (%2)").arg(combo->displayString(), QLatin1String(name));
        else
            taken << combo->displayString();
    }
    QString text = QStringLiteral("This desktop has no system tray, so Tessarine shows no icon.");
    // One working key is enough: taken keys are named only when none works. With no key recorded
    // at all, the first sentence stands alone.
    if (!held.isEmpty()) {
        text += QStringLiteral(" Its menus open at the mouse pointer with %1.")
                    .arg(held.join(QStringLiteral(" and ")));
    } else if (!taken.isEmpty()) {
        // One taken key gives "belongs" and "free it"; two give "belong" and "free one of them",
        // since either opens a menu.
        const bool one = taken.size() == 1;
        text += QStringLiteral(" Its menus open at the mouse pointer with a hot key, but %1 %2 to "
                               "another program (the window manager): free %3 in its keyboard "
                               "settings and start Tessarine again.")
                    .arg(taken.join(QStringLiteral(" and ")),
                         one ? QStringLiteral("belongs") : QStringLiteral("belong"),
                         one ? QStringLiteral("it") : QStringLiteral("one of them"));
    }
    m_services.alert.run(AlertRequest{
        QStringLiteral("Tessarine"), text, {QStringLiteral("OK")}, AlertStyle::Informational, {}});
}

// The key names the notice, so the clashes at the start and the numbered paste are each told once,
// independently of each other.
void ApplicationShell::tellOfHotKeyClashes(const char* shownKey, const QStringList& lines)
{
    if (m_settings.boolForKey(QLatin1String(shownKey)))
        return;
    m_settings.setBool(QLatin1String(shownKey), true);
    // The lines come without a closing full stop; joining puts one after each and a blank line
    // between them.
    AlertRequest request{QStringLiteral("Tessarine"),
                         lines.join(QStringLiteral(".\n\n")) + QLatin1Char('.'),
                         {QStringLiteral("OK")},
                         AlertStyle::Warning,
                         {}};
    m_services.alert.run(request);
}

// Sizes clip manager windows at 40 percent of the primary screen, but at least 680 by 450. A
// screen of 1920 by 1080 gives 768 by 432, so the width stays 768 and the height is raised to 450.
void ApplicationShell::updateScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the sizes stay as they were.
    if (!screen)
        return;
    const QRect frame = screen->geometry();
    const float width = float(frame.width()) / 100.0f * 40.0f;
    const float height = float(frame.height()) / 100.0f * 40.0f;
    m_clipManagerWidth = width < 680.0f ? 680.0f : width;
    m_clipManagerHeight = height < 450.0f ? 450.0f : height;
    m_trayController->clipManagerWindows().setContentSize(
        QSize(int(m_clipManagerWidth), int(m_clipManagerHeight)));
}

void ApplicationShell::interfaceModeChanged()
{
    Q_EMIT m_services.guiUpdates.clipRowColoursChanged();
}

void ApplicationShell::aboutToDeactivate()
{
    // Every store operation has saved already; nothing waits here.
    if (m_services.database)
        m_services.database->saveContext();
}

// ---------------------------------------------------------------------------
// Settings

void ApplicationShell::setDefaults(bool firstRun)
{
    SettingsDefaultsContext context;
    context.firstRun = firstRun;
    context.shortVersion = QCoreApplication::applicationVersion();
    context.documentsFolderUrl = folderUrlString(documentsFolder());
    // writeSettingsDefaults() calls these steps back at its own points, so the login item and the
    // hot keys are handled in their place among the other defaults.
    SettingsDefaultsSteps steps;
    steps.afterOpenAtLogin = [this] { applyLoginItem(); };
    // Only a first run asks to keep combinations that are already stored; otherwise the defaults
    // replace them.
    steps.hotKeys = [this, firstRun] {
        m_hotKeys->registerDefaultHotKeys(firstRun ? ShellHotKeys::KeepStored::yes
                                                   : ShellHotKeys::KeepStored::no);
    };
    writeSettingsDefaults(m_settings, context, steps);
    m_hotKeys->registerClipSetHotKeys();
}

void ApplicationShell::resetAllSettings()
{
    // The choice to keep clips survives a reset. It is no mere preference: completeLaunch()
    // removes all data at the next start when it is off.
    const bool saveClips = m_settings.boolForKey(DefaultsKey::SaveClips);
    setDefaults();
    m_settings.setBool(DefaultsKey::SaveClips, saveClips);
    m_settings.synchronize();
}

// Brings the login item in line with the setting and touches it only when the two differ. Any
// state other than None counts as present, so such an item is not enabled again.
void ApplicationShell::applyLoginItem()
{
    LoginItem* item = m_services.loginItem;
    if (!item)
        return;
    const bool wanted = m_settings.integerForKey(DefaultsKey::OpenAtLogin) > 0;
    const LoginItem::LaunchState state = item->launchState();
    if (wanted && state == LoginItem::LaunchState::None)
        item->enable(false);
    else if (!wanted && state != LoginItem::LaunchState::None)
        item->disable();
}

void ApplicationShell::setDefaultHotKeys()
{
    m_hotKeys->setDefaultHotKeys();
}

void ApplicationShell::registerOpenHistoryMenuHotKey()
{
    m_hotKeys->registerOpenHistoryMenuHotKey();
}

void ApplicationShell::registerOpenFavoritesMenuHotKey()
{
    m_hotKeys->registerOpenFavoritesMenuHotKey();
}

void ApplicationShell::registerClipSetHotKeys()
{
    m_hotKeys->registerClipSetHotKeys();
}

// ---------------------------------------------------------------------------
// The clipboard engine's side

void ApplicationShell::showCopyFeedback()
{
    m_trayController->showCopyFeedback();
}

void ApplicationShell::shareFile(const QString& path)
{
    m_trayController->shareFile(path);
}

// Without a function to ask, the browser counts as closed, and outsideClick() then does nothing.
bool ApplicationShell::isClipBrowserOpen() const
{
    return m_windows.isClipBrowserOpen && m_windows.isClipBrowserOpen();
}

void ApplicationShell::closeClipBrowser()
{
    if (m_windows.closeClipBrowser)
        m_windows.closeClipBrowser();
}

// Receives all monitored events, keys too, so the kind is tested before anything else.
void ApplicationShell::outsideClick(const MonitoredEvent& event)
{
    if (event.type == MonitoredEvent::Type::LeftMouseDown && isClipBrowserOpen())
        closeClipBrowser();
}

// Remembers the window in front when the key first goes down. A repeated press report while it is
// down must not replace that window, or pasteClipByNumber() would miss a change of focus in
// between.
void ApplicationShell::controlKeyChanged(bool down)
{
    if (down && !m_controlDown) {
        m_windowAtControlDown = windowInFront(m_services.desktopApps);
        m_focusMovedWhileControlDown = false;
    }
    m_controlDown = down;
    m_clipboard.setKeyIsDown(down);
}

// Pastes only if the focus stayed where it was when the numbers were begun. The difference of the
// two times is read as signed, so it holds when the clock wraps: a switch at 5 after a key at
// 4294967290 gives 11 and counts as later, while the reverse gives -11 and counts as earlier.
void ApplicationShell::pasteClipByNumber(const QString& numbers, quint32 since)
{
    // A switch since the first key of the numbers, in the same millisecond
    // too (rather no paste than one into another window). The server's clock
    // wraps: of two times, the later is less than half a round ahead.
    const bool switchedSince =
        since != 0 && m_lastWindowSwitch != 0 && qint32(m_lastWindowSwitch - since) >= 0;
    // Any one of three signs is enough: the time of the last switch, a switch seen while the key
    // was down, or another window in front now. No active window at both moments counts as
    // unchanged.
    if (switchedSince || m_focusMovedWhileControlDown ||
        windowInFront(m_services.desktopApps) != m_windowAtControlDown) {
        QString line = QStringLiteral("The numbered paste was not made: the focus moved to "
                                      "another window while Super was down");
        // A key another program holds: it acted on the key (a window
        // manager that switches workspaces with it), and will each time.
        const QString held = m_hotKeys->heldNumberedPasteKeysNotice(numbers);
        if (!held.isEmpty())
            line += QStringLiteral("; ") + held;
        qWarning().noquote() << line;
        // The alert comes only if another program holds the key, as that will happen again; a
        // chance change of focus is just logged. It is put off so that this key event is finished
        // first.
        if (!held.isEmpty())
            Dispatch::mainAfter(0, this, [this, line] {
                tellOfHotKeyClashes(kHeldNumberedPasteNoticeKey, {line});
            });
        return;
    }
    m_trayController->pasteClipByNumber(numbers);
}

// ---------------------------------------------------------------------------
// Network and sync

void ApplicationShell::networkReachabilityChanged(bool satisfied)
{
    // The records learn of the change whether or not sync runs; only the start of a coordinator
    // depends on the tests below.
    m_networkReachable = satisfied;
    m_services.syncRecords.setNetworkReachable(satisfied);
    m_startCounter = 1;
    // A network that comes back leaves the user's sync setting as it is.
    // Sync switched on but not started for want of a network starts once
    // one is there (after the change at hand is handled). Before the launch
    // is complete, the launch starts it.
    if (!satisfied || m_syncCoordinator || !m_sync.makeSync || !m_launchComplete)
        return;
    QPointer<ApplicationShell> self(this);
    Dispatch::mainAsync([self] {
        // Everything is tested again because it may have changed while the call was queued. Two
        // reports in a row can queue two calls, and the second then finds the coordinator already
        // there.
        if (self && self->m_launchComplete && !self->m_syncCoordinator && self->m_networkReachable)
            self->startCloudSync();
    });
}

// True only if a coordinator is now running. The function that makes one may return none, hence
// the test at the end.
bool ApplicationShell::startCloudSync()
{
    if (!m_settings.boolForKey(DefaultsKey::iCloudStatus) || !m_networkReachable)
        return false;
    if (!m_sync.makeSync)
        return false;
    replaceCloudSync();
    return m_syncCoordinator != nullptr;
}

// The caller must have made sure that makeSync is set, as it is called here without a test; both
// callers do so.
void ApplicationShell::replaceCloudSync()
{
    // One coordinator at most: the old one stops before the new one starts.
    stopCloudSync();
    m_syncCoordinator = m_sync.makeSync();
    m_services.syncRecords.setSyncCoordinator(m_syncCoordinator);
}

// May be called when no sync runs. The first reset() is the coordinator's own, which ends its
// work; the second drops the pointer. The record store is then told that there is none.
void ApplicationShell::stopCloudSync()
{
    if (m_syncCoordinator)
        m_syncCoordinator->reset();
    m_syncCoordinator.reset();
    m_services.syncRecords.setSyncCoordinator(nullptr);
}

// A coordinator is not carried over to another account. If sync is switched off or the network is
// away, it stays stopped.
void ApplicationShell::syncAccountChanged()
{
    stopCloudSync();
    startCloudSync();
}

// A coordinator whose cache is ready takes the notification. One that is not ready is replaced by
// a new one, and the notification itself is not passed on to it.
void ApplicationShell::handleRemoteNotification(const QVariantMap& userInfo)
{
    if (m_syncCoordinator && m_syncCoordinator->isCacheReady()) {
        m_syncCoordinator->updateWithNotificationUserInfo(userInfo);
        return;
    }
    if (m_settings.boolForKey(DefaultsKey::iCloudStatus) && m_networkReachable && m_sync.makeSync)
        replaceCloudSync();
}

// ---------------------------------------------------------------------------
// Backup and updates

void ApplicationShell::automaticBackup()
{
    // Called at the launch and at each change of day, so a program left running for days still
    // makes its backups.
    if (!m_settings.boolForKey(DefaultsKey::BackupAuto))
        return;
    QString folder = documentsFolder();
    // A stored folder that is no local file address leaves the name empty, which leads to the
    // warning below rather than to a silent backup in the documents folder.
    if (m_settings.contains(DefaultsKey::BackupDirPath)) {
        const QUrl url(m_settings.stringForKey(DefaultsKey::BackupDirPath));
        folder = url.isLocalFile() ? url.toLocalFile() : QString();
    }
    // With no backup on record one is due at once; otherwise a whole calendar day must lie between
    // the last one and now.
    const std::optional<QDateTime> last = lastBackupMoment(m_settings);
    const bool due = !last || wholeCalendarDaysBetween(*last, QDateTime::currentDateTime()) > 0;
    if (!due)
        return;
    if (folder.isEmpty())
        qWarning().noquote() << QStringLiteral("The backup folder \"%1\" is not a local folder.")
                                    .arg(m_settings.stringForKey(DefaultsKey::BackupDirPath));
    else if (m_services.runAutomaticBackup)
        m_services.runAutomaticBackup(folder);
    else
        ShellWindows::unavailable("The automatic backup");
    // The backup itself records "LastBackupDate", and only once it has
    // finished without a fault, so a failed day is tried again.
}

void ApplicationShell::dayChanged()
{
    if (m_settings.boolForKey(DefaultsKey::BackupAuto))
        automaticBackup();
}

void ApplicationShell::checkForNewUpdates()
{
    Updater* updater = m_services.updater;
    if (!updater || !updater->automaticallyChecksForUpdates())
        return;
    // With no valid date of a last check, 2001 stands in, so the elapsed time exceeds any usual
    // interval and a check is made.
    QDateTime last = updater->lastUpdateCheckDate();
    if (!last.isValid())
        last = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    // Milliseconds become seconds to match the interval. With an interval of 86400, a check 25
    // hours ago gives 90000 and a new one is made; at exactly 86400 it waits for the next tick.
    const double elapsed = double(last.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
    if (elapsed > updater->updateCheckInterval())
        updater->checkForUpdatesInBackground();
}

void ApplicationShell::checkForUpdatesByUser()
{
    if (m_services.updater)
        m_services.updater->checkForUpdates();
    else
        ShellWindows::unavailable("Checking for updates");
}

// ---------------------------------------------------------------------------
// Clip manager windows

void ApplicationShell::windowClosing(ClipManagerWindow*)
{
    // Asked for before the focus moves away, while the closing window and what was edited in it
    // are still there.
    Q_EMIT m_services.guiUpdates.clipSaveRequested();
    // The window leaves the list of clip managers right after this; the
    // application that was in front before gets the focus back.
    if (const auto previous = m_services.desktopApps.lastForeignApplication())
        m_services.desktopApps.activateApplication(*previous);
}

// Takes turns between the sidebar and the detail column. From a count of 0, the first two calls
// toggle the sidebar and the third the detail column; the count then goes back to 1, so from there
// the two alternate. The count is not kept per window.
void ApplicationShell::toggleSidebar(ClipManagerWindow* window)
{
    if (!window)
        return;
    int& step = sidebarToggleCount();
    ++step;
    if (step == 3) {
        step = 1;
        Q_EMIT m_services.guiUpdates.detailColumnToggleRequested();
        return;
    }
    if (m_windows.toggleSidebar)
        m_windows.toggleSidebar(window->centralWidget());
}

// Works as a switch: called while dictation runs, it stops it.
void ApplicationShell::startSpeechRecording(ClipManagerWindow* window)
{
    if (!m_windows.setDictation) {
        ShellWindows::unavailable("Dictation");
        return;
    }
    if (m_dictationRunning) {
        // The window that asks may be another than the one where dictation began;
        // stopSpeechRecording() resets that one, so both buttons end up off.
        if (window)
            window->setDictationRunning(false);
        stopSpeechRecording();
        return;
    }
    // The notice comes once while clip manager windows stay open, never
    // after the user asked not to see it again.
    if (!m_settings.boolForKey(DefaultsKey::DontShowSpeech) && !m_dictationNoticeShown) {
        // Noted before the notice is shown, so a call made while it is open doesn't bring up a
        // second one.
        m_dictationNoticeShown = true;
        runOrSay(m_windows.showDictationNotice, "The dictation notice");
    }
    // A dictation that can't start (no microphone, no speech model) has
    // told the user why and leaves no recording state behind.
    if (!m_windows.setDictation(true))
        return;
    // Set only after the start has succeeded; otherwise the next call would take the failed
    // attempt for a running dictation and try to stop it.
    m_dictationRunning = true;
    m_dictationWindow = window;
    if (window)
        window->setDictationRunning(true);
    // Made once and reused, as a new timer or connection at each start would bring several ticks a
    // second.
    if (!m_speechRecTimer) {
        m_speechRecTimer = new QTimer(this);
        connect(m_speechRecTimer, &QTimer::timeout, this, &ApplicationShell::speechTimerTick);
    }
    m_speechRecTimer->start(1000);
    Q_EMIT m_services.guiUpdates.dictationStarted();
}

// Runs once a second during dictation, so a requested stop takes effect within about a second. The
// request is cleared afterwards so that it doesn't end the next dictation.
void ApplicationShell::speechTimerTick()
{
    if (!m_dictationRunning || !m_dictationStopRequested)
        return;
    stopSpeechRecording();
    m_dictationStopRequested = false;
}

// Relies on setDictation being set, which startSpeechRecording() has tested before any dictation
// could run. The button is reset in the window where dictation began, if that window is still
// known.
void ApplicationShell::stopSpeechRecording()
{
    m_dictationRunning = false;
    if (m_speechRecTimer)
        m_speechRecTimer->stop();
    if (m_dictationWindow)
        m_dictationWindow->setDictationRunning(false);
    m_dictationWindow.clear();
    m_windows.setDictation(false);
    Q_EMIT m_services.guiUpdates.dictationStopped();
}
