/*
 * Rebuilds a menu from its own record each time it opens. actionEvent records the added actions,
 * menuAboutToShow puts them back and, with three or more, has refreshHighlight choose the one to
 * activate. When the menu hides, menuClosed gives a hot key back through the hooks, then drops the
 * record and the actions.
 */
#include "menus/tray/Menu.h"

#include "app/tray/MenuTags.h"
#include "menus/popup/PopupClipRowView.h"

#include <QActionEvent>
#include <QWidgetAction>

QList<QAction*> highlightableItems(const QMenu* menu)
{
    QList<QAction*> items;
    for (QAction* item : menu->actions()) {
        if (!item->isSeparator() && item->isEnabled() && item->isVisible() && menuTag(item) >= 0)
            items.append(item);
    }
    return items;
}

Menu::Menu(const QString& title, ClipMenuHooks* hooks, QWidget* parent)
    : QMenu(title, parent), m_hooks(hooks)
{
    setMinimumWidth(290);
    connect(this, &QMenu::aboutToShow, this, &Menu::menuAboutToShow);
    connect(this, &QMenu::aboutToHide, this, &Menu::menuClosed);
}

void Menu::actionEvent(QActionEvent* event)
{
    QMenu::actionEvent(event);
    // Restoring adds the same actions again: recording those too would double the list, and change
    // it while menuAboutToShow is looping over it.
    if (event->type() == QEvent::ActionAdded && !m_restoring)
        allItems.append(QPointer<QAction>(event->action()));
}

void Menu::menuAboutToShow()
{
    menuStatus = true;
    m_restoring = true;
    for (QAction* item : actions())
        removeAction(item);
    for (const QPointer<QAction>& item : std::as_const(allItems)) {
        // An action deleted since it was recorded reads as null here and is skipped.
        if (item)
            addAction(item);
    }
    m_restoring = false;
    if (actions().size() >= 3)
        refreshHighlight();
}

void Menu::refreshHighlight()
{
    const QList<QAction*> items = highlightableItems(this);
    if (items.isEmpty())
        return;
    QAction* target =
        activeAction() && items.contains(activeAction()) ? activeAction() : items.first();
    if (auto* widgetAction = qobject_cast<QWidgetAction*>(target)) {
        if (auto* row = qobject_cast<PopupClipRowView*>(widgetAction->defaultWidget()))
            row->setHighlighted(true);
    }
    highlightFirstItem(target);
}

void Menu::highlightFirstItem(QAction* item)
{
    const QList<QAction*> items = actions();
    // With a null item, the first action stays the active one.
    if (!items.isEmpty())
        setActiveAction(items.first());
    if (item)
        setActiveAction(item);
}

void Menu::menuClosed()
{
    menuStatus = false;
    if (!m_hooks)
        return;
    // Read before it is reset to 0 below, since it decides which hot key is registered: 2 for
    // favorites, 1 for history, neither for other values.
    const int opened = m_hooks->openedMenuType ? m_hooks->openedMenuType() : 0;
    if (opened == 2 && m_hooks->registerOpenFavoritesMenuHotKey)
        m_hooks->registerOpenFavoritesMenuHotKey();
    else if (opened == 1 && m_hooks->registerOpenHistoryMenuHotKey)
        m_hooks->registerOpenHistoryMenuHotKey();
    if (m_hooks->setOpenedMenuType)
        m_hooks->setOpenedMenuType(0);
    if (clipSetsSubmenu)
        clipSetsSubmenu->clear();
    allItems.clear();
    // The content lives for one opening: the items go, and those the menu
    // owns are deleted with them.
    clear();
}
