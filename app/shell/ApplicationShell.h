#pragma once

#include "app/hotkeys/ShellHotKeys.h"
#include "app/sync/SyncCoordinator.h"
#include "app/windows/ShellWindows.h"
#include "clipboard/engine/ClipboardShell.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Alert;
class Appearance;
class ClipManagerWindow;
class Clipboard;
class ClipReader;
class ClipSetEditor;
class ClipTriggers;
class ClipWriter;
class SyncRecordStore;
class StoreDatabase;
class DayChangeWatcher;
class InstanceMessenger;
class TypedKeyMonitor;
class FrequentEmojiDB;
class KeyHold;
class GlobalEventMonitor;
class HotKeyCenter;
class KeySender;
class LoginItem;
class NetworkPathMonitor;
class GuiUpdateRequests;
class QTimer;
class SharedLinkExpiry;
class Sound;
class TrayController;
class TemporaryFiles;
class Updater;
class Settings;
class DesktopApplications;
struct InstanceMessage;
struct MonitoredEvent;

// The long-lived services the shell works with; built by the composition
// root, none owned here. The pointers may be null where the desktop offers
// no such service.
struct ShellServices {
    Settings& settings;
    GuiUpdateRequests& guiUpdates;
    Alert& alert;
    DesktopApplications& desktopApps;
    HotKeyCenter& hotKeys;
    GlobalEventMonitor& eventMonitor;
    KeySender& keySender;
    Clipboard& clipboard;
    // The parts of the clip store the shell uses (all the same store).
    ClipReader& clips;
    ClipWriter& store;
    ClipSetEditor& clipSets;
    ClipTriggers& triggers;
    SyncRecordStore& syncRecords;
    StoreDatabase* database = nullptr;
    InstanceMessenger* distributed = nullptr;
    Sound* sound = nullptr;
    Appearance* appearance = nullptr;
    LoginItem* loginItem = nullptr;
    Updater* updater = nullptr;
    NetworkPathMonitor* networkMonitor = nullptr;
    SharedLinkExpiry* sharedLinks = nullptr;
    TemporaryFiles* temporaryFiles = nullptr;
    // Holds back the keys that end a typed trigger while one is typed.
    KeyHold* keyHold = nullptr;
    // Why synthetic keys and the global monitors can't work in this session
    // (empty: they can). Runs on a worker thread.
    std::function<QString()> accessibilityProblem;
    // Starts the backup of every clip set into the folder (returns at once).
    std::function<void(const QString& folder)> runAutomaticBackup;
    // Offers the Services entries to other programs.
    std::function<void()> installServices;
    // The executables allowed to hand us files to share.
    QStringList shareHelpers;
};

// The application delegate: the root of the shell. It starts the program in
// two stages (launching, then the main set-up once the session passes the
// accessibility gate), arms the global hot keys and carries out what each
// asks for, writes the first value of every setting, hooks the network and
// the sync account to the sync coordinator, receives files from the share
// helper, runs the daily backup and the update checks, keeps the login item
// in step with "OpenAtLogin", and serves the clip manager windows' toolbar.
class ApplicationShell : public QObject, public ClipboardShell {
    Q_OBJECT
public:
    ApplicationShell(const ShellServices& services, const ShellWindows& windows,
                     const SyncHooks& sync = {}, QObject* parent = nullptr);
    ~ApplicationShell() override;

    // A second copy of the program: tells the user and asks to stop.
    static void refuseSecondInstance(Alert& alert);

    // --- What the other subsystems reach ---------------------------------
    Clipboard& clipboard() const { return m_clipboard; }
    TrayController* trayController() const { return m_trayController; }
    TypedKeyMonitor* keyMonitor() const { return m_keyMonitor; }
    ShellHotKeys& hotKeys() { return *m_hotKeys; }
    // The software updater and the login item, for the System pane; may be null.
    Updater* updater() const { return m_services.updater; }
    LoginItem* loginItem() const { return m_services.loginItem; }
    // Sample files the "Open With" menus ask the desktop about: written the
    // first time a menu needs one, empty when it can't be written.
    QString openWithTextPath();
    QString openWithImagePath();
    // The store of frequently used emoji, one for the whole run: made and
    // owned by the composition root (the emoji picker sits above the shell)
    // before launching finishes; null without the picker.
    FrequentEmojiDB* frequentEmoji() const { return m_frequentEmoji; }
    void setFrequentEmoji(FrequentEmojiDB* emoji) { m_frequentEmoji = emoji; }
    // The size of a new clip manager window's content.
    float clipManagerWidth() const { return m_clipManagerWidth; }
    float clipManagerHeight() const { return m_clipManagerHeight; }
    // Which menu a hot key popped last (1 history, 2 favourites, 0 none).
    int openedMenuType() const { return m_openedMenuType; }
    const std::shared_ptr<SyncCoordinator>& syncCoordinator() const { return m_syncCoordinator; }
    bool isNetworkReachable() const { return m_networkReachable; }
    // Dictation in a clip manager window: running, and asked to stop (it
    // stops at the next tick of its timer).
    bool isDictationRunning() const { return m_dictationRunning; }
    bool isDictationStopRequested() const { return m_dictationStopRequested; }
    void requestDictationStop() { m_dictationStopRequested = true; }
    // The dictation notice was shown while clip manager windows stay open.
    bool dictationNoticeShown() const { return m_dictationNoticeShown; }
    void setDictationNoticeShown(bool shown) { m_dictationNoticeShown = shown; }
    // How long after start-up a missing tray is taken as no tray at all.
    void setTrayGraceSeconds(double seconds) { m_trayGraceSeconds = seconds; }

    // --- Start-up -----------------------------------------------------------
    void launch();
    void completeLaunch();
    bool isLaunchComplete() const { return m_launchComplete; }
    void updateScreenSize();
    void interfaceModeChanged();
    void aboutToDeactivate();

    // --- Settings -----------------------------------------------------------
    // Every setting's first value; the first run leaves the sync switch as
    // it finds it, a reset turns sync off.
    void setDefaults(bool firstRun = false);
    // The preferences' reset: every first value again, "SaveClips" kept.
    void resetAllSettings();
    void applyLoginItem();

    // --- Hot keys -------------------------------------------------------
    void setDefaultHotKeys();
    void registerOpenHistoryMenuHotKey();
    void registerOpenFavoritesMenuHotKey();
    void registerClipSetHotKeys();

    // --- Hot-key actions ------------------------------------------------
    void copyToClipSet(int number);
    void copyHotKey();
    void toggleClipboard();
    void selectCopyTargetClipSet(int number);
    void clearAllHistoryClips();
    void openHistoryMenu();
    void openFavoritesMenu();
    void openScreenTextCapture();
    void openEmoji();
    void openAiChat();
    void openClipBrowser();
    void copyHotKeyActionMenu() override;
    void pasteHotKeyActionMenu() override;
    void showCopyMenu();
    void showPasteMenu();
    void openTextSelectionClipSetMenu();
    void openPasteSelectionClipSetMenu();
    // A clip-set row of the pop-up copy menu.
    void copyTextAction(const QString& clipSetName);

    // --- The clipboard engine's side -----------------------------------
    void openClipBrowserWithPosition(const QString& side) override;
    bool isClipBrowserOpen() const override;
    void closeClipBrowser() override;
    void showCopyFeedback() override;
    void shareFile(const QString& path) override;

    // --- Network and sync -------------------------------------------------
    void networkReachabilityChanged(bool satisfied);
    bool startCloudSync();
    // Sync switched off in the preferences: the coordinator forgets its
    // caches and is dropped.
    void stopCloudSync();
    // The sync account changed (another server, role or folder, or another
    // password): the coordinator in use worked with the old one and stops
    // at once; while sync is on and the network there, a new one starts on
    // the new account (it checks the account itself and says what keeps it
    // out).
    void syncAccountChanged();
    void handleRemoteNotification(const QVariantMap& userInfo);
    // Resets the coordinator in use, if any, and makes a new one.
    void replaceCloudSync();

    // --- Shared files -----------------------------------------------------
    void pruneSharedLinks();
    void handleFileShared(const InstanceMessage& notification);

    // --- Backup and updates ----------------------------------------------
    void automaticBackup();
    void dayChanged();
    void checkForNewUpdates();
    void checkForUpdatesByUser();

    // --- Clip manager windows -----------------------------------------------
    void windowClosing(ClipManagerWindow* window);
    void toggleSidebar(ClipManagerWindow* window);
    void startSpeechRecording(ClipManagerWindow* window);
    // Once a second while dictation runs: serves a stop request (speechFlag).
    void speechTimerTick();

    // How long a copy-to-set waits for the copy its Ctrl+C makes, from the
    // moment the key goes out (for tests).
    static constexpr double kCopyTargetResetDelay = 5.0;
    static constexpr double kDoublePressInterval = 0.5;

Q_SIGNALS:
    void launchCompleted();

private:
    QString m_openWithTextPath;
    QString m_openWithImagePath;
    using MenuGroup = ShellHotKeys::MenuGroup;
    std::vector<class ClipSet> clipSetsByCreation();
    void copyIntoClipSet(const QString& name);
    void popStatusMenu(bool history);
    void statusMenuClosed();
    void doublePress(QTimer*& timer, void (ApplicationShell::*single)(),
                     void (ApplicationShell::*twice)());
    void openClipSetMenu(bool copyMenu);
    void outsideClick(const MonitoredEvent& event);
    void tellWhereTheMenusAreWithoutTray();
    // Once, for a user who sees no console: the hot keys another program
    // holds or stops, as found at the start (one sentence each), or, under
    // its own setting, a numbered paste another program spoiled. The alert
    // takes the keyboard as it comes up: the user's own keys brought it.
    void tellOfHotKeyClashes(const char* shownKey, const QStringList& lines);
    // The numbered paste's key monitor reports Super (Control) down or up.
    void controlKeyChanged(bool down);
    // Pastes the numbered clips, unless the focus moved to another window
    // since the first of their keys went down (`since`, the server's time of
    // that key), or while Super was down: a window manager that switches
    // workspaces with Super and a digit moved it, maybe before the program
    // heard of the digit. A key the window manager holds is then named, on
    // the console and once on screen.
    void pasteClipByNumber(const QString& numbers, quint32 since);
    void accessibilityChecked(const QString& problem);
    void stopSpeechRecording();

    ShellServices m_services;
    Clipboard& m_clipboard;
    Settings& m_settings;
    FrequentEmojiDB* m_frequentEmoji = nullptr;
    float m_clipManagerWidth = 0;
    float m_clipManagerHeight = 0;
    int m_openedMenuType = 0;
    std::shared_ptr<SyncCoordinator> m_syncCoordinator;
    bool m_networkReachable = false;
    int m_startCounter = 0;
    // The pop-up clip-set menu is open.
    bool m_clipSetPopupMenuOpen = false;
    bool m_dictationStopRequested = false;
    bool m_dictationNoticeShown = false;
    bool m_dictationRunning = false;
    double m_trayGraceSeconds = 5.0;
    const ShellWindows& m_windows;
    SyncHooks m_sync;
    std::unique_ptr<ShellHotKeys> m_hotKeys;
    TypedKeyMonitor* m_keyMonitor = nullptr;
    TrayController* m_trayController = nullptr;
    DayChangeWatcher* m_dayChange = nullptr;
    QTimer* m_updateTimer = nullptr;
    QTimer* m_copyMenuTimer = nullptr;
    QTimer* m_pasteMenuTimer = nullptr;
    QTimer* m_speechRecTimer = nullptr;
    QPointer<ClipManagerWindow> m_dictationWindow;
    bool m_launchComplete = false;
    bool m_clipSetPopupMenuIsCopy = false;
    // Super (Control) is down, the window that had the focus then, and
    // whether the key monitor saw the focus move since.
    bool m_controlDown = false;
    std::optional<quint32> m_windowAtControlDown;
    bool m_focusMovedWhileControlDown = false;
    // When the display server last switched the active window, as the key
    // monitor reported it (0: not known).
    quint32 m_lastWindowSwitch = 0;
};
