/*
 * Builds and runs the pop-up menu of clip sets: with menuType true it offers sets to copy the
 * clipboard text into, otherwise a submenu of clips to paste for each set. showWindow reads the
 * settings, builds the menu and pops it up, and a key filter runs while it is open so that the hot
 * key that belongs to the menu can also close it. Hiding the menu leads to menuClosed, which stops
 * the helpers and emits menuFinished. m_ended keeps that signal to one per showing.
 */
#include "menus/setpopup/ClipSetPopupMenu.h"

#include "app/tray/ClipNumbering.h"
#include "foundation/accessibility/AccessibleMenu.h"
#include "foundation/utilities/ImageHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "foundation/vocabulary/WebLinks.h"
#include "menus/actions/ActionMenuTitles.h"
#include "menus/events/MenuEventFilter.h"
#include "menus/popup/PopupClipRow.h"
#include "menus/popup/PopupClipRowView.h"
#include "menus/setpopup/ClipMenuHeaderItem.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/clipboard/SystemClipboard.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/keyboard/HotKeyCenter.h"
#include "platform/keyboard/KeyCombo.h"
#include "platform/keyboard/WindowInputGrab.h"
#include "store/controller/ClipReader.h"

#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace {

// Key codes in the numbering of KeyCombo::keyCode(), because handleKeyDown compares the two.
constexpr int kKeyC = 8;
constexpr int kKeyV = 9;

// The press that closes the open menu: the group's hot key.
struct ClosingPress {
    int keyCode = 0;
    quint32 modifiers = 0; // all of them held, others allowed
    // The combination has to be pressed twice within kDoublePressMs.
    bool doublePress = false;
};

bool isLaterThan(const QDateTime& a, const QDateTime& b)
{
    // A missing date on the other side counts as now.
    return a.isValid() && a > (b.isValid() ? b : QDateTime::currentDateTime());
}

} // namespace

// The filter is only created here; popUp starts it and menuClosed stops it. A key is offered to
// the closing check first and to the row actions only if that declines it. A dropped key goes no
// further, so the menu does not act on it as well.
ClipSetPopupMenu::ClipSetPopupMenu(const ClipSetPopupMenuServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{
    using Decision = MenuEventFilter::Decision;
    m_eventMonitor = new MenuEventFilter(
        {QEvent::KeyPress},
        [this](QObject* receiver, QEvent* event) {
            if (!isOurMenu(receiver))
                return Decision::keep();
            auto* key = static_cast<QKeyEvent*>(event);
            return handleKeyDown(key) || openRowActions(key) ? Decision::drop() : Decision::keep();
        },
        this);
}

ClipSetPopupMenu::~ClipSetPopupMenu()
{
    m_eventMonitor->stop();
    // The icon is a window without a parent, so deleting the menu would not take it along.
    delete m_icon;
    if (m_menu) {
        // Deleting the menu hides it; that is no end the opener waits for
        // any more.
        m_ended = true;
        m_menu->disconnect(this);
    }
}

// Read at each showing, so changed settings count from the next opening on. handleKeyDown uses
// these copies and stays consistent while the menu is open.
void ClipSetPopupMenu::readStatus()
{
    const Settings& d = m_services.settings;
    copyOfAllKeyStatus = d.boolForKey(DefaultsKey::ShowCopyOffAllKey);
    copyCCStatus = d.boolForKey(DefaultsKey::ShowCMDCCMenu);
    ctrlAltCStatus = d.boolForKey(DefaultsKey::ShowCTRLOptionCMenu);
    cmdControlCStatus = d.boolForKey(DefaultsKey::ShowCMDControlCMenu);
    pasteOfAllKeyStatus = d.boolForKey(DefaultsKey::ShowPasteOffAllKey);
    pasteVVStatus = d.boolForKey(DefaultsKey::ShowCMDVVMenu);
    cmdShiftVStatus = d.boolForKey(DefaultsKey::ShowCMDShiftVMenu);
    cmdControlVStatus = d.boolForKey(DefaultsKey::ShowCMDControlVMenu);
}

bool ClipSetPopupMenu::isOpen() const
{
    return m_menu && m_menu->isVisible();
}

// Oldest set first, with undated sets after those dated in the past; then History and Favorites
// move to the front. Work, Favorites, Home, History becomes History, Favorites, Work, Home.
std::vector<ClipSet> ClipSetPopupMenu::orderedClipSets(std::vector<ClipSet> clipSets)
{
    std::stable_sort(clipSets.begin(), clipSets.end(), [](const ClipSet& a, const ClipSet& b) {
        return a.createdDate.isValid() &&
               a.createdDate <
                   (b.createdDate.isValid() ? b.createdDate : QDateTime::currentDateTime());
    });
    // Returns the next free front position. If History is missing the position stays 0 and
    // Favorites takes the first place.
    auto moveToFront = [&](QLatin1StringView name, size_t position) {
        auto found = std::find_if(clipSets.begin(), clipSets.end(),
                                  [&](const ClipSet& set) { return set.name == name; });
        if (found == clipSets.end())
            return position;
        const auto target = clipSets.begin() + std::ptrdiff_t(position);
        // Rotating, unlike swapping, keeps the order of the sets that are passed over.
        if (found > target)
            std::rotate(target, found, found + 1);
        return position + 1;
    };
    moveToFront(ClipSetName::Favorites, moveToFront(ClipSetName::History, 0));
    return clipSets;
}

// The menu owns the header. The action is a member function of this class, run when the header is
// triggered.
QAction* ClipSetPopupMenu::addHeader(const QString& title, const QString& headerTitle,
                                     void (ClipSetPopupMenu::*action)())
{
    auto* header = new ClipMenuHeaderItem(title, headerTitle, m_menu.get());
    connect(header, &QAction::triggered, this, action);
    m_menu->addAction(header);
    m_menu->addSeparator();
    return header;
}

// Returns true once the menu is up and false if there was nothing to show. menuFinished follows in
// both cases, so the opener can wait for it alone.
bool ClipSetPopupMenu::showWindow(const QPoint& at)
{
    readStatus();
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(menuType ? QStringLiteral("CopyToClipSet")
                                   : QStringLiteral("PasteFromClipSet"));
    // What a screen reader calls the menu: what its heading shows.
    m_menu->setAccessibleName(menuType ? QStringLiteral("Copy To Clip Set")
                                       : QStringLiteral("Paste From Clip Set"));
    // Connected before the menu can show, so that a choice, Escape, a click elsewhere and
    // dismissMenu all end in menuClosed.
    connect(m_menu.get(), &QMenu::aboutToHide, this, &ClipSetPopupMenu::menuClosed);
    if (menuType)
        showCopyMenu();
    else
        showPasteMenu();
    if (m_menu->isEmpty()) {
        // Nothing to offer: the menu ends at once and the hot key returns.
        m_ended = true;
        // Emitted from the event loop, so the caller has the false result in hand before the
        // signal arrives.
        Dispatch::mainAsync(this, [this] { Q_EMIT menuFinished(); });
        return false;
    }
    popUp(at);
    return true;
}

// Without text on the clipboard the menu stays empty, not even a heading, which showWindow takes
// as nothing to offer.
void ClipSetPopupMenu::showCopyMenu()
{
    if (!m_services.systemClipboard.string(QString(ClipboardType::String)))
        return;
    addHeader(QStringLiteral("Tessarine \nCopy To Clip Set"), QStringLiteral("Copy To Clip Set"),
              &ClipSetPopupMenu::copyTextHeaderAction);
    int counter = 1;
    for (const ClipSet& clipSet : orderedClipSets(m_services.store.fetchAllClipSets())) {
        QAction* item = m_menu->addAction(menuText(clipSet.name));
        const bool history = clipSet.name == ClipSetName::History;
        // History carries 0 and uses up no number: History, Favorites, Work get 0, 1, 2.
        item->setData(history ? 0 : counter);
        if (!history)
            ++counter;
        // Copied into the handler, which runs long after the loop's clipSet is gone.
        const QString name = clipSet.name;
        connect(item, &QAction::triggered, this, [this, name] {
            if (m_services.copyTextAction)
                m_services.copyTextAction(name);
        });
    }
    m_menu->addSeparator();
    QAction* create = m_menu->addAction(QString(MenuTitle::NewClipSet));
    connect(create, &QAction::triggered, this, [this] {
        if (m_services.openClipManagerForNewClipSet)
            m_services.openClipManagerForNewClipSet();
    });
}

// Zero, a negative number or a missing setting gives the default. The cap keeps the narrowing in
// range: 5000000000 becomes 2147483647 and does not wrap round.
int ClipSetPopupMenu::rowLimit(const Settings& settings)
{
    const qint64 limit = settings.integerForKey(DefaultsKey::ClipsLimit);
    return limit > 0 ? int(std::min<qint64>(limit, std::numeric_limits<int>::max()))
                     : kDefaultRowLimit;
}

void ClipSetPopupMenu::showPasteMenu()
{
    addHeader(QStringLiteral("Tessarine\nPaste From Clip Set"),
              QStringLiteral("Paste From Clip Set"), &ClipSetPopupMenu::pasteTextHeaderAction);
    int counter = 1;
    for (const ClipSet& clipSet : orderedClipSets(m_services.store.fetchAllClipSets())) {
        // The submenu starts empty. The handler below holds its own copy of the set and runs once
        // only, since a second run would add every row again.
        QMenu* submenu = m_menu->addMenu(menuText(clipSet.name));
        const bool history = clipSet.name == ClipSetName::History;
        submenu->menuAction()->setData(history ? 0 : counter);
        // Its rows are made when it first opens: opening the menu costs the
        // sets the user opens, not every set's rows.
        connect(
            submenu, &QMenu::aboutToShow, this,
            [this, submenu, clipSet, counter] { fillPasteSubmenu(submenu, clipSet, counter); },
            Qt::SingleShotConnection);
        if (!history)
            ++counter;
    }
}

// Adds rows until the limit is reached or the set runs out. Clips that give no row do not count
// towards the limit, which is why one page may not be enough.
void ClipSetPopupMenu::fillPasteSubmenu(QMenu* submenu, const ClipSet& clipSet, int setNumber)
{
    const int limit = rowLimit(m_services.settings);
    // The set's clips a page at a time, newest first, until its rows are
    // made: a set of a hundred thousand clips costs the rows it shows.
    const int pageSize = std::max(limit, kDefaultRowLimit);
    // Counts the rows made, not the clips read, so the row numbers have no gaps where clips were
    // left out.
    int row = 0;
    for (int offset = 0; row < limit; offset += pageSize) {
        std::vector<Clip> clips =
            m_services.store.fetchClips(clipSet, ClipOrder::newestFirst, pageSize, offset);
        // A page that is not full is the last one. When the set ends exactly on a page border, one
        // more fetch returns nothing and ends the loop.
        const bool lastPage = int(clips.size()) < pageSize;
        // Newest first by date, a missing date counting as now, a tie in the
        // order the set holds them.
        std::sort(clips.begin(), clips.end(),
                  [](const Clip& a, const Clip& b) { return a.id() < b.id(); });
        // The sort by id has to come first: the stable sort keeps that order among equal dates.
        // Both work within one page; the order from page to page is that of the fetch.
        std::stable_sort(clips.begin(), clips.end(), [](const Clip& a, const Clip& b) {
            return isLaterThan(a.createdDate, b.createdDate);
        });
        for (const Clip& clip : clips) {
            // A clip no row can show is left out, never deleted: opening a
            // menu must not cost the user a clip (one holding only a PDF or
            // an SVG, say, or one a newer version of the program can read).
            if (!isListableClip(clip))
                continue;
            if (row == limit)
                break;
            QAction* item = m_services.makeClipRow
                                ? m_services.makeClipRow(clip, row, setNumber, submenu)
                                : nullptr;
            // A clip for which no row could be made uses up no number.
            if (!item)
                continue;
            item->setProperty("tag", row);
            submenu->addAction(item);
            ++row;
        }
        if (lastPage)
            break;
    }
}

// m_ended is cleared before the menu shows; were it still set from the last showing, menuClosed
// would return early and the opener would never hear of the end.
void ClipSetPopupMenu::popUp(const QPoint& at)
{
    m_eventMonitor->start();
    m_ended = false;
    m_menu->popup(at);
    // Said by its name as it opens; nothing in it is highlighted yet.
    AccessibleMenu::tellOpened(m_menu.get());
    holdInputWhileShown(m_menu.get(), "Menu");
    QTimer::singleShot(kHeadingIconDelayMs, this, &ClipSetPopupMenu::addChildWindow);
}

// Runs after a delay, in which the menu may have closed, so it checks again. An icon that already
// exists is not doubled.
void ClipSetPopupMenu::addChildWindow()
{
    if (!isOpen() || m_icon)
        return;
    // For a menu at x 100, top 300 and 250 wide, the icon goes to x 100 + 100 = 200 and y 300 - 50
    // + 22 = 272: 28 pixels stand above the menu and 22 reach into it.
    const QRect frame = m_menu->geometry();
    auto* icon = new QLabel;
    // The icon must neither take the focus nor catch clicks: it covers part of the heading row,
    // and a change of focus could close the menu.
    icon->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                         Qt::WindowTransparentForInput | Qt::WindowStaysOnTopHint);
    icon->setAttribute(Qt::WA_ShowWithoutActivating);
    icon->setAttribute(Qt::WA_TranslucentBackground);
    icon->setObjectName(QStringLiteral("AppHeadingIcon"));
    const QPixmap picture = QPixmap::fromImage(applicationIconImage(QSize(50, 50)));
    icon->setPixmap(picture);
    icon->setFixedSize(50, 50);
    // Shaped as the icon: without a compositing manager a translucent
    // window's clear pixels would show black around it.
    if (!picture.isNull() && picture.hasAlphaChannel())
        icon->setMask(picture.mask());
    // Over the middle of the menu's top edge, reaching into the heading row
    // above its name.
    icon->move(frame.x() + (frame.width() - 50) / 2,
               frame.top() - 50 + ClipMenuHeaderItem::kIconReach);
    icon->show();
    m_icon = icon;
}

void ClipSetPopupMenu::copyTextHeaderAction()
{
    m_services.desktopApps.openUrl(
        WebLink::manualSectionUrl(WebLink::ManualSection::TessarineCopy));
}

void ClipSetPopupMenu::pasteTextHeaderAction()
{
    m_services.desktopApps.openUrl(
        WebLink::manualSectionUrl(WebLink::ManualSection::TessarinePaste));
}

// Closing a visible menu reaches menuClosed through aboutToHide. A menu that is not visible sends
// no such signal, so menuClosed is called directly.
void ClipSetPopupMenu::dismissMenu()
{
    if (m_menu && m_menu->isVisible())
        m_menu->close();
    else
        menuClosed();
}

// May be called more than once for a showing; m_ended lets only the first call through.
void ClipSetPopupMenu::menuClosed()
{
    if (m_ended)
        return;
    m_ended = true;
    m_eventMonitor->stop();
    // A first press still waiting for its second is forgotten, or it would count towards the next
    // showing.
    if (m_doublePress) {
        m_doublePress->stop();
        m_doublePress->deleteLater();
        m_doublePress = nullptr;
    }
    if (m_icon)
        m_icon->deleteLater();
    // Emitted last, when the filter and timer have stopped, so a receiver finds the showing fully
    // ended.
    Q_EMIT menuFinished();
}

// Tells whether an event is meant for this menu or a submenu of it, so that keys for other windows
// pass untouched.
bool ClipSetPopupMenu::isOurMenu(QObject* object) const
{
    if (!m_menu || !object)
        return false;
    // Key events reach the menu's window first, then the menu or a row in it.
    QWidget* widget = qobject_cast<QWidget*>(object);
    QMenu* menu = widget ? qobject_cast<QMenu*>(widget->window()) : nullptr;
    // The receiver may also be a native window, which is no widget. It is matched against the
    // window of each menu; one not shown yet may have none.
    if (!widget) {
        QList<QMenu*> menus = m_menu->findChildren<QMenu*>();
        menus.append(m_menu.get());
        for (QMenu* candidate : std::as_const(menus)) {
            if (candidate->windowHandle() &&
                static_cast<QObject*>(candidate->windowHandle()) == object)
                menu = candidate;
        }
    }
    // A submenu is a window of its own, with the menu that holds it as its parent, so the climb
    // from any depth ends at m_menu.
    for (; menu; menu = qobject_cast<QMenu*>(menu->parent())) {
        if (menu == m_menu.get())
            return true;
    }
    return false;
}

// Gives key code and Carbon modifiers, the form handleKeyDown compares. The hot key centre is
// asked first, with the raw key data; an event without a scan code, or one it does not know, is
// read from its Qt key, where only C and V matter here.
std::optional<std::pair<int, quint32>> ClipSetPopupMenu::combinationOf(QKeyEvent* event) const
{
    if (m_services.hotKeys && event->nativeScanCode() != 0) {
        if (const std::optional<KeyCombo> combo = m_services.hotKeys->keyComboForKeyPress(
                event->nativeScanCode(), event->nativeModifiers()))
            return std::make_pair(combo->keyCode(), combo->modifiers());
    }
    int keyCode = -1;
    if (event->key() == Qt::Key_C)
        keyCode = kKeyC;
    else if (event->key() == Qt::Key_V)
        keyCode = kKeyV;
    else
        return std::nullopt;
    // Ctrl stands for Command, Alt for Option and Super for Control. Ctrl+Shift+V thus gives kKeyV
    // with CarbonCommandKey and CarbonShiftKey.
    quint32 modifiers = 0;
    const Qt::KeyboardModifiers held = event->modifiers();
    if (held & Qt::ControlModifier)
        modifiers |= CarbonCommandKey;
    if (held & Qt::AltModifier)
        modifiers |= CarbonOptionKey;
    if (held & Qt::MetaModifier)
        modifiers |= CarbonControlKey;
    if (held & Qt::ShiftModifier)
        modifiers |= CarbonShiftKey;
    return std::make_pair(keyCode, modifiers);
}

// Takes the Menu key, or F10 with Shift and no other modifier. It returns false when the
// highlighted row is not a clip row, and the key then reaches the menu as usual.
bool ClipSetPopupMenu::openRowActions(const QKeyEvent* event)
{
    if (event->key() != Qt::Key_Menu &&
        (event->key() != Qt::Key_F10 || event->modifiers() != Qt::ShiftModifier))
        return false;
    // Asks for the active popup, because the highlighted clip row is in an open submenu and not in
    // m_menu itself.
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    auto* row = open ? qobject_cast<PopupClipRow*>(open->activeAction()) : nullptr;
    if (!row || !row->menuItemView())
        return false;
    row->menuItemView()->openActionMenuFromKeyboard();
    return true;
}

// Returns true when the key is used up and must not reach the menu. The closing press is worked
// out from the settings read at opening; if several are on, the first one tested wins.
bool ClipSetPopupMenu::handleKeyDown(QKeyEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    ClosingPress press;
    if (menuType) {
        if (copyOfAllKeyStatus)
            return false;
        press.keyCode = kKeyC;
        if (copyCCStatus)
            press = {kKeyC, CarbonCommandKey, true};
        else if (ctrlAltCStatus)
            press.modifiers = CarbonControlKey | CarbonOptionKey;
        else if (cmdControlCStatus)
            press.modifiers = CarbonCommandKey | CarbonControlKey;
        else
            press.modifiers = CarbonControlKey | CarbonShiftKey;
    } else {
        if (pasteOfAllKeyStatus)
            return false;
        press.keyCode = kKeyV;
        if (pasteVVStatus)
            press = {kKeyV, CarbonCommandKey, true};
        else if (cmdShiftVStatus)
            press.modifiers = CarbonCommandKey | CarbonShiftKey;
        else if (cmdControlVStatus)
            press.modifiers = CarbonCommandKey | CarbonControlKey;
        else
            press.modifiers = CarbonControlKey | CarbonShiftKey;
    }
    const std::optional<std::pair<int, quint32>> combination = combinationOf(event);
    // Extra modifiers do no harm, missing ones do: if Command and Shift are needed, Command, Shift
    // and Option together match, but Command alone does not.
    if (!combination || combination->first != press.keyCode ||
        (combination->second & press.modifiers) != press.modifiers)
        return false;
    // Repeats are swallowed before the double-press step. Otherwise holding down the hot key that
    // opened the menu would count as fresh presses and close it again.
    if (event->isAutoRepeat())
        return true;
    if (press.doublePress) {
        if (!m_doublePress) {
            // The first press opens the half-second window and reaches the
            // menu as any key does.
            m_doublePress = new QTimer(this);
            m_doublePress->setSingleShot(true);
            connect(m_doublePress, &QTimer::timeout, this, [this] {
                // Too late for a second press: with the pointer null again, the next press counts
                // as a first one.
                m_doublePress->deleteLater();
                m_doublePress = nullptr;
            });
            m_doublePress->start(kDoublePressMs);
            return false;
        }
        // The second press came in time. The timer is stopped so that its timeout cannot fire
        // later and touch the cleared pointer.
        m_doublePress->stop();
        m_doublePress->deleteLater();
        m_doublePress = nullptr;
    }
    dismissMenu();
    return true;
}
