// Building the status menus from the store.

#include "app/tray/ClipMenuRows.h"
#include "app/tray/MenuTags.h"
#include "app/tray/TrayController.h"
#include "app/windows/ShellWindows.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipSetPalette.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "platform/core/Settings.h"
#include "platform/desktop/Appearance.h"
#include "store/controller/ClipReader.h"
#include "store/model/ClipOrdering.h"

#include <QApplication>
#include <QDebug>
#include <QFont>
#include <QMenu>
#include <QPalette>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <functional>
#include <limits>

namespace {

constexpr int kClipSetRows = 30;
// The fixed items above the clip rows of the main menu.
constexpr int kFixedItems = 8;
// The paging rule looks for more rows only once the menu holds this many.
constexpr int kPagingThreshold = 106;

constexpr const char* kClipManagerTitle = "Open Clip Manager";
constexpr const char* kClipSetsTitle = "Clip Sets";
constexpr const char* kClip0ActionsTitle = "Clip 0 Actions";
constexpr const char* kTapHint = "Tap a clip to paste at cursor";

QString rowOrderSetting(const Settings& settings)
{
    return settings.stringForKey(DefaultsKey::SortMenu);
}

// The rows of a clip set's menu: at most kClipSetRows of the clips the menus
// can show, each with the key the user's row order sorts by.
class ClipSetRows {
public:
    ClipSetRows(ClipMenuRows& maker, QMenu* menu, const QColor& colour,
                std::function<bool(const Clip&)> canShow)
        : m_maker(maker), m_menu(menu), m_colour(colour), m_canShow(std::move(canShow))
    {}

    int size() const { return int(m_rows.size()); }
    bool full() const { return size() >= kClipSetRows; }

    // Rows for the clips that can be shown, until there are enough.
    void take(const std::vector<Clip>& clips)
    {
        for (const Clip& clip : clips) {
            if (full())
                return;
            if (!m_canShow(clip))
                continue;
            QAction* row = m_maker.makeRow(clip, size(), m_colour, m_menu);
            const QDateTime order =
                clip.dragSortOrder.isValid() ? clip.dragSortOrder : clip.createdDate;
            row->setProperty("dragSortOrder", order);
            m_rows.push_back({row, {m_maker.clipTitle(row), order}, clip});
        }
    }

    // In the user's row order; otherwise as taken.
    void sort(const Settings& settings)
    {
        const QString sort = rowOrderSetting(settings);
        if (sort == SortMenuValue::SortAlphabetically)
            sortRowsAlphabetically(m_rows, [](const Row& r) { return r.key; });
        else if (sort == SortMenuValue::SortByPosition)
            sortRowsByPosition(m_rows, [](const Row& r) { return r.key; });
    }

    // The rows' clips, in the rows' order.
    std::vector<Clip> clips() const
    {
        std::vector<Clip> clips;
        clips.reserve(m_rows.size());
        for (const Row& row : m_rows)
            clips.push_back(row.clip);
        return clips;
    }

    // Into the menu, tagged 0, 1, ... and numbered `prefix` and the tag.
    void addToMenu(const QString& numberPrefix)
    {
        int tag = 0;
        for (const Row& row : m_rows) {
            setMenuTag(row.action, tag);
            m_maker.setNumberLabel(row.action, numberPrefix + QString::number(tag));
            m_menu->addAction(row.action);
            ++tag;
        }
    }

private:
    struct Row {
        QAction* action;
        ClipSortKey key;
        Clip clip;
    };

    ClipMenuRows& m_maker;
    QMenu* m_menu;
    QColor m_colour;
    std::function<bool(const Clip&)> m_canShow;
    std::vector<Row> m_rows;
};

// The rows of a set other than "History": its newest clips that the menus
// can show, a page at a time, in the user's row order. The rows' maker may
// have read the first clips already.
void takeSetRows(ClipSetRows& rows, ClipMenuRows& maker, ClipReader& store,
                 const Settings& settings, const ClipSet& set)
{
    int offset = 0;
    if (const std::optional<std::vector<Clip>> prepared = maker.preparedClips(set)) {
        rows.take(*prepared);
        // A short list is the whole set.
        offset = int(prepared->size()) < kClipSetRows ? -1 : int(prepared->size());
    }
    while (offset >= 0 && !rows.full()) {
        const std::vector<Clip> page =
            store.fetchClips(set, ClipOrder::newestFirst, kClipSetRows, offset);
        rows.take(page);
        if (int(page.size()) < kClipSetRows)
            break;
        offset += kClipSetRows;
    }
    rows.sort(settings);
}

} // namespace

// ---------------------------------------------------------------------------
// Requests

void TrayController::redrawMainMenu()
{
    if (QThread::currentThread() == thread()) {
        requestRebuild();
        return;
    }
    QMetaObject::invokeMethod(this, &TrayController::requestRebuild, Qt::QueuedConnection);
}

bool TrayController::isMenuOpen() const
{
    return m_trayClipMenu->isVisible() || m_favoritesMenu->isVisible();
}

void TrayController::prepareClipSetMenu(QMenu* setMenu)
{
    const std::function<void()> fill = m_pendingFills.take(setMenu);
    if (fill) {
        fill();
        m_setMenusFilled = true;
    }
}

void TrayController::requestRebuild()
{
    m_rebuildPending = true;
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    // One rebuild at the next turn of the event loop for every request made
    // until then.
    QTimer::singleShot(0, this, [this] {
        m_rebuildScheduled = false;
        performRebuild();
    });
}

void TrayController::performRebuild()
{
    if (!m_rebuildPending || m_rebuilding)
        return;
    // The menus are not emptied under the user's pointer: the rebuild runs
    // when the menu closes.
    if (isMenuOpen())
        return;
    m_rebuildPending = false;
    m_rebuilding = true;
    m_menuState = MenuState::reloading;
    reloadMenus();
    m_menuState = MenuState::initialized;
    m_rebuilding = false;
    ++m_rebuildCount;
    Q_EMIT menusRebuilt();
    // A request made during the rebuild gets its own.
    if (m_rebuildPending)
        requestRebuild();
}

// ---------------------------------------------------------------------------
// The rebuild

void TrayController::resetMenus()
{
    for (QMenu* target : {m_trayClipMenu, m_favoritesMenu, m_clipSetsSubmenu}) {
        // The rows and fixed items the menu owns are deleted with clear(); the
        // submenus it owns go as well.
        target->clear();
        for (QMenu* sub : target->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            sub->deleteLater();
    }
    m_pendingFills.clear();
    m_setMenusFilled = false;
    m_loadedItems = 0;
    m_mainMenuClips->clear();
}

void TrayController::reloadMenus()
{
    resetMenus();
    addMenuHeaderItems();
    m_clipSetItems = m_store.fetchAllClipSets();
    buildMainMenu();
}

QAction* TrayController::addFixedItem(QMenu* target, const QString& title, int tag,
                                      const std::function<void()>& action)
{
    auto* item = new QAction(title, target);
    setMenuTag(item, tag);
    if (action)
        connect(item, &QAction::triggered, this, [action] { action(); });
    target->addAction(item);
    return item;
}

void TrayController::addMenuHeaderItems()
{
    const ApplicationMenuActions actions = applicationMenuActions();
    m_trayClipMenu->addAction(ApplicationMenuItem::make(m_settings, actions, m_trayClipMenu));
    setMenuTag(m_trayClipMenu->addSeparator(), -2);
    m_rows->makeFilterItem(m_trayClipMenu);
    setMenuTag(m_trayClipMenu->addSeparator(), -4);

    m_favoritesMenu->addAction(ApplicationMenuItem::make(m_settings, actions, m_favoritesMenu));
    setMenuTag(m_favoritesMenu->addSeparator(), -2);
    m_rows->makeFilterItem(m_favoritesMenu);
}

bool TrayController::isDarkAppearance() const
{
    if (m_services.appearance)
        return m_services.appearance->isDarkMode();
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

QColor TrayController::rowColour(int colourIndex, bool isHistory) const
{
    if (isHistory || isDarkAppearance())
        return QColor(Qt::transparent);
    return ClipSetPalette::colour(colourIndex);
}

bool TrayController::isValidForMenu(const Clip& clip)
{
    if (isListableClip(clip))
        return true;
    // Kept in the store: a clip the menus can't show is skipped, never
    // deleted on their account.
    if (!m_reportedInvalid.contains(clip.id())) {
        m_reportedInvalid.insert(clip.id());
        qWarning().noquote() << QStringLiteral(
                                    "Clip %1 of \"%2\" is left out of the menus: it has no %3.")
                                    .arg(clip.id())
                                    .arg(clip.clipSetName(), clip.hasDataDictionary()
                                                                 ? QStringLiteral("usable kind")
                                                                 : QStringLiteral("data"));
    }
    return false;
}

bool TrayController::isNumberedInMenus(const Clip& clip)
{
    return isValidForMenu(clip) && isNumberedClip(clip, shownKinds());
}

void TrayController::buildMainMenu()
{
    sortClipSetsFixedFirst(m_clipSetItems);
    copyKindFlags();
    for (const ClipSet& set : m_clipSetItems) {
        if (set.name == m_currentClipSet) {
            // Only the clips that get a number: a row's position is its
            // number, with no gap for a clip the menus leave out.
            m_mainMenuClips->reset(set,
                                   [this](const Clip& clip) { return isNumberedInMenus(clip); });
            m_mainMenuClips->readUpTo(m_itemsPerPage);
            break;
        }
    }

    addFixedItem(m_trayClipMenu, QString::fromLatin1(kClipManagerTitle), -5,
                 [this] { openClipManager(); });
    QAction* clipSetsItem =
        addFixedItem(m_trayClipMenu, QString::fromLatin1(kClipSetsTitle), -6, {});
    QAction* clip0Item =
        addFixedItem(m_trayClipMenu, QString::fromLatin1(kClip0ActionsTitle), -7, {});
    setMenuTag(m_trayClipMenu->addSeparator(), -8);

    addFixedItem(m_clipSetsSubmenu, MenuTitle::NewClipSet, -1,
                 [this] { openClipManagerForNewClipSet(); });
    setMenuTag(m_clipSetsSubmenu->addSeparator(), -2);

    int setNumber = 1;
    int colourIndex = 0;
    for (const ClipSet& set : m_clipSetItems) {
        const bool isHistory = set.name == ClipSetName::History;
        const int number = isHistory ? 0 : setNumber;
        auto* setItem =
            new QAction(isHistory ? set.name : QStringLiteral("%1. %2").arg(number).arg(set.name),
                        m_clipSetsSubmenu);
        // The check mark shows the set of the main menu; choosing the item
        // does nothing (its submenu opens on hover).
        const bool current = set.name == m_currentClipSet;
        setItem->setCheckable(true);
        setItem->setChecked(current);
        connect(setItem, &QAction::triggered, setItem,
                [setItem, current] { setItem->setChecked(current); });
        setMenuTag(setItem, 0);
        m_clipSetsSubmenu->addAction(setItem);
        const QColor colour = rowColour(colourIndex, isHistory);

        const bool hasClips = isHistory ? m_mainMenuClips->size() > 0 : m_store.clipsCount(set) > 0;
        if (hasClips) {
            // Filled when it first opens: a copy doesn't rebuild every set's rows.
            auto* setMenu = new QMenu(m_clipSetsSubmenu);
            setItem->setMenu(setMenu);
            const ClipSet setCopy = set;
            m_pendingFills.insert(setMenu, [this, setMenu, setCopy, number, colour] {
                if (setMenu->actions().isEmpty())
                    fillClipSetMenu(setMenu, setCopy, number, colour);
            });
            connect(setMenu, &QMenu::aboutToShow, setMenu,
                    [this, setMenu] { prepareClipSetMenu(setMenu); });
        }

        if (set.name == ClipSetName::Favorites) {
            // The favourites menu's rows, made now: it may be popped at once.
            ClipSetRows rows(*m_rows, m_favoritesMenu, colour,
                             [this](const Clip& clip) { return isNumberedInMenus(clip); });
            rows.take(m_store.fetchClips(set, ClipOrder::newestFirst, kClipSetRows * 2));
            rows.sort(m_settings);
            rows.addToMenu(QString());
        }

        if (isHistory) {
            colourIndex = 0;
        } else {
            ++colourIndex;
            if (colourIndex > 8)
                colourIndex = 0;
            ++setNumber;
        }
    }

    m_clipSetsSubmenu->addSeparator();
    QAction* help =
        addFixedItem(m_clipSetsSubmenu, QStringLiteral("?"), 0, [this] { openClipSetsHelp(); });
    QFont bold = help->font();
    bold.setBold(true);
    help->setFont(bold);
    clipSetsItem->setMenu(m_clipSetsSubmenu);

    loadMoreMainMenuRows();

    // The per-clip actions of clip 0.
    const QList<QAction*> items = m_trayClipMenu->actions();
    QMenu* clip0Actions = nullptr;
    for (QAction* item : items)
        if (m_rows->isClipRow(item)) {
            clip0Actions = m_rows->makeContextSubmenu(item, m_trayClipMenu);
            break;
        }
    if (clip0Actions)
        clip0Item->setMenu(clip0Actions);
    else
        clip0Item->setEnabled(false);
}

void TrayController::fillClipSetMenu(QMenu* setMenu, const ClipSet& set, int setNumber,
                                     const QColor& colour)
{
    const bool isHistory = set.name == ClipSetName::History;
    ClipSetRows rows(*m_rows, setMenu, colour,
                     [this](const Clip& clip) { return isNumberedInMenus(clip); });
    if (isHistory) {
        m_mainMenuClips->readUpTo(kClipSetRows);
        rows.take(m_mainMenuClips->clips());
    } else {
        takeSetRows(rows, *m_rows, m_store, m_settings, set);
    }
    rows.addToMenu(isHistory ? QString() : QStringLiteral("%1.").arg(setNumber));
    if (rows.size() > 0) {
        setMenu->addSeparator();
        QAction* hint = setMenu->addAction(QString::fromLatin1(kTapHint));
        hint->setEnabled(false);
    }
}

std::vector<Clip> TrayController::numberedClipsOfSet(const ClipSet& set)
{
    // The rows the set's submenu shows, made as it makes them (their titles
    // are what the order goes by) in a menu of their own.
    QMenu scratch;
    ClipSetRows rows(*m_rows, &scratch, QColor(Qt::transparent),
                     [this](const Clip& clip) { return isNumberedInMenus(clip); });
    takeSetRows(rows, *m_rows, m_store, m_settings, set);
    std::vector<Clip> numbered = rows.clips();
    // The numbers past the rows reach the set's other clips, newest first.
    QSet<qint64> shown;
    for (const Clip& clip : numbered)
        shown.insert(clip.id());
    std::vector<Clip> rest = m_store.cliplist(set, ClipOrder::newestFirst);
    sortClipsNewestFirst(rest);
    for (const Clip& clip : rest)
        if (!shown.contains(clip.id()) && isNumberedInMenus(clip))
            numbered.push_back(clip);
    return numbered;
}

void TrayController::loadMoreMainMenuRows()
{
    if (m_isLoading)
        return;
    m_isLoading = true;
    const int start = m_loadedItems;
    m_mainMenuClips->readUpTo(start + m_itemsPerPage);
    const int end = std::min<int>(start + m_itemsPerPage, m_mainMenuClips->size());
    for (int i = start; i < end; ++i) {
        const Clip& clip = m_mainMenuClips->clips()[size_t(i)];
        QAction* row = m_rows->makeRow(clip, i, QColor(Qt::transparent), m_trayClipMenu);
        m_rows->setNumberLabel(row, QString::number(i));
        m_trayClipMenu->addAction(row);
    }
    m_loadedItems = std::max(m_loadedItems, end);
    m_isLoading = false;
}

std::vector<Clip> TrayController::nextMainMenuPage()
{
    m_mainMenuClips->readUpTo(m_loadedItems + m_itemsPerPage);
    const std::vector<Clip>& clips = m_mainMenuClips->clips();
    if (m_loadedItems >= int(clips.size()))
        return {};
    // One page, also when the filter has read every clip of the set.
    const int end = std::min<int>(int(clips.size()), m_loadedItems + m_itemsPerPage);
    return std::vector<Clip>(clips.begin() + m_loadedItems, clips.begin() + end);
}

std::vector<Clip> TrayController::mainMenuClipsNotLoaded()
{
    m_mainMenuClips->readUpTo(std::numeric_limits<int>::max());
    const std::vector<Clip>& clips = m_mainMenuClips->clips();
    if (m_loadedItems >= int(clips.size()))
        return {};
    return std::vector<Clip>(clips.begin() + m_loadedItems, clips.end());
}

void TrayController::pagingCheck(QAction* highlighted)
{
    const QList<QAction*> items = m_trayClipMenu->actions();
    if (items.isEmpty() || highlighted != items.last())
        return;
    if (items.size() <= kPagingThreshold)
        return;
    if (m_mainMenuClips->isComplete() && m_loadedItems >= m_mainMenuClips->size())
        return;
    if (m_services.openedMenuType && m_services.openedMenuType() == 2)
        return;
    loadMoreMainMenuRows();
}
