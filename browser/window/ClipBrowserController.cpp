/*
 * Opens, places and closes the single clip browser window and carries out what its boxes and
 * buttons ask for. open() builds a model, a state on that model, a window and a view; model and
 * state become children of the window, which is then the one handle through which state() and
 * model() find them. A close event, the window's destruction and close() all lead to
 * windowClosed(), which forgets the window before it empties the state. The box gestures arrive
 * through m_actions, filled once in the constructor, and go on to the hooks in m_services.
 */
#include "browser/window/ClipBrowserController.h"

#include "app/windows/GuiUpdateRequests.h"
#include "browser/layout/BrowserGeometry.h"
#include "browser/layout/LineLayout.h"
#include "browser/model/BrowserModel.h"
#include "browser/state/ClipBrowserState.h"
#include "browser/view/CardThumbnails.h"
#include "browser/view/ClipBrowserView.h"
#include "browser/window/ClipBrowserWindow.h"
#include "foundation/utilities/FocusReturn.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/WebLinks.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/core/Settings.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

#include <cstdio>

ClipBrowserController::ClipBrowserController(ClipBrowserServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
    // Each of these lambdas captures this, so a view that holds the actions must not outlive the
    // controller; the destructor deletes the window while m_actions and m_services still exist.
    m_actions.paste = [this](const BrowserClip& clip) { pasteClip(clip); };
    m_actions.showActionMenu = [this](const BrowserClip& clip, const QPoint& at) {
        showActionMenu(clip, at);
    };
    m_actions.openInClipManager = [this](const BrowserClip& clip) { openInClipManager(clip); };
    m_actions.dragData = [this](const BrowserClip& clip) {
        return ClipBox::dragData(clip, m_services.temporaryFiles);
    };
    m_actions.appIcon = [this](const QString& path) {
        return m_services.desktopApps.iconForFile(path);
    };
}

ClipBrowserController::~ClipBrowserController()
{
    // Disconnected first, so that deleting the window does not reach windowClosed() through its
    // destroyed signal and closed() is not emitted from a half-destroyed controller.
    if (m_window) {
        disconnect(m_window, nullptr, this, nullptr);
        delete m_window;
    }
    // The pointer is null once the menu has deleted itself on closing, and deleting null does
    // nothing.
    delete m_menu;
}

ClipBrowserState* ClipBrowserController::state() const
{
    // This finds the state only because open() made the window its parent; m_window is set after
    // that, so the two are never out of step.
    return m_window ? m_window->findChild<ClipBrowserState*>() : nullptr;
}

BrowserModel* ClipBrowserController::model() const
{
    return m_window ? m_window->findChild<BrowserModel*>() : nullptr;
}

ClipBrowserView* ClipBrowserController::view() const
{
    return m_window ? m_window->view() : nullptr;
}

bool ClipBrowserController::isOpen() const
{
    return m_window != nullptr;
}

QScreen* ClipBrowserController::browserScreen() const
{
    // The remembered screen wins over the pointer, so the answer stays the same while the browser
    // is open. It turns null by itself when the screen goes away, and then the pointer's screen
    // and the primary one are tried in turn.
    if (m_screen)
        return m_screen;
    if (QScreen* under = QGuiApplication::screenAt(QCursor::pos()))
        return under;
    return QGuiApplication::primaryScreen();
}

QRect ClipBrowserController::usableArea(const QScreen* screen)
{
    if (!screen)
        return {};
    // The list is fetched without naming a screen, so one fetch also serves a later placement on
    // another screen.
    if (!m_panels)
        m_panels = m_services.desktopApps.panels();
    // The desktop's panels stay in sight, also one that reserves no room.
    return BrowserGeometry::areaClearOfPanels(screen->availableGeometry(), *m_panels);
}

void ClipBrowserController::open(const QString& side)
{
    // The old browser is closed before m_screen is chosen: windowClosed() sets m_screen to null
    // and would wipe out the new choice.
    if (isOpen())
        close();
    m_panels.reset();
    m_screen = QGuiApplication::screenAt(QCursor::pos());
    if (!m_screen)
        m_screen = QGuiApplication::primaryScreen();

    // Built from the inside out, as the state refers to the model, and the window and the view
    // refer to the state.
    auto* model = new BrowserModel(m_services.store, m_services.settings);
    model->loadClipSets();
    ClipBrowserState::Hooks hooks;
    // The area is worked out when the state asks, so it follows m_screen when a placement changes
    // it.
    hooks.availableFrame = [this] { return usableArea(browserScreen()); };
    hooks.placeWindow = [this](const QString& where, const QString& clipSetName) {
        placeWindow(where, clipSetName);
    };
    auto* state =
        new ClipBrowserState(*model, m_services.settings, m_services.guiUpdates, std::move(hooks));
    auto* window = new ClipBrowserWindow(*state, m_services.setKeyIsDown);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setView(new ClipBrowserView(
        *state, m_actions, [this] { preferencesButton(); }, [this] { helpButton(); }));
    // They go with the window, after its view.
    state->setParent(window);
    // Children are deleted in the order they were added, so the state goes before the model it
    // refers to.
    model->setParent(window);
    m_window = window;
    connect(window, &ClipBrowserWindow::closed, this, &ClipBrowserController::windowClosed);
    // Catches a window that is deleted without a close event. The captured pointer is only
    // compared, never followed, so the late deletion of an earlier window does not close the
    // browser opened after it.
    connect(window, &QObject::destroyed, this, [this, window] {
        if (m_window == window)
            windowClosed();
    });

    // Done before the window is shown: setFrontmost() then only sets the hint, while a window
    // already on screen has to be shown again.
    applyShowFrontmost();
    if (m_screen)
        window->setScreen(m_screen);
    if (LineLayout::axisOf(side)) {
        placeWindow(side, ClipSetName::History);
    } else if (m_screen) {
        // A side without an axis gives a centred window, half as wide as the usable area but at
        // least 140. An area 1920 wide gives 960; one 200 wide gives 140, since its half would be
        // 100.
        const QRect area = usableArea(m_screen);
        const QSize size(std::max(140, area.width() / 2), std::max(1, state->winHeight));
        window->place(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    window->show();
    window->raise();
    window->activateWindow();
    window->setFocus();
    // On appearing: the settings and the first clip set.
    state->loadSettings();
    // Emitted last, so a listener finds the window shown and the state with its settings loaded.
    Q_EMIT opened();
}

void ClipBrowserController::close()
{
    if (!m_window)
        return;
    // The close event is handled within this call, and the window's closed signal runs
    // windowClosed() from there, so m_window is normally null when it returns.
    m_window->close();
    // A window that refused to close is still taken for closed.
    if (m_window)
        windowClosed();
}

void ClipBrowserController::windowClosed()
{
    // Cleared before anything else, so isOpen() is false for all that runs below and the later
    // destroyed signal of this window no longer matches.
    ClipBrowserWindow* window = m_window;
    m_window = nullptr;
    m_screen = nullptr;
    if (window) {
        // The boxes stay as they are until the window goes (a click on one of
        // them may be closing it); the clip data goes now.
        if (auto* state = window->findChild<ClipBrowserState*>()) {
            // The state is cut off from update requests, and its signals and the model's are
            // blocked, before tearDown() changes anything; the boxes still on screen would
            // otherwise react to the emptying.
            QObject::disconnect(&m_services.guiUpdates, nullptr, state, nullptr);
            state->blockSignals(true);
            state->model().blockSignals(true);
            state->tearDown();
        }
        if (auto* thumbnails = window->findChild<CardThumbnails*>())
            thumbnails->clear();
    }
    // The window has removed its event filter by now and would not see Super being released, so a
    // browser closed with the key held would leave the flag set.
    if (m_services.setKeyIsDown)
        m_services.setKeyIsDown(false);
    Q_EMIT closed();
}

void ClipBrowserController::applyShowFrontmost()
{
    if (m_window)
        m_window->setFrontmost(m_services.settings.boolForKey(DefaultsKey::CBShowFrontmost));
}

void ClipBrowserController::placeWindow(const QString& side, const QString& clipSetName)
{
    if (!m_window)
        return;
    // Here the pointer's screen wins over the remembered one, so a placement can move an open
    // browser to another screen, and m_screen follows.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = browserScreen();
    if (!screen)
        return;
    m_screen = screen;
    const BrowserGeometry::Sizes sizes = BrowserGeometry::Sizes::read(m_services.settings);
    const std::optional<QRect> frame = BrowserGeometry::frameForSide(
        side, screen->geometry(), usableArea(screen),
        BrowserGeometry::stripHeight(sizes, clipSetName), BrowserGeometry::stripWidth(sizes));
    if (!frame)
        return;
    if (m_window->screen() != screen)
        m_window->setScreen(screen);
    m_window->place(*frame);
}

void ClipBrowserController::pasteClip(const BrowserClip& clip)
{
    // All that is needed of the clip is copied out before close(), because closing tears down the
    // state the clip may belong to.
    const std::optional<ClipDictionary> dictionary = clip.dictionary();
    const QString kind = clip.category.value_or(QStringLiteral("Text"));
    if (m_services.settings.boolForKey(DefaultsKey::CBCloseBrowser))
        close();
    // A clip without data still closes the browser when the setting asks for it, but nothing is
    // pasted.
    if (!dictionary || !m_services.pasteClip)
        return;
    // The focus goes back to the window in front before the browser opened;
    // the paste follows once it is there.
    pasteWhenFocusIsBack(m_services.desktopApps, this,
                         [this, data = *dictionary, kind] { m_services.pasteClip(data, kind); });
}

void ClipBrowserController::showActionMenu(const BrowserClip& clip, const QPoint& globalPos)
{
    delete m_menu;
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("ClipActionMenu"));
    menu->setAccessibleName(QStringLiteral("Clip %1 Actions").arg(clip.counter));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_services.buildActionMenu)
        m_services.buildActionMenu(menu, ClipBox::menuTarget(clip, m_services.openReader));
    m_menu = menu;
    // An empty menu is never shown and so never closes; m_menu keeps it until the next call or the
    // destructor deletes it.
    if (menu->isEmpty()) {
        std::fputs("The clip's action menu is not available.\n", stderr);
        return;
    }
    // popup() returns at once, so the menu has to live on the heap and delete itself when it
    // closes.
    menu->popup(globalPos);
}

void ClipBrowserController::openInClipManager(const BrowserClip& clip)
{
    if (!m_services.openClipInManager)
        return;
    const QString name = clip.clipSetName.value_or(QString(ClipSetName::History));
    // A clip without a valid creation date is passed on with the present time.
    const QDateTime date =
        clip.creationDate.isValid() ? clip.creationDate : QDateTime::currentDateTime();
    m_services.openClipInManager(name, date);
}

void ClipBrowserController::preferencesButton()
{
    // Closes the preferences only while they are shown; otherwise opens them
    // on the clip browser's tab.
    if (m_services.isPreferencesVisible && m_services.isPreferencesVisible()) {
        if (m_services.closePreferences)
            m_services.closePreferences();
        return;
    }
    if (m_services.showBrowserPreferences) {
        m_services.showBrowserPreferences();
        return;
    }
    // Static, so the message appears once in a run of the program, however often the button is
    // pressed.
    static bool said = false;
    if (!said) {
        said = true;
        std::fputs("The preferences are not available yet.\n", stderr);
    }
}

void ClipBrowserController::helpButton()
{
    m_services.desktopApps.openUrl(WebLink::manualSectionUrl(WebLink::ManualSection::ClipBrowser));
}
