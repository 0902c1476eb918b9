#include "menus/tray/TrayClipMenu.h"

#include "app/tray/MenuTags.h"
#include "app/tray/ScrollingMenuStyle.h"
#include "foundation/accessibility/AccessibleMenu.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/preview/Preview.h"
#include "menus/preview/PreviewPanel.h"
#include "menus/preview/PreviewPopup.h"
#include "menus/rows/TrayClipRow.h"
#include "menus/rows/TrayClipRowView.h"
#include "menus/tray/FilterMenuItemView.h"
#include "menus/tray/HighlightableItems.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"

#include <QAccessible>
#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTimer>

namespace {

// The clip menus follow the application's menu style (they scroll, Alt leaves
// them open), and letters never pick an item by its mnemonic.
class ClipMenuStyle : public ScrollingMenuStyle {
public:
    using ScrollingMenuStyle::ScrollingMenuStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Menu_KeyboardSearch)
            return 0;
        if (hint == SH_Menu_FlashTriggeredItem)
            return 0;
        return ScrollingMenuStyle::styleHint(hint, option, widget, returnData);
    }
};

constexpr double kQueuedPasteDelay = 0.2;

bool isPrintable(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// Keys that edit the filter's text. The keys that move in the text go to
// the menu while there is none.
bool isEditingKey(int key, bool hasText)
{
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return true;
    return hasText && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home ||
                       key == Qt::Key_End);
}

TrayClipRowView* rowViewOf(QAction* item)
{
    auto* row = qobject_cast<TrayClipRow*>(item);
    return row ? row->view() : nullptr;
}

} // namespace

TrayClipMenu::TrayClipMenu(ClipMenuServices& services, const QString& title, QWidget* parent)
    : QMenu(title.isEmpty() ? QStringLiteral("Tessarine") : title, parent), m_services(services),
      m_previewController(std::make_unique<PreviewPopup>(&services)),
      m_tooltip(std::make_unique<PreviewPanel>())
{
    auto* style = new ClipMenuStyle(QApplication::style()->name());
    style->setParent(this);
    setStyle(style);
    setMinimumWidth(290);
    setSeparatorsCollapsible(false);
    // A menu has no window frame: a platform that draws one would shift a
    // screen-tall menu down by its width each time the menu's size is set.
    setWindowFlag(Qt::FramelessWindowHint);
    connect(this, &QMenu::aboutToShow, this, &TrayClipMenu::menuAboutToShow);
    connect(this, &QMenu::aboutToHide, this, &TrayClipMenu::menuClosed);
    connect(this, &QMenu::hovered, this, [this] { syncHighlight(); });
}

TrayClipMenu::~TrayClipMenu()
{
    // The filter's rows go with the menu; the tooltip panel is a window of
    // its own.
    m_filterRows.clear();
}

QList<QAction*> TrayClipMenu::allItems() const
{
    QList<QAction*> items;
    items.reserve(m_allItems.size());
    for (const QPointer<QAction>& item : m_allItems) {
        if (item)
            items.append(item);
    }
    return items;
}

QAction* TrayClipMenu::addFilterItem()
{
    auto* view = new FilterMenuItemView(QRect(0, 0, 100, 29));
    view->setTitle(title());
    auto* item = new FilterMenuItem(view, this);
    item->setText(title());
    setMenuTag(item, -3);
    addAction(item);
    m_filterItem = item;
    return item;
}

FilterMenuItemView* TrayClipMenu::filterRow() const
{
    auto* item = qobject_cast<FilterMenuItem*>(m_filterItem.data());
    return item ? item->view() : nullptr;
}

int TrayClipMenu::openedMenuType() const
{
    return m_services.hooks.openedMenuType ? m_services.hooks.openedMenuType() : 0;
}

// ---------------------------------------------------------------------------
// Recording items and laying them out

void TrayClipMenu::actionEvent(QActionEvent* event)
{
    QAction* action = event->action();
    if (event->type() == QEvent::ActionAdded && m_recordingOff == 0)
        m_allItems.append(action);
    else if (event->type() == QEvent::ActionRemoved && m_recordingOff == 0)
        m_allItems.removeAll(action);

    // While the menu is open, QMenu lays every item out again for every
    // change; the layout is done once for a batch of changes instead.
    const bool defer = isVisible() && event->type() != QEvent::ActionChanged;
    // A changed item (a row given its action menu, or losing it) keeps the
    // open menu's size: QMenu would measure a tall menu whole, from where it
    // is scrolled to, and grow its window past the screen.
    const bool keepSize = isVisible() && event->type() == QEvent::ActionChanged && m_changes == 0;
    if (defer || keepSize || (isVisible() && m_changes > 0))
        m_deferLayout = true;
    QMenu::actionEvent(event);
    if (m_deferLayout) {
        m_deferLayout = false;
        if (keepSize)
            update();
        else if (m_changes == 0)
            scheduleLayout();
        else
            m_layoutPending = true;
    }
    if (event->type() == QEvent::ActionRemoved && action == m_highlighted)
        QTimer::singleShot(0, this, [this] { syncHighlight(); });
}

QSize TrayClipMenu::sizeHint() const
{
    // Asked by QMenu after each change while the menu is open: the layout
    // follows once the changes are done.
    if (m_deferLayout || (m_changes > 0 && isVisible()))
        return size();
    return QMenu::sizeHint();
}

void TrayClipMenu::beginChanges()
{
    ++m_changes;
}

void TrayClipMenu::endChanges()
{
    if (m_changes == 0 || --m_changes > 0)
        return;
    if (m_layoutPending || isVisible()) {
        m_layoutPending = false;
        layoutWhileOpen();
    }
}

void TrayClipMenu::scheduleLayout()
{
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_layoutPending || m_changes > 0)
            return;
        m_layoutPending = false;
        layoutWhileOpen();
    });
}

void TrayClipMenu::layoutWhileOpen()
{
    if (!isVisible())
        return;
    QAction* current = activeAction();
    // QMenu measures its items where they are scrolled to: a menu scrolled
    // down would measure short by the scrolled-off part. Back at its top, it
    // measures its whole height.
    scrollToTopSilently();
    // A change event marks the items for layout; QMenu then sizes the menu to
    // them once.
    const QList<QAction*> items = actions();
    if (!items.isEmpty()) {
        QActionEvent changed(QEvent::ActionChanged, items.first());
        QMenu::actionEvent(&changed);
    }
    const QSize wanted = QMenu::sizeHint();
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect visible = where ? where->availableGeometry() : QRect(QPoint(0, 0), wanted);
    QRect frame(pos(), QSize(std::min(wanted.width(), visible.width()),
                             std::min(wanted.height(), visible.height())));
    if (frame.bottom() > visible.bottom())
        frame.moveBottom(visible.bottom());
    if (frame.right() > visible.right())
        frame.moveRight(visible.right());
    if (frame.top() < visible.top())
        frame.moveTop(visible.top());
    if (frame.left() < visible.left())
        frame.moveLeft(visible.left());
    // A menu that fits has no scroll arrows, also when it was taller before
    // (they would stand over its last rows). Once dropped, they stay away
    // until the menu is taller again or opened again.
    if (wanted.height() > visible.height())
        m_mayHaveScrollArrows = true;
    else if (m_mayHaveScrollArrows) {
        dropScrollArrows();
        m_mayHaveScrollArrows = false;
    }
    setGeometry(frame);
    // A menu taller than the screen scrolls: highlighting an item lets QMenu
    // work out its scroll arrows for the new size.
    if (wanted.height() > frame.height()) {
        const QList<QAction*> highlightable = highlightableItems(this);
        if (!highlightable.isEmpty())
            setActiveActionSilently(highlightable.first());
    }
    // The highlight stays where it was; on nothing when the change took its
    // item away.
    if (current && !actions().contains(current))
        current = nullptr;
    if (activeAction() != current)
        setActiveActionSilently(current);
    update();
}

void TrayClipMenu::dropScrollArrows()
{
    // QMenu keeps the scroll arrows it worked out until it is opened again,
    // and the pointer resting on one scrolls the rows. A style change with
    // scrolling off and then on again leaves it with none.
    auto* scrolling = qobject_cast<ScrollingMenuStyle*>(style());
    if (!scrolling)
        return;
    QEvent change(QEvent::StyleChange);
    scrolling->setScrollable(false);
    QMenu::changeEvent(&change);
    scrolling->setScrollable(true);
    QMenu::changeEvent(&change);
}

void TrayClipMenu::scrollToTopSilently()
{
    // Home scrolls a scrolled menu back to its top without opening the
    // submenu of the item it lands on. In a menu at its top it would move
    // the keyboard from the filter row to the menu: it is left alone.
    const QList<QAction*> items = actions();
    const int top = style()->pixelMetric(QStyle::PM_MenuVMargin, nullptr, this) +
                    style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this) +
                    contentsMargins().top();
    if (items.isEmpty() || actionGeometry(items.first()).top() >= top)
        return;
    m_silent = true;
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QMenu::keyPressEvent(&home);
    m_silent = false;
}

void TrayClipMenu::setActiveActionSilently(QAction* item)
{
    // QMenu::setActiveAction opens the item's submenu at once; a highlight
    // put back after a layout must leave it shut, or the submenu would take
    // the keyboard (and the letters typed for the filter row). QMenu opens
    // no submenu that is disabled; the flag is set directly, since
    // setEnabled() would disable the item too.
    QMenu* shut = item && item->menu() && !item->menu()->isVisible() ? item->menu() : nullptr;
    const bool wasDisabled = shut && shut->testAttribute(Qt::WA_Disabled);
    if (shut)
        shut->setAttribute(Qt::WA_Disabled, true);
    m_silent = true;
    setActiveAction(item);
    m_silent = false;
    if (shut)
        shut->setAttribute(Qt::WA_Disabled, wasDisabled);
    m_highlighted = activeAction();
}

// ---------------------------------------------------------------------------
// Keys, the pointer and the highlight

bool TrayClipMenu::event(QEvent* event)
{
    // The filter row has the keyboard while nothing under it is highlighted:
    // when QMenu takes the keyboard then (as it opens), it goes back. Once
    // the arrow keys highlight an item, the keyboard stays with the menu, so
    // that only that item is focused (letters still go to the filter row).
    if (event->type() == QEvent::FocusIn) {
        FilterMenuItemView* filter = filterRow();
        if (filter && !filter->hasGivenUpFocus() && filter->isVisible() && !activeAction()) {
            const bool handled = QMenu::event(event);
            filter->takeFocus();
            return handled;
        }
    }
    if (event->type() == QEvent::Show) {
        // Said by its name as it opens, before the filter row that takes
        // the keyboard.
        const bool handled = QMenu::event(event);
        AccessibleMenu::tellOpened(this);
        return handled;
    }
    return QMenu::event(event);
}

void TrayClipMenu::keyPressEvent(QKeyEvent* event)
{
    // Super+Backspace (the Control-Delete of the clip menus) deletes the
    // clip of the highlighted row.
    if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::MetaModifier) {
        event->accept();
        if (auto* row = qobject_cast<TrayClipRow*>(activeAction()); row && menuTag(row) >= 0)
            row->deleteClicked();
        return;
    }
    // Page Down and Page Up with nothing highlighted go to the last and the
    // first row.
    if ((event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) && !activeAction()) {
        QKeyEvent jump(QEvent::KeyPress,
                       event->key() == Qt::Key_PageDown ? Qt::Key_End : Qt::Key_Home,
                       event->modifiers());
        QMenu::keyPressEvent(&jump);
        event->accept();
        syncHighlight();
        return;
    }
    // A key the filter row's field doesn't take comes back up to the menu
    // while it is being handed over (Ctrl+End, Super+Left): it is the menu's
    // or nobody's, never handed over again.
    FilterMenuItemView* filter = filterRow();
    if (!m_keyAtFilter && filter && filter->isVisible() &&
        (isPrintable(event) ||
         isEditingKey(event->key(), !filter->queryField()->text().isEmpty()))) {
        // Typing is for the filter row, never for the menu's own type-ahead.
        if (!filter->hasGivenUpFocus()) {
            filter->takeFocus();
            const QScopedValueRollback<bool> handingOver(m_keyAtFilter, true);
            QApplication::sendEvent(filter->queryField(), event);
        }
        event->accept();
        return;
    }
    if (isPrintable(event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        // From the filter row, Down goes to the first row under it and Up to
        // the last, as in any list under a search field.
        if (QAction* target = rowFromFilter(event->key() == Qt::Key_Down)) {
            event->accept();
            setActiveAction(target);
            syncHighlight();
            return;
        }
    }
    // Return with nothing highlighted chooses the first match of a query,
    // shown highlighted while the filter row has the keyboard.
    if (chooseFirstMatch(event)) {
        event->accept();
        return;
    }
    // With no clip to choose, Return leaves the keyboard in the filter row
    // and the menu open: the menu would highlight its first item, and take
    // the keyboard from the row.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !activeAction() &&
        filter && filter->isVisible() && filter->queryField()->hasFocus()) {
        event->accept();
        return;
    }
    // Choosing a clip row from the keyboard is a click on it; the Menu key
    // opens its context submenu.
    if (TrayClipRow::handleRowKey(this, event)) {
        event->accept();
        return;
    }
    QMenu::keyPressEvent(event);
    syncHighlight();
}

QList<QAction*> TrayClipMenu::itemsUnderFilter() const
{
    const QList<QAction*> items = actions();
    const qsizetype filterAt = items.indexOf(m_filterItem.data());
    if (filterAt < 0)
        return {};
    QList<QAction*> below;
    for (QAction* item : highlightableItems(this)) {
        if (items.indexOf(item) > filterAt)
            below.append(item);
    }
    return below;
}

QList<QAction*> TrayClipMenu::clipRowsUnderFilter() const
{
    QList<QAction*> rows = itemsUnderFilter();
    rows.removeIf([](QAction* item) { return !qobject_cast<TrayClipRow*>(item); });
    return rows;
}

QAction* TrayClipMenu::rowFromFilter(bool down) const
{
    // The keyboard is at the filter row while the user has typed a query and
    // nothing under the row is highlighted.
    FilterMenuItemView* filter = filterRow();
    if (!filter || !filter->isVisible() || filter->queryField()->text().isEmpty())
        return nullptr;
    const QList<QAction*> items = actions();
    if (items.indexOf(activeAction()) > items.indexOf(m_filterItem.data()))
        return nullptr;
    // The clip rows under it (the matches), else any item under it.
    QList<QAction*> targets = clipRowsUnderFilter();
    if (targets.isEmpty())
        targets = itemsUnderFilter();
    if (targets.isEmpty())
        return nullptr;
    return down ? targets.first() : targets.last();
}

QAction* TrayClipMenu::findFirstMatch(const QString& query) const
{
    if (query.isEmpty())
        return nullptr;
    const QList<QAction*> rows = clipRowsUnderFilter();
    return rows.isEmpty() ? nullptr : rows.first();
}

bool TrayClipMenu::chooseFirstMatch(const QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    auto* row = qobject_cast<TrayClipRow*>(m_firstMatch.data());
    if (activeAction() || !row || !row->view() || !actions().contains(row))
        return false;
    // As Return on the row: a click with the modifiers held.
    row->view()->handleClick(Qt::LeftButton, event->modifiers());
    return true;
}

void TrayClipMenu::mouseMoveEvent(QMouseEvent* event)
{
    QMenu::mouseMoveEvent(event);
    syncHighlight();
}

void TrayClipMenu::leaveEvent(QEvent* event)
{
    QMenu::leaveEvent(event);
    syncHighlight();
}

void TrayClipMenu::syncHighlight()
{
    QAction* current = activeAction();
    if (current == m_highlighted)
        return;
    m_highlighted = current;
    // A highlighted item takes the keyboard from the filter row.
    if (FilterMenuItemView* filter = filterRow();
        current && filter && filter->queryField()->hasFocus() && isVisible())
        setFocus(Qt::PopupFocusReason);
    if (m_silent)
        return;
    itemHighlighted(current);
}

void TrayClipMenu::highlightFirstItem(QAction* item)
{
    const QList<QAction*> items = actions();
    if (items.isEmpty())
        return;
    setActiveActionSilently(items.first());
    if (!item)
        return;
    if (TrayClipRowView* view = rowViewOf(item);
        view && view->isHighlighted() && activeAction() == item)
        return;
    if (items.contains(item))
        setActiveAction(item);
}

void TrayClipMenu::resetHighlight()
{
    const QList<QAction*> items = highlightableItems(this);
    if (items.isEmpty())
        return;
    QAction* target =
        activeAction() && items.contains(activeAction()) ? activeAction() : items.first();
    if (TrayClipRowView* view = rowViewOf(target))
        view->setHighlighted(true);
    QPointer<QAction> guard(target);
    QTimer::singleShot(0, this, [this, guard] {
        if (guard)
            highlightFirstItem(guard);
    });
}

void TrayClipMenu::recolourRows(QAction* highlighted)
{
    for (QAction* item : actions()) {
        if (menuTag(item) < 0)
            continue;
        if (TrayClipRowView* view = rowViewOf(item))
            view->setHighlighted(item == highlighted);
    }
}

void TrayClipMenu::hidePreview()
{
    m_tooltip->hide();
    m_previewController->closePreview();
}

// ---------------------------------------------------------------------------
// The delegate

void TrayClipMenu::menuAboutToShow()
{
    // The preview shows at once in the panel; the highlight stays where the
    // user puts it.
    m_highlighted = nullptr;
    // Opened taller than the screen, QMenu works out its own scroll arrows.
    m_mayHaveScrollArrows = true;
}

void TrayClipMenu::itemHighlighted(QAction* item)
{
    hidePreview();
    // With nothing highlighted, a query's first match shows as the row
    // Return chooses.
    recolourRows(item ? item : m_firstMatch.data());
    Q_EMIT highlightChanged(item);

    if (previousHighlightedItem) {
        if (QMenu* submenu = previousHighlightedItem->menu()) {
            previousHighlightedItem->setMenu(nullptr);
            submenu->close();
        }
        previousHighlightedItem = nullptr;
    }

    auto* row = qobject_cast<TrayClipRow*>(item);
    // Highlighting a row with Super held (the Control key of the clip
    // menus) opens its context submenu instead of a preview.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::MetaModifier) {
        if (row && menuTag(row) >= 0) {
            row->showContextMenu();
            previousHighlightedItem = row;
        }
        return;
    }

    // The next page, when the last row is reached and rows are missing.
    if (openedMenuType() != 2 && item) {
        const QList<QAction*> items = actions();
        const int clips =
            m_services.hooks.mainMenuClipCount ? m_services.hooks.mainMenuClipCount() : -1;
        if (item == items.last() && clips != int(items.size()) - kMainHeadItems &&
            items.size() > kPagingThreshold) {
            const auto hooks = onMenuItemHighlighted;
            for (const std::function<void()>& hook : hooks) {
                if (hook)
                    hook();
            }
            return;
        }
    }

    if (row && menuTag(row) >= 0 && row->skipNextHighlight)
        return;
    if (row && menuTag(row) >= 0 && row->view() && row->view()->isVisible())
        showPreview(row);
}

void TrayClipMenu::showPreview(TrayClipRow* row)
{
    Preview* preview = makePreviewFor(row->clip, &m_services);
    preview->item = row->clip;
    m_tooltip->setContentWidget(preview);
    m_tooltip->setContent();
    preview->buildView();
    QPointer<TrayClipRow> guard(row);
    QPointer<Preview> shown(preview);
    // The content comes from a worker; the panel follows its size.
    connect(preview, &Preview::contentReady, this, [this, guard, shown] {
        if (!guard || !shown || m_tooltip->contentWidget() != shown ||
            m_highlighted != guard.data() || !isVisible())
            return;
        m_tooltip->show(guard->view());
    });
    m_tooltip->show(row->view());
}

void TrayClipMenu::menuClosed()
{
    if (FilterMenuItemView* filter = filterRow(); filter && actions().size() >= 4)
        filter->setQuery(QString());
    hidePreview();
    ClipMenuHooks& hooks = m_services.hooks;
    const int opened = openedMenuType();
    if (opened == 1 && hooks.registerOpenHistoryMenuHotKey)
        hooks.registerOpenHistoryMenuHotKey();
    else if (opened == 2 && hooks.registerOpenFavoritesMenuHotKey)
        hooks.registerOpenFavoritesMenuHotKey();
    if (hooks.setOpenedMenuType)
        hooks.setOpenedMenuType(0);
    if (hooks.shouldPaste && hooks.shouldPaste() && hooks.pasteQueuedClip) {
        auto paste = hooks.pasteQueuedClip;
        auto queued = hooks.shouldPaste;
        Dispatch::mainAfter(kQueuedPasteDelay, qApp, [paste, queued] {
            if (queued())
                paste();
        });
    }
    m_tooltip->hide();
    // The filter's rows were made for this opening.
    for (const QPointer<QAction>& row : std::as_const(m_filterRows)) {
        if (row)
            row->deleteLater();
    }
    m_filterRows.clear();
    for (const QPointer<QAction>& row : std::as_const(m_rowsAhead)) {
        if (row)
            row->deleteLater();
    }
    m_rowsAhead.clear();
    m_clipsAhead.reset();
}

// ---------------------------------------------------------------------------
// The filter

bool TrayClipMenu::isInFirstRun(QAction* item) const
{
    // The recorded items up to the first separator, when the separators
    // split them into at least two runs that are not empty.
    int runs = 0;
    bool inRun = false;
    bool found = false;
    int run = 0;
    for (const QPointer<QAction>& recorded : m_allItems) {
        if (!recorded)
            continue;
        if (recorded->isSeparator()) {
            if (inRun) {
                ++runs;
                inRun = false;
            }
            continue;
        }
        if (!inRun) {
            inRun = true;
            run = runs;
        }
        if (recorded == item && run == 0)
            found = true;
    }
    if (inRun)
        ++runs;
    return runs >= 2 && found;
}

bool TrayClipMenu::keepsItem(QAction* item, const QString& query) const
{
    if (!item->isEnabled() || item->isSeparator() || menuTag(item) < 0 || isInFirstRun(item))
        return true;
    if (auto* row = qobject_cast<TrayClipRow*>(item))
        return row->clipTitle.toLower().contains(query, Qt::CaseInsensitive);
    return item->text().contains(query, Qt::CaseInsensitive);
}

void TrayClipMenu::removeFilterItems()
{
    for (const QPointer<QAction>& item : std::as_const(m_filterItems)) {
        if (!item)
            continue;
        removeAction(item);
        // Rows made for the filter are kept for the next query; headers and
        // separators are made again.
        if (!qobject_cast<TrayClipRow*>(item))
            delete item;
    }
    m_filterItems.clear();
}

void TrayClipMenu::restoreRecordedItems()
{
    ++m_recordingOff;
    removeFilterItems();
    for (QAction* item : actions())
        removeAction(item);
    for (const QPointer<QAction>& item : std::as_const(m_allItems)) {
        if (item)
            addAction(item);
    }
    --m_recordingOff;
}

void TrayClipMenu::filterItems(const QString& query)
{
    hidePreview();
    beginChanges();
    if (query.isEmpty()) {
        restoreRecordedItems();
    } else if (openedMenuType() == 2) {
        filterFavorites(query);
    } else {
        filterMain(query);
    }
    endChanges();
    m_firstMatch = findFirstMatch(query);
    syncHighlight();
    // The keyboard stays with the filter row: the first match is shown, not
    // highlighted in the menu (which would take the keyboard).
    if (!activeAction())
        recolourRows(m_firstMatch);
    // A screen reader reads the menu's items again.
    if (QAccessible::isActive()) {
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
    Q_EMIT filtered(query);
}

void TrayClipMenu::filterFavorites(const QString& query)
{
    ++m_recordingOff;
    removeFilterItems();
    QList<QAction*> wanted;
    int index = 0;
    for (const QPointer<QAction>& item : std::as_const(m_allItems)) {
        if (!item)
            continue;
        if (index < kFavoritesHeadItems || keepsItem(item, query))
            wanted.append(item);
        ++index;
    }
    for (QAction* item : actions()) {
        if (!wanted.contains(item))
            removeAction(item);
    }
    // Put the kept items back in recorded order.
    const QList<QAction*> shown = actions();
    if (shown != wanted) {
        for (QAction* item : shown)
            removeAction(item);
        addActions(wanted);
    }
    --m_recordingOff;
}

QList<QAction*> TrayClipMenu::loadedRows() const
{
    QList<QAction*> rows;
    int index = 0;
    for (const QPointer<QAction>& item : m_allItems) {
        if (!item)
            continue;
        if (index++ >= kMainHeadItems && menuTag(item) >= 0 &&
            qobject_cast<TrayClipRow*>(item.data()))
            rows.append(item.data());
    }
    return rows;
}

QList<QAction*> TrayClipMenu::rowsAheadMatching(const QString& query, const QList<QAction*>& loaded)
{
    if (!m_clipsAhead) {
        m_clipsAhead.emplace();
        const MenuClipsAhead ahead = m_services.hooks.mainMenuClipsAhead
                                         ? m_services.hooks.mainMenuClipsAhead()
                                         : MenuClipsAhead();
        const bool showPassword = m_services.settings.boolForKey(DefaultsKey::ShowPasswordClip);
        int number = ahead.firstNumber;
        for (const Clip& clip : ahead.clips) {
            // Read from a copy: the clip kept here does not hold its data.
            const Clip reading = clip;
            const TrayClipRowContent content =
                TrayClipRowContent::read(reading, number, showPassword, false);
            m_clipsAhead->append(
                {clip, number, TrayClipRow::filterText(clip, content, m_services.settings)});
            ++number;
        }
    }
    // A page loaded since holds some of them as rows already.
    QSet<qint64> made;
    for (QAction* item : loaded) {
        if (auto* row = qobject_cast<TrayClipRow*>(item); row && row->clip)
            made.insert(row->clip->id());
    }
    QList<QAction*> rows;
    for (const ClipAhead& ahead : std::as_const(*m_clipsAhead)) {
        if (made.contains(ahead.clip.id()) || !ahead.text.contains(query, Qt::CaseInsensitive))
            continue;
        QPointer<QAction>& row = m_rowsAhead[ahead.clip.id()];
        if (!row) {
            row = new TrayClipRow(ahead.clip, ahead.number, QColor(Qt::transparent), m_services,
                                  this);
        }
        rows.append(row);
    }
    return rows;
}

void TrayClipMenu::filterMain(const QString& query)
{
    ++m_recordingOff;
    removeFilterItems();
    QList<QAction*> shown = actions();
    while (shown.size() > kMainHeadItems) {
        removeAction(shown.takeLast());
    }

    const QList<QAction*> recorded = allItems();
    QAction* clipSets = recorded.size() > kClipSetsIndex ? recorded.at(kClipSetsIndex) : nullptr;
    QMenu* setsMenu = clipSets ? clipSets->menu() : nullptr;
    if (setsMenu) {
        for (QAction* entry : setsMenu->actions()) {
            if (menuTag(entry) < 0 || !entry->menu())
                continue;
            // The set this menu lists (the checked entry) is searched in the
            // rows the menu holds, every loaded page of them: its submenu
            // has only the newest few, and a clip the menu shows must be
            // found.
            const QList<QAction*> candidates =
                entry->isChecked() ? loadedRows() : QList<QAction*>();
            QMenu* setMenu = entry->menu();
            if (candidates.isEmpty() && m_services.hooks.prepareClipSetMenu)
                m_services.hooks.prepareClipSetMenu(setMenu);
            QList<QAction*> collected;
            for (QAction* candidate : candidates.isEmpty() ? setMenu->actions() : candidates) {
                if (keepsItem(candidate, query))
                    collected.append(candidate);
            }
            // ... and in the clips of the pages not loaded yet.
            if (entry->isChecked())
                collected.append(rowsAheadMatching(query, candidates));
            if (collected.isEmpty())
                continue;
            bool headed = false;
            for (QAction* candidate : std::as_const(collected)) {
                auto* source = qobject_cast<TrayClipRow*>(candidate);
                if (!source || !source->clip)
                    continue;
                if (!headed) {
                    headed = true;
                    auto* header = new QAction(entry->text(), this);
                    setMenuTag(header, -1);
                    header->setEnabled(false);
                    addAction(header);
                    m_filterItems.append(header);
                    QAction* separator = addSeparator();
                    m_filterItems.append(separator);
                }
                // A row of a page not loaded is in no menu: it shows itself.
                QAction* row = m_rowsAhead.value(source->clip->id()) == source ? source : nullptr;
                if (!row) {
                    QPointer<QAction>& made = m_filterRows[source];
                    if (!made) {
                        made =
                            new TrayClipRow(*source->clip, source->tag(), QColor(Qt::transparent),
                                            source->content(), m_services, this);
                    }
                    row = made;
                }
                addAction(row);
                m_filterItems.append(row);
            }
            QAction* closing = addSeparator();
            m_filterItems.append(closing);
        }
    }
    --m_recordingOff;
}
