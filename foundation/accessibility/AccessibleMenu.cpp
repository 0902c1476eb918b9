/*
 * Presents a QMenu and its actions as a tree that can be walked both down and up. Children are
 * read from actions() at each call, so a child's index is its place in that list, separators
 * included. An entry is told by its action's interface or, where its row holds controls, by the
 * row's widget; containedWidget() makes that choice for child() and indexOfChild(), which must
 * agree. openingItem() ties a submenu to the item that opens it, for the name, the parent and
 * tellOpened(). tellOpened() sets m_opening around one event, and role() reads it.
 */
#include "foundation/accessibility/AccessibleMenu.h"

#include "foundation/accessibility/AccessibleMenuItem.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>

#include <algorithm>

// "Save && &Quit" comes out as "Save & Quit": the pair leaves one "&", the single one is dropped
// and its letter kept.
QString spokenMenuText(const QString& text)
{
    QString spoken;
    spoken.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                spoken.append(c);
                // Steps over the second "&", which would otherwise be taken as the mark of the
                // next letter.
                ++i;
            }
            continue;
        }
        spoken.append(c == QLatin1Char('\n') || c == QLatin1Char('\r') ? QLatin1Char(' ') : c);
    }
    // Runs of spaces shrink to one, so a "\r\n" is heard as a single space.
    return spoken.simplified();
}

AccessibleMenu::AccessibleMenu(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

QMenu* AccessibleMenu::menu() const
{
    return static_cast<QMenu*>(widget());
}

QAction* AccessibleMenu::openingItem(const QMenu* menu)
{
    if (!menu)
        return nullptr;
    // A submenu added with addMenu() is opened by its own menu action.
    QAction* own = menu->menuAction();
    // The action is associated with each menu it was added to. A menu bar holds such actions too
    // but is no QMenu, so a menu opened from the bar alone is not taken for a submenu here.
    for (QObject* object : own->associatedObjects()) {
        if (qobject_cast<QMenu*>(object))
            return own;
    }
    // One given to an item with setMenu() is found among the items of the
    // menu it was made for, else of the menus on screen.
    auto opener = [menu](const QMenu* candidate) -> QAction* {
        // A menu is not taken for its own opener.
        if (!candidate || candidate == menu)
            return nullptr;
        for (QAction* item : candidate->actions()) {
            if (item->menu() == menu)
                return item;
        }
        return nullptr;
    };
    if (QAction* item = opener(qobject_cast<const QMenu*>(menu->parentWidget())))
        return item;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* candidate = qobject_cast<QMenu*>(window);
        // Top-level widgets include menus that are closed; an item in one of those cannot have
        // opened this menu now.
        if (candidate && candidate->isVisible()) {
            if (QAction* item = opener(candidate))
                return item;
        }
    }
    return nullptr;
}

QString AccessibleMenu::text(QAccessible::Text t) const
{
    // A name set on the widget wins, then the menu's title, then the text of the item that opens
    // it.
    const QString own = QAccessibleWidget::text(t);
    if (!own.isEmpty() || t != QAccessible::Name)
        return own;
    if (!menu()->title().isEmpty())
        return spokenMenuText(menu()->title());
    if (QAction* item = openingItem(menu()))
        return spokenMenuText(item->text());
    return QString();
}

QAccessible::Role AccessibleMenu::role() const
{
    // True only while tellOpened() sends its event; at other times the menu is a pop-up menu.
    return m_opening ? QAccessible::Window : QAccessible::PopupMenu;
}

void AccessibleMenu::tellOpened(QMenu* menu)
{
    if (!QAccessible::isActive() || !menu || !menu->isVisible() || openingItem(menu))
        return;
    // The interface may be one of another class if the menus' factory is not installed, and then
    // there is no flag to set.
    auto* own = dynamic_cast<AccessibleMenu*>(QAccessible::queryAccessibleInterface(menu));
    if (!own)
        return;
    QAccessible::State activated;
    // The event carries the flags that changed, not their new values.
    activated.active = true;
    own->m_opening = true;
    QAccessibleStateChangeEvent opened(own, activated);
    QAccessible::updateAccessibility(&opened);
    // Must follow the update at once, or the menu would go on calling itself a window.
    own->m_opening = false;
    // With nothing in it highlighted, the menu has the keyboard: a screen
    // reader that took the window in front for itself (as a key is pressed)
    // hears the menu from this.
    if (!menu->activeAction()) {
        QAccessibleEvent focus(menu, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

QAccessibleInterface* AccessibleMenu::parent() const
{
    // The way up from a submenu leads to its item, as AccessibleMenuItem::child() leads down from
    // it.
    if (QAction* item = openingItem(menu())) {
        if (QAccessibleInterface* opener = QAccessible::queryAccessibleInterface(item))
            return opener;
    }
    return QAccessibleWidget::parent();
}

int AccessibleMenu::childCount() const
{
    return int(menu()->actions().size());
}

QWidget* AccessibleMenu::containedWidget(const QAction* item) const
{
    QWidget* view = AccessibleMenuItem::rowWidget(item, menu());
    // In these cases the action's own interface stands for the row; a row with the role MenuItem
    // is spoken for through that interface.
    if (!view || qobject_cast<QLabel*>(view) || AccessibleMenuItem::rowSpeaker(item, menu()))
        return nullptr;
    // A row that only shows something (a heading of labels) is the item
    // itself, named by its text: as a widget it would be a nameless filler.
    const QList<QWidget*> parts = view->findChildren<QWidget*>();
    // The search goes through all levels below the view, so a field nested in a layout widget is
    // found; the view's own focus policy is not looked at.
    const bool holdsControls = std::any_of(parts.cbegin(), parts.cend(), [](const QWidget* part) {
        return part->focusPolicy() != Qt::NoFocus;
    });
    return holdsControls ? view : nullptr;
}

QAccessibleInterface* AccessibleMenu::child(int index) const
{
    const QList<QAction*> items = menu()->actions();
    if (index < 0 || index >= items.size())
        return nullptr;
    if (QWidget* view = containedWidget(items.at(index)))
        return QAccessible::queryAccessibleInterface(view);
    return QAccessible::queryAccessibleInterface(items.at(index));
}

int AccessibleMenu::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || !child->object())
        return -1;
    const QList<QAction*> items = menu()->actions();
    if (auto* item = qobject_cast<QAction*>(child->object()))
        return int(items.indexOf(item));
    for (qsizetype i = 0; i < items.size(); ++i) {
        // containedWidget() gives null for ordinary items, which cannot match: the child's object
        // was checked above.
        if (containedWidget(items.at(i)) == child->object())
            return int(i);
    }
    return -1;
}

QAccessibleInterface* AccessibleMenu::childAt(int x, int y) const
{
    QAction* item = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
    // A separator is a child by index, but there is nothing to point at in it.
    if (!item || item->isSeparator())
        return nullptr;
    return child(int(menu()->actions().indexOf(item)));
}

QAccessibleInterface* AccessibleMenu::focusChild() const
{
    if (QAction* active = menu()->activeAction()) {
        // Follows the open submenus down to the innermost highlighted item. If the submenu has
        // none yet, the item that opened it keeps the focus.
        if (active->menu() && active->menu()->isVisible()) {
            if (QAccessibleInterface* submenu =
                    QAccessible::queryAccessibleInterface(active->menu()))
                if (QAccessibleInterface* inner = submenu->focusChild())
                    return inner;
        }
        return child(int(menu()->actions().indexOf(active)));
    }
    return nullptr;
}

QAccessible::State AccessibleMenu::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // Keeps the menu and its item from both claiming the focus; focusChild() names the item then.
    if (menu()->activeAction())
        state.focused = false;
    return state;
}
