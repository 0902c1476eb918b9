#pragma once

#include "browser/view/BoxActions.h"
#include "store/model/ClipDictionary.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>

#include <functional>
#include <memory>
#include <optional>

class ClipBrowserState;
class ClipBrowserView;
class ClipBrowserWindow;
class ClipReader;
class ClipStoreReader;
class BrowserModel;
class GuiUpdateRequests;
class TemporaryFiles;
class Settings;
class DesktopApplications;

// What the clip browser works with; none is owned. Hooks may be unset: what
// needs them then does nothing (the preferences button says so once).
struct ClipBrowserServices {
    Settings& settings;
    GuiUpdateRequests& guiUpdates;
    DesktopApplications& desktopApps;
    ClipReader* store = nullptr;
    // A read-only store connection for a worker thread, on which the actions
    // read a text of megabytes; unset: they read it where they run.
    std::function<std::unique_ptr<ClipStoreReader>()> openReader;
    TemporaryFiles* temporaryFiles = nullptr;
    // The clipboard engine's paste of a clip (writes the clipboard and sends
    // the paste key).
    std::function<void(const ClipDictionary&, const QString& kind)> pasteClip;
    // Fills the clip's action menu.
    std::function<void(QMenu*, const ClipActionTarget&)> buildActionMenu;
    // Opens the clip in a new clip manager window.
    std::function<void(const QString& clipSetName, const QDateTime& createdDate)> openClipInManager;
    // The clipboard engine's Super flag.
    std::function<void(bool)> setKeyIsDown;
    // The preferences window: shown, closed, visible.
    std::function<void()> showBrowserPreferences;
    std::function<void()> closePreferences;
    std::function<bool()> isPreferencesVisible;
};

// The one clip browser of the program: opens it along a screen edge of the
// screen under the pointer, closes it, and knows whether it is open. Every
// way the window closes (the hot key, the screen edge, a click elsewhere, a
// click on a box while "CBCloseBrowser" is on, the window manager) ends in
// windowClosed(), so the browser is never taken for open once its window is
// gone.
class ClipBrowserController : public QObject {
    Q_OBJECT
public:
    explicit ClipBrowserController(ClipBrowserServices services, QObject* parent = nullptr);
    ~ClipBrowserController() override;

    // A new browser along the side ("Left", "Right", "Top/Center",
    // "Bottom"; anything else: not placed). An open one is closed first.
    void open(const QString& side);
    void close();
    bool isOpen() const;

    // The window's level from "CBShowFrontmost".
    void applyShowFrontmost();
    // The placements; nothing without a window or a screen.
    void placeWindow(const QString& side, const QString& clipSetName);

    ClipBrowserWindow* window() const { return m_window; }
    // The open browser's state and model; null while it is closed.
    ClipBrowserState* state() const;
    BrowserModel* model() const;
    ClipBrowserView* view() const;

    // The box gestures, as the boxes call them.
    void pasteClip(const BrowserClip& clip);
    void showActionMenu(const BrowserClip& clip, const QPoint& globalPos);
    void openInClipManager(const BrowserClip& clip);
    void preferencesButton();
    void helpButton();

    // The last action menu shown (for tests); null once it closed.
    QMenu* actionMenu() const { return m_menu; }

Q_SIGNALS:
    void opened();
    void closed();

private:
    void windowClosed();
    QScreen* browserScreen() const;
    // Where the strip may stand on the screen: its available area less the
    // panels in it.
    QRect usableArea(const QScreen* screen);

    ClipBrowserServices m_services;
    BoxActions m_actions;
    // The open window; null once it closed, however it closed.
    ClipBrowserWindow* m_window = nullptr;
    QPointer<QScreen> m_screen;
    QPointer<QMenu> m_menu;
    // The desktop's panels, asked for once each time a window opens:
    // finding them walks the server's window tree, and every arrow that
    // changes the set places the strip anew.
    std::optional<QList<QRect>> m_panels;
};
