/*
 * Speaks for a QAction as one entry of the menu it sits in, and chooses it on request. The action
 * is held by a QPointer and its menu is looked up at each call through menuOf(), so the entry
 * turns invalid once the action is deleted or is in no menu. For a QWidgetAction, rowWidget()
 * finds the widget in the row and rowSpeaker() tells whether it speaks for itself; texts and
 * actions are then asked of it, while role and state come from the action. Other requests go from
 * doAction() to chooseLater(), which returns before the item is chosen.
 */
#include "foundation/accessibility/AccessibleMenuItem.h"

#include "foundation/accessibility/AccessibleMenu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QWidgetAction>
#include <QWindow>

AccessibleMenuItem::AccessibleMenuItem(QAction* action) : m_action(action) {}

QMenu* AccessibleMenuItem::menuOf(const QAction* action)
{
    if (!action)
        return nullptr;
    QMenu* first = nullptr;
    for (QObject* object : action->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(object);
        if (!menu)
            continue;
        // An action may be in several menus. The one on screen wins wherever it stands in the
        // list; with none showing, the first found is used.
        if (menu->isVisible())
            return menu;
        if (!first)
            first = menu;
    }
    return first;
}

QWidget* AccessibleMenuItem::rowWidget(const QAction* action, const QMenu* menu)
{
    const auto* row = qobject_cast<const QWidgetAction*>(action);
    if (!row || !menu)
        return nullptr;
    // The default widget can sit in one menu only. If its parent is another menu, this menu shows
    // a different widget, looked for below.
    if (QWidget* view = row->defaultWidget(); view && view->parentWidget() == menu)
        return view;
    // A widget the action made for this menu covers the item's place.
    const QRect place = menu->actionGeometry(const_cast<QAction*>(action));
    for (QObject* object : menu->children()) {
        auto* view = qobject_cast<QWidget*>(object);
        // Submenus can be children of the menu as well, but they are windows of their own. The
        // centre is compared, so a widget need not fill the row exactly.
        if (view && !view->isWindow() && place.contains(view->geometry().center()))
            return view;
    }
    return nullptr;
}

QAccessibleInterface* AccessibleMenuItem::rowSpeaker(const QAction* action, const QMenu* menu)
{
    QWidget* view = rowWidget(action, menu);
    if (!view)
        return nullptr;
    QAccessibleInterface* own = QAccessible::queryAccessibleInterface(view);
    // A row widget with any other role does not speak for its item, and the action is described
    // instead.
    return own && own->role() == QAccessible::MenuItem ? own : nullptr;
}

void AccessibleMenuItem::chooseLater(QAction* action)
{
    // The action may be deleted before the timer fires; the pointer is null then.
    QPointer<QAction> item(action);
    QTimer::singleShot(0, qApp, [item] {
        // Asked before the check for null, which menuOf() allows for. The menu is looked up now
        // and not when the request came, since it may have closed in between.
        QMenu* menu = menuOf(item);
        if (!item || !item->isEnabled())
            return;
        if (!menu || !menu->isVisible()) {
            // No menu on screen to choose it in: its command runs.
            if (!item->menu())
                item->trigger();
            // An item with a submenu is left alone: there is no open menu to show it from.
            return;
        }
        // Return acts on the highlighted item, so this has to come before the key press.
        menu->setActiveAction(item);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &press);
    });
}

QMenu* AccessibleMenuItem::menu() const
{
    return menuOf(m_action);
}

QAccessibleInterface* AccessibleMenuItem::speaker() const
{
    return rowSpeaker(m_action, menu());
}

bool AccessibleMenuItem::isValid() const
{
    // Both are needed: without a menu the entry has no parent, place or state to tell.
    return m_action && menu();
}

QObject* AccessibleMenuItem::object() const
{
    return m_action;
}

QWindow* AccessibleMenuItem::window() const
{
    QMenu* owner = menu();
    // Null as well while the menu has no native window yet.
    return owner ? owner->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleMenuItem::parent() const
{
    return QAccessible::queryAccessibleInterface(menu());
}

int AccessibleMenuItem::childCount() const
{
    // The submenu is the only child, at index 0, whether it is open or not.
    return m_action && m_action->menu() ? 1 : 0;
}

QAccessibleInterface* AccessibleMenuItem::child(int index) const
{
    if (index != 0 || !m_action || !m_action->menu())
        return nullptr;
    return QAccessible::queryAccessibleInterface(m_action->menu());
}

int AccessibleMenuItem::indexOfChild(const QAccessibleInterface* child) const
{
    return child && m_action && m_action->menu() && child->object() == m_action->menu() ? 0 : -1;
}

QAccessibleInterface* AccessibleMenuItem::childAt(int x, int y) const
{
    QAccessibleInterface* submenu = child(0);
    return submenu && submenu->rect().contains(x, y) ? submenu : nullptr;
}

QString AccessibleMenuItem::text(QAccessible::Text t) const
{
    if (!m_action)
        return QString();
    if (QAccessibleInterface* own = speaker()) {
        const QString spoken = own->text(t);
        // What the row says is final, even when empty, except for the accelerator: if the row has
        // none, the action's own shortcut is told below.
        if (!spoken.isEmpty() || t != QAccessible::Accelerator)
            return spoken;
    }
    switch (t) {
    case QAccessible::Name:
        // A heading drawn by a label is named by what the label shows, not by the action's text.
        // For an ordinary item there is no row widget, and the cast gives null.
        if (auto* label = qobject_cast<QLabel*>(rowWidget(m_action, menu())))
            return spokenMenuText(label->text());
        return spokenMenuText(m_action->text());
    case QAccessible::Description:
        return m_action->statusTip();
    case QAccessible::Accelerator:
        return m_action->shortcut().toString(QKeySequence::NativeText);
    default:
        return QString();
    }
}

void AccessibleMenuItem::setText(QAccessible::Text, const QString&) {}

QRect AccessibleMenuItem::rect() const
{
    QMenu* owner = menu();
    if (!owner || !m_action)
        return QRect();
    const QRect place = owner->actionGeometry(m_action);
    // The geometry is relative to the menu: an item at (0, 24) in a menu at (100, 200) is told at
    // (100, 224).
    return place.translated(owner->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role AccessibleMenuItem::role() const
{
    return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
}

QAccessible::State AccessibleMenuItem::state() const
{
    QAccessible::State state;
    QMenu* owner = menu();
    if (!m_action || !owner)
        return state;
    if (!owner->isVisible() || !m_action->isVisible())
        state.invisible = true;
    // A separator cannot be chosen, so it is told as disabled even if its action is enabled.
    if (m_action->isSeparator() || !m_action->isEnabled()) {
        state.disabled = true;
    } else {
        state.focusable = true;
        state.selectable = true;
    }
    if (owner->activeAction() == m_action) {
        state.selected = true;
        // Highlighted, it has the focus, unless the keyboard is in another
        // part of the menu (its search field): one thing is focused at once.
        const QWidget* keyboard = QApplication::focusWidget();
        // An open menu need not hold the keyboard focus itself: with no focus widget, or one
        // outside the menu, the highlighted item still counts as focused. A focused search field
        // in another row makes this false; one that is this item's own row widget does not.
        state.focused = !keyboard || keyboard == owner || !owner->isAncestorOf(keyboard) ||
                        keyboard == rowWidget(m_action, owner);
        // Nor while its submenu is open with an item highlighted there.
        if (const QMenu* submenu = m_action->menu();
            submenu && submenu->isVisible() && submenu->activeAction())
            state.focused = false;
    }
    state.checkable = m_action->isCheckable();
    state.checked = m_action->isChecked();
    // One of expanded and collapsed is set, never both; an item without a submenu has neither.
    if (QMenu* submenu = m_action->menu()) {
        state.hasPopup = true;
        state.expandable = true;
        state.expanded = submenu->isVisible();
        state.collapsed = !submenu->isVisible();
    }
    return state;
}

void* AccessibleMenuItem::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList AccessibleMenuItem::actionNames() const
{
    if (!m_action || m_action->isSeparator())
        return {};
    // The names offered here are the row's own, so doAction() must pass them back to the same row.
    if (QAccessibleInterface* own = speaker()) {
        if (QAccessibleActionInterface* actions = own->actionInterface())
            return actions->actionNames();
    }
    if (m_action->menu())
        return {showMenuAction()};
    return {pressAction()};
}

void AccessibleMenuItem::doAction(const QString& actionName)
{
    // An action can be disabled after its names were read, so this is checked again here and once
    // more when the timer fires.
    if (!m_action || !m_action->isEnabled())
        return;
    if (QAccessibleInterface* own = speaker()) {
        if (QAccessibleActionInterface* actions = own->actionInterface()) {
            actions->doAction(actionName);
            // Ends here even if the row does not know the name: the item is not chosen as well.
            return;
        }
    }
    // The two names lead to the same step, as Return either runs the command or opens the submenu.
    if (actionName == pressAction() || actionName == showMenuAction())
        chooseLater(m_action);
}

QStringList AccessibleMenuItem::keyBindingsForAction(const QString& actionName) const
{
    if (QAccessibleInterface* own = speaker()) {
        if (QAccessibleActionInterface* actions = own->actionInterface())
            return actions->keyBindingsForAction(actionName);
    }
    // The item's shortcut is told as its accelerator text, not here.
    return {};
}
