/*
 * Runs the tray icon and its clip menus and carries clicks on them to the clipboard. Store
 * changes, new menus and a new row maker lead to redrawMainMenu. A plain click on a row goes
 * through rowClicked, which queues the clip, and scheduleQueuedPaste, which pastes it once no menu
 * is open. menuClosed tries that queue again, unless the menus paste for themselves, and starts a
 * rebuild that had to wait. Delayed steps go through Dispatch with this object as their context.
 */
#include "app/tray/TrayController.h"

#include "app/tray/MenuTags.h"
#include "app/tray/PlainClipMenuRows.h"
#include "app/windows/ClipManagerWindows.h"
#include "app/windows/GuiUpdateRequests.h"
#include "app/windows/ShellWindows.h"
#include "clipboard/engine/Clipboard.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/TrayIcon.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/keyboard/WindowInputGrab.h"
#include "platform/media/Sound.h"
#include "store/controller/ClipReader.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {

constexpr int kFeedbackMs = 300;

QIcon dimmed(const QIcon& icon)
{
    QIcon result;
    // An icon that lists no sizes is drawn at 22 by 22, so the result always has a pixmap.
    for (const QSize& size :
         icon.availableSizes().isEmpty() ? QList<QSize>{QSize(22, 22)} : icon.availableSizes()) {
        QPixmap source = icon.pixmap(size);
        QPixmap faded(source.size());
        // Without the same ratio, a 44-pixel source at ratio 2 would cover only a quarter of the
        // faded pixmap.
        faded.setDevicePixelRatio(source.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.5);
        painter.drawPixmap(0, 0, source);
        // Painting has to end before the pixmap is handed to the icon.
        painter.end();
        result.addPixmap(faded);
    }
    return result;
}

} // namespace

TrayController::TrayController(const TrayControllerServices& services, const ShellWindows& windows,
                               QObject* parent)
    : QObject(parent), m_services(services), m_settings(services.settings),
      m_clipboard(services.clipboard), m_store(services.clips),
      m_currentClipSet(ClipSetName::History), m_windows(windows),
      m_mainMenuClips(std::make_unique<MenuClipPages>(services.clips))
{
    m_trayIcon = new TrayIcon(this);
    m_menu = new QMenu;
    m_clipSetsSubmenu = new QMenu;
    adoptClipMenus(new QMenu, new QMenu);

    m_clipManagerWindows = new ClipManagerWindows(services.guiUpdates, windows, this);
    m_rows = std::make_unique<PlainClipMenuRows>(
        m_settings, [this](const ClipRowClick& click) { rowClicked(click); });

    connect(&services.guiUpdates, &GuiUpdateRequests::trayMenuRefresh, this,
            &TrayController::redrawMainMenu);
}

TrayController::~TrayController()
{
    // The menus made in the constructor have no parent, so they are deleted here. m_rows is
    // destroyed after this body and so still exists while their rows go.
    delete m_trayClipMenu;
    delete m_favoritesMenu;
    delete m_clipSetsSubmenu;
    delete m_menu;
}

void TrayController::adoptClipMenus(QMenu* main, QMenu* favourites)
{
    m_trayClipMenu = main;
    m_favoritesMenu = favourites;
    m_trayClipMenu->setObjectName(QStringLiteral("TessarineMainMenu"));
    m_favoritesMenu->setObjectName(QStringLiteral("TessarineFavoritesMenu"));
    for (QMenu* clipMenu : {m_trayClipMenu, m_favoritesMenu}) {
        clipMenu->setToolTipsVisible(true);
        connect(clipMenu, &QMenu::aboutToHide, this, &TrayController::menuClosed);
    }
    // Menus that page their own rows are not listened to, or both sides would add rows.
    if (m_pagingByHover)
        connect(m_trayClipMenu, &QMenu::hovered, this, &TrayController::pagingCheck);
}

void TrayController::setClipMenus(QMenu* main, QMenu* favourites, bool menusPasteOnClose)
{
    if (!main || !favourites)
        return;
    // Disconnected before hiding, so that the old menu's aboutToHide does not reach menuClosed.
    // deleteLater lets an event still running in the menu finish first.
    for (QMenu* old : {m_trayClipMenu, m_favoritesMenu}) {
        old->disconnect(this);
        old->hide();
        old->deleteLater();
    }
    // Both flags are set before adoptClipMenus, which reads m_pagingByHover to decide on the hover
    // connection.
    m_menusPasteOnClose = menusPasteOnClose;
    m_pagingByHover = !menusPasteOnClose;
    adoptClipMenus(main, favourites);
    // Before the first build there is nothing to replace; setUpTrayIcon asks for that build
    // itself.
    if (m_menuState != MenuState::uninitialized)
        redrawMainMenu();
}

void TrayController::setClipMenuRows(std::unique_ptr<ClipMenuRows> rows)
{
    if (!rows)
        return;
    m_rows = std::move(rows);
    if (m_menuState != MenuState::uninitialized)
        redrawMainMenu();
}

// ---------------------------------------------------------------------------
// Status item

void TrayController::setUpTrayIcon()
{
    // A second run would connect the clicks twice and add a second copy hook.
    if (m_setUp)
        return;
    m_setUp = true;
    if (m_menuState == MenuState::uninitialized)
        redrawMainMenu();
    m_icon = QIcon(QStringLiteral(":/icons/tessarine.svg"));
    m_trayIcon->setIcon(m_icon);
    m_trayIcon->setToolTip(QStringLiteral("Tessarine"));
    connect(m_trayIcon, &TrayIcon::clicked, this, &TrayController::trayIconClicked);
    connect(m_trayIcon, &TrayIcon::rightClicked, this, &TrayController::trayIconClicked);
    m_trayIcon->show();
    m_menu->setProperty("autoenablesItems", false);
    m_index = 0;
    // Added before the watch starts, so the first copy taken already gets its feedback.
    m_clipboard.addCopyHook([this](const ClipData&) { showCopyFeedback(); });
    // Copies are taken on the GUI thread's event loop, so they are also taken
    // while a menu or an alert is open.
    m_clipboard.startWatching();
}

void TrayController::trayIconClicked()
{
    // Asks for the keys held now rather than those of the last event. The match is exact: Alt with
    // Shift shows the menu.
    if (QGuiApplication::queryKeyboardModifiers() == Qt::AltModifier) {
        openNoteWindow();
        return;
    }
    // An empty menu is not popped up; the click then only leads to a rebuild request half a second
    // later.
    if (!m_trayClipMenu->actions().isEmpty()) {
        m_trayIcon->popUpMenu(m_trayClipMenu);
        return;
    }
    Dispatch::mainAfter(0.5, this, [this] { redrawMainMenu(); });
}

void TrayController::popUpAtMouse(bool mainMenu)
{
    QMenu* target = mainMenu ? m_trayClipMenu : m_favoritesMenu;
    // popup returns at once, unlike exec, so the next line runs while the menu is up.
    target->popup(QCursor::pos());
    holdInputWhileShown(target, "Menu");
}

void TrayController::popUpFavoritesAtTrayIcon()
{
    if (!m_favoritesMenu->actions().isEmpty()) {
        m_trayIcon->popUpMenu(m_favoritesMenu);
        return;
    }
    Dispatch::mainAfter(0.5, this, [this] { redrawMainMenu(); });
}

void TrayController::showCopyFeedback()
{
    if (!m_icon.isNull()) {
        m_trayIcon->setIcon(dimmed(m_icon));
        // Restores m_icon rather than whatever icon was showing, so a second copy during the 300
        // ms cannot leave the icon dimmed for good.
        Dispatch::mainAfter(kFeedbackMs / 1000.0, this, [this] { m_trayIcon->setIcon(m_icon); });
    }
    if (m_settings.boolForKey(DefaultsKey::CopySound) && m_services.sound)
        m_services.sound->play(QStringLiteral("Tink"));
}

QPointF TrayController::trayIconScreenPoint() const
{
    const QRect geometry = m_trayIcon ? m_trayIcon->geometry() : QRect();
    // QRect's bottom is its last pixel row: an icon at top 0 and 24 high has bottom 23, and the
    // point gets y 24.
    if (geometry.isValid() && !geometry.isEmpty())
        return QPointF(geometry.left(), geometry.bottom() + 1);
    // No tray, or it tells nothing of the icon's place: the top right of the
    // screen, where a panel's tray usually sits.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QPointF();
    const QRect area = screen->availableGeometry();
    // On an area 1920 wide starting at 0, right is 1919 and x becomes 1890.
    return QPointF(area.right() + 1 - kTrayIconFallbackWidth, area.top());
}

ShownClipKinds TrayController::shownKinds() const
{
    ShownClipKinds kinds;
    kinds.text = m_showsTextClips;
    kinds.image = m_showsImageClips;
    kinds.url = m_showsUrlClips;
    kinds.pdf = m_showsPdfClips;
    kinds.csv = m_showsCsvClips;
    return kinds;
}

bool TrayController::isClipTypeShown(const QString& category) const
{
    return shownKinds().shows(category);
}

void TrayController::applyClipsMaxWidth(QMenu* target)
{
    if (target)
        m_rows->applyClipsMaxWidth(target,
                                   int(m_settings.integerForKey(DefaultsKey::ClipsMaxWidth)));
}

// The flags change only together, here; shownKinds answers from them, so a changed setting does
// not count until the next copy.
void TrayController::copyKindFlags()
{
    const ShownClipKinds kinds = ShownClipKinds::fromSettings(m_settings);
    m_showsTextClips = kinds.text;
    m_showsImageClips = kinds.image;
    m_showsUrlClips = kinds.url;
    m_showsPdfClips = kinds.pdf;
    m_showsCsvClips = kinds.csv;
}

// ---------------------------------------------------------------------------
// Rows

void TrayController::rowClicked(const ClipRowClick& click)
{
    // Other bits, such as the keypad's, are masked off so the exact comparisons below hold.
    // Control with Shift matches neither and pastes like a plain click.
    const Qt::KeyboardModifiers modifiers =
        click.modifiers &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (modifiers == Qt::ControlModifier) {
        const QString text = click.text;
        Dispatch::mainAfter(0.8, this, [this, text] { m_clipboard.pastePlainText(text); });
        return;
    }
    if (modifiers == Qt::AltModifier) {
        openNewClipManagerOnClip(click.clipSetName, click.createdDate);
        return;
    }
    // The row holds just the id, and the clip may have been deleted since the row was made, so it
    // is read again.
    const std::optional<Clip> clip = m_store.clip(click.clipId);
    if (!clip) {
        qWarning().noquote() << QStringLiteral("The clip of that row is gone.");
        return;
    }
    const ClipDictionary dictionary = clip->clipDictionary();
    if (dictionary.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("Clip %1 can't be pasted: its data can't be read.").arg(click.clipId);
        return;
    }
    m_clipboard.queuePaste(dictionary, clip->category);
    // The menu has closed already; the paste follows it.
    scheduleQueuedPaste();
}

void TrayController::scheduleQueuedPaste()
{
    // Runs after the menu has gone and after the row's own click handler.
    Dispatch::mainAsync(this, [this] {
        // A click and the closing menu may both get here for one clip; m_pastePending lets only
        // the first start the delay. If a menu is still open, its closing may try again.
        if (!m_clipboard.hasQueuedPaste() || isMenuOpen() || m_pastePending)
            return;
        m_pastePending = true;
        Dispatch::mainAfter(0.2, this, [this] {
            m_pastePending = false;
            // The queue may have been emptied during the 0.2 seconds.
            if (!m_clipboard.hasQueuedPaste())
                return;
            m_clipboard.pasteQueuedClip();
            // Dropped once pasted, or the next menu to close would paste the clip again.
            m_clipboard.dropQueuedPaste();
        });
    });
}

void TrayController::menuClosed()
{
    if (!m_menusPasteOnClose)
        scheduleQueuedPaste();
    // The rows of the pages and clip sets the user went through are let go:
    // the menus are made again as they are after a copy.
    if (m_loadedItems > m_itemsPerPage || m_setMenusFilled)
        m_rebuildPending = true;
    // aboutToHide comes just before the menu is hidden, so the check for an open menu waits for
    // the event loop.
    Dispatch::mainAsync(this, [this] {
        if (m_rebuildPending && !isMenuOpen())
            requestRebuild();
    });
    Q_EMIT statusMenuClosed();
}
