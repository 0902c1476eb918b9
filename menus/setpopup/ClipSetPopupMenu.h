#pragma once

#include "store/model/Clip.h"
#include "store/model/ClipSet.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClipReader;
class HotKeyCenter;
class SystemClipboard;
class QAction;
class QKeyEvent;
class MenuEventFilter;
class QMenu;
class QTimer;
class Settings;
class DesktopApplications;

// What the pop-up clip-set menus work with; none is owned.
struct ClipSetPopupMenuServices {
    Settings& settings;
    ClipReader& store;
    DesktopApplications& desktopApps;
    // The desktop's clipboard: the copy menu opens only over a plain text.
    SystemClipboard& systemClipboard;
    // Tells which combination a key press in the open menu stands for (by
    // key position and layout, as the hot keys are matched); null: the
    // key's letter as Qt reports it.
    HotKeyCenter* hotKeys = nullptr;
    // The paste menu's row of a clip (its index in its set, and the set's
    // number), or null when the clip's data gives no row.
    std::function<QAction*(const Clip& clip, int index, int setNumber, QObject* parent)>
        makeClipRow;
    // The copy menu's choices: copy the selection into the named set, or
    // make a new set first.
    std::function<void(const QString& clipSetName)> copyTextAction;
    std::function<void()> openClipManagerForNewClipSet;
};

// One pop-up menu at the mouse: "Copy To Clip Set" (copies the frontmost
// application's selection into a clip set the user picks) or "Paste From
// Clip Set" (every clip set as a submenu of its newest clips, made when the
// submenu first opens). The object lives for one menu.
//
// While the menu is open, pressing the hot key that opened it again closes
// it (the opener takes the hot key out of the global registration first, so
// the press reaches the menu as an ordinary key): the settings of the
// group's chosen hot key tell which press. A click outside the menu, Escape
// or a choice closes it too. However it closes, menuDidEndTracking() is
// emitted exactly once, which is when the opener gives the hot key back.
class ClipSetPopupMenu : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultRowLimit = 50;
    static constexpr int kDoublePressMs = 500;
    static constexpr int kHeadingIconDelayMs = 100;

    explicit ClipSetPopupMenu(const ClipSetPopupMenuServices& services, QObject* parent = nullptr);
    ~ClipSetPopupMenu() override;

    // True: the copy menu; false: the paste menu. Set before showWindow().
    bool menuType = false;

    // The group's closing press, read from the settings when the menu is
    // shown.
    bool copyOfAllKeyStatus = false;
    bool copyCCStatus = false;
    bool ctrlAltCStatus = false;
    bool cmdControlCStatus = false;
    bool pasteOfAllKeyStatus = false;
    bool pasteVVStatus = false;
    bool cmdShiftVStatus = false;
    bool cmdControlVStatus = false;

    // Builds the menu of menuType and pops it up at the screen position
    // (returns at once). False when there is nothing to show (the copy menu
    // without a text on the clipboard): the menu then ends at once.
    bool showWindow(const QPoint& at);
    void showCopyMenu();
    void showPasteMenu();
    // Closes the menu (the closing hot key, a click elsewhere).
    void dismissMenu();

    QMenu* clipMenu() const { return m_menu.get(); }
    bool isOpen() const;
    // The heading icon shown over the menu's top edge.
    QWidget* headingIcon() const { return m_icon; }

    // How many rows the paste menu shows of a clip set: the setting
    // "ClipsLimit", else kDefaultRowLimit.
    static int rowLimit(const Settings& settings);

    // The clip sets in menu order: "History", "Favorites", then the others
    // oldest first; and their numbers ("History" 0, the others from 1).
    static std::vector<ClipSet> orderedClipSets(std::vector<ClipSet> clipSets);

    // Whether a key press in the open menu is its closing press; a first
    // press of a double press starts the half-second window and is not.
    bool handleKeyDown(QKeyEvent* event);
    // The Menu key (or Shift+F10) on a highlighted clip row opens the row's
    // context submenu, as a right click does; false for other keys.
    bool openRowActions(const QKeyEvent* event);

    void copyTextHeaderAction();
    void pasteTextHeaderAction();

Q_SIGNALS:
    // The menu has closed, by whatever path; emitted once.
    void menuFinished();

private:
    void readStatus();
    // The rows of a clip set's submenu of the paste menu (the set numbered
    // setNumber).
    void fillPasteSubmenu(QMenu* submenu, const ClipSet& clipSet, int setNumber);
    QAction* addHeader(const QString& title, const QString& headerTitle,
                       void (ClipSetPopupMenu::*action)());
    void popUp(const QPoint& at);
    void addChildWindow();
    void menuClosed();
    bool isOurMenu(QObject* object) const;
    // The key's virtual key code and Carbon modifiers, as a stored hot key
    // would hold them.
    std::optional<std::pair<int, quint32>> combinationOf(QKeyEvent* event) const;

    ClipSetPopupMenuServices m_services;
    std::unique_ptr<QMenu> m_menu;
    QPointer<QWidget> m_icon;
    // The key filter while the menu is open.
    MenuEventFilter* m_eventMonitor = nullptr;
    QTimer* m_doublePress = nullptr;
    bool m_ended = false;
};
