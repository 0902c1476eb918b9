#pragma once

#include "app/tray/ApplicationMenuItem.h"
#include "app/tray/ClipNumbering.h"
#include "app/tray/MenuClipPages.h"
#include "store/model/Clip.h"
#include "store/model/ClipSet.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class Alert;
class Appearance;
class ClipManagerWindows;
class ClipMenuRows;
class Clipboard;
class ClipReader;
class GuiUpdateRequests;
struct NumberedPasteRequest;
class QMenu;
class Sound;
class TrayIcon;
class Settings;
class DesktopApplications;
struct ClipRowClick;
struct ShellWindows;

// What the main controller works with; none is owned.
struct TrayControllerServices {
    Clipboard& clipboard;
    ClipReader& clips;
    Settings& settings;
    GuiUpdateRequests& guiUpdates;
    DesktopApplications& desktopApps;
    Alert& alert;
    Sound* sound = nullptr;           // may be null: silent
    Appearance* appearance = nullptr; // may be null: the palette decides
    // Which menu a hot key popped last (1 history, 2 favourites, 0 none).
    std::function<int()> openedMenuType;
    // The actions of the application menu item that are not the
    // controller's own (quit, updates, sync account).
    ApplicationMenuActions applicationActions;
};

// The main controller: the tray icon with its two clip menus (the main menu
// with the clips of "History", the favourites menu), the Clip Sets submenu,
// the clip manager windows, and the actions of the menus. It starts the
// clipboard engine's watch of the clipboard.
//
// The menus are rebuilt from the store on the GUI thread whenever the store
// announces a change (trayMenuRefresh); requests that arrive together cost
// one rebuild, and a rebuild waits while one of the menus is open. A clip
// set's submenu is filled when it opens; the main menu gets its rows a page
// of 100 at a time as the user reaches the last one.
class TrayController : public QObject {
    Q_OBJECT
public:
    enum class MenuState { uninitialized, initializing, initialized, reloading };

    TrayController(const TrayControllerServices& services, const ShellWindows& windows,
                   QObject* parent = nullptr);
    ~TrayController() override;

    TrayIcon* trayIcon() const { return m_trayIcon; }
    // The main (History) and favourites clip menus, and the Clip Sets submenu.
    QMenu* trayClipMenu() const { return m_trayClipMenu; }
    QMenu* favoritesMenu() const { return m_favoritesMenu; }
    QMenu* clipSetsSubmenu() const { return m_clipSetsSubmenu; }
    // The main menu's clips, read a page at a time: the rows made
    // (loadedItems() of them) and the page read ahead of them.
    const MenuClipPages& mainMenuClips() const { return *m_mainMenuClips; }
    int loadedItems() const { return m_loadedItems; }
    // The clip sets of the Clip Sets submenu, as of the last build.
    const std::vector<ClipSet>& clipSetItems() const { return m_clipSetItems; }
    MenuState menuState() const { return m_menuState; }

    // The clip menus themselves (owned from now on), in place of plain
    // menus. A menu class that pages its rows and runs the queued paste when
    // it closes (menusPasteOnClose) leaves both to itself; the shell still
    // lays out the menus and re-arms the menu hot keys when they close.
    void setClipMenus(QMenu* main, QMenu* favourites, bool menusPasteOnClose);
    // The clip menus' rows; the plain rows until another maker is set.
    void setClipMenuRows(std::unique_ptr<ClipMenuRows> rows);
    ClipMenuRows& rows() const { return *m_rows; }
    ClipManagerWindows& clipManagerWindows() const { return *m_clipManagerWindows; }

    // --- Status item ------------------------------------------------------
    void setUpTrayIcon();
    bool isTrayIconSetUp() const { return m_setUp; }
    void trayIconClicked();
    void showCopyFeedback();
    // The bottom-left corner of the tray icon on the screen; without a place
    // for the icon, the top of the screen an icon's width left of its right
    // edge.
    QPointF trayIconScreenPoint() const;
    static constexpr int kTrayIconFallbackWidth = 30;
    // Pops the main (true) or favourites (false) menu at the mouse.
    void popUpAtMouse(bool mainMenu);
    // Pops the favourites menu where a click on the icon shows the main
    // menu; while it is still empty, asks for a rebuild instead.
    void popUpFavoritesAtTrayIcon();

    bool isClipTypeShown(const QString& category) const;
    // The kind flags as of the last menu build or numbered paste.
    ShownClipKinds shownKinds() const;
    void applyClipsMaxWidth(QMenu* menu);

    // --- Menu building ---------------------------------------------------
    // Requests a rebuild; callable from any thread, returns at once.
    void redrawMainMenu();
    void loadMoreMainMenuRows();
    // The clips of the main menu's next page, read ahead of its rows (so
    // their content can be prepared before the user gets there).
    std::vector<Clip> nextMainMenuPage();
    // Every clip the main menu lists past its loaded rows, read from the
    // store now (the menu's filter searches them).
    std::vector<Clip> mainMenuClipsNotLoaded();
    // True while one of the clip menus is on the screen.
    bool isMenuOpen() const;
    // Fills a clip set's submenu now when it has not been filled yet (the
    // clip menus' filter looks through every set's rows).
    void prepareClipSetMenu(QMenu* setMenu);

    // --- Numbered paste -----------------------------------------------------
    void pasteClipByNumber(const QString& text);
    // Control-Delete while a menu is open: nothing adds clip rows to `menu`,
    // so there is no highlighted row to delete.
    void deleteHighlightedClipRow();

    // --- Actions of the menus ------------------------------------------
    void openNoteWindow();
    void captureScreenText();
    void openEmojiPicker();
    void openSyncPreferencesPane();
    void openServiceStatus();
    void checkForUpdates();
    void openClipSetsHelp();
    void openOnlineHelp();
    void openAiChat();
    void sendFeedback();
    void openPreferences();
    // Asks for a file and shares it (in place of dropping files on the icon).
    void shareFileAction();
    // Shares a file that exists (a drop, the share helper) through the
    // sharing window once the drive check lets it; `ended` (when given) hears whether it was shared
    // (its link made) or not (no such file, the check stopped it, or the share did not end with a
    // link).
    void shareFile(const QString& path, std::function<void(bool shared)> ended = {});
    void newClipSetInClipManager();
    void deleteClipSetInClipManager();
    void renameClipSetInClipManager();
    void exportClipSetInClipManager();

    // --- Clip manager windows --------------------------------------------
    void openClipManager();
    void openClipManagerForNewClipSet();
    void openClipManagerOnClip(const QString& clipSetName, const QDateTime& createdDate);
    void openNewClipManagerOnClip(const QString& clipSetName, const QDateTime& createdDate);
    void forgetClipManagerTitled(const QString& title);
    void closeAllClipManagers();

    // How often the menus were rebuilt (for tests and benchmarks).
    int rebuildCount() const { return m_rebuildCount; }

Q_SIGNALS:
    // A rebuild has finished.
    void menusRebuilt();
    // One of the status menus closed.
    void statusMenuClosed();

private:
    // The sharing window for a file the drive check has let through.
    void openSharingWindow(const QString& path, const std::function<void(bool shared)>& ended);
    void adoptClipMenus(QMenu* main, QMenu* favourites);
    void requestRebuild();
    void performRebuild();
    void reloadMenus();
    void resetMenus();
    void addMenuHeaderItems();
    void buildMainMenu();
    void fillClipSetMenu(QMenu* setMenu, const ClipSet& set, int setNumber, const QColor& colour);
    // The clips of a set other than "History" in the order its submenu
    // numbers them (the "SortMenu" order of its rows), then the clips past
    // its rows, newest first: the clip at index n carries the number n.
    std::vector<Clip> numberedClipsOfSet(const ClipSet& set);
    // Pastes the clips a numbered paste names, the numbers being indexes.
    void pasteNumberedClips(const std::vector<Clip>& numbered, const NumberedPasteRequest& request);
    bool isValidForMenu(const Clip& clip);
    // Whether the clip has a row and a number in the menus (and so for the
    // numbered paste): valid, and of a kind the menus show or the system clip.
    bool isNumberedInMenus(const Clip& clip);
    QColor rowColour(int colourIndex, bool isHistory) const;
    bool isDarkAppearance() const;
    void copyKindFlags();
    void rowClicked(const ClipRowClick& click);
    void menuClosed();
    void scheduleQueuedPaste();
    void pagingCheck(QAction* highlighted);
    QAction* addFixedItem(QMenu* target, const QString& title, int tag,
                          const std::function<void()>& action);
    ApplicationMenuActions applicationMenuActions();

    const TrayControllerServices m_services;
    Settings& m_settings;
    Clipboard& m_clipboard;
    ClipReader& m_store;
    // The second menu object; nothing adds clip rows to it.
    QMenu* m_menu = nullptr;
    int m_index = 0;
    QMenu* m_clipSetsSubmenu = nullptr;
    bool m_showsTextClips = false;
    bool m_showsImageClips = false;
    bool m_showsUrlClips = false;
    bool m_showsPdfClips = false;
    bool m_showsCsvClips = false;
    QMenu* m_trayClipMenu = nullptr;
    QMenu* m_favoritesMenu = nullptr;
    int m_loadedItems = 0;
    int m_itemsPerPage = 100;
    bool m_isLoading = false;
    std::vector<ClipSet> m_clipSetItems;
    const QString m_currentClipSet;
    MenuState m_menuState = MenuState::uninitialized;
    const ShellWindows& m_windows;
    TrayIcon* m_trayIcon = nullptr;
    std::unique_ptr<ClipMenuRows> m_rows;
    ClipManagerWindows* m_clipManagerWindows = nullptr;
    QIcon m_icon;
    bool m_setUp = false;
    bool m_rebuildPending = false;
    bool m_rebuildScheduled = false;
    bool m_rebuilding = false;
    bool m_pastePending = false;
    bool m_menusPasteOnClose = false;
    bool m_pagingByHover = true;
    int m_rebuildCount = 0;
    std::unique_ptr<MenuClipPages> m_mainMenuClips;
    // A clip set's submenu got its rows since the last rebuild.
    bool m_setMenusFilled = false;
    QSet<qint64> m_reportedInvalid;
    // The fill of each clip set's submenu, until it first opens.
    QHash<QMenu*, std::function<void()>> m_pendingFills;
};
