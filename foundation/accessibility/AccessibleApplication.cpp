/*
 * Builds the application's children from Qt's top-level windows; the count, the index and the
 * lookup all read that one list, so their numbering agrees. Nothing is cached: the list is made
 * anew on each call, and an index holds only until a window or menu opens or closes.
 */
#include "foundation/accessibility/AccessibleApplication.h"

#include <QGuiApplication>
#include <QWindow>

QObjectList AccessibleApplication::topLevelObjects() const
{
    QObjectList objects;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        const Qt::WindowType type = window->type();
        if (type == Qt::Desktop)
            continue;
        // A pop-up counts while it shows, and only when nothing else holds
        // it: a submenu belongs to its item.
        if (type == Qt::Popup && !window->isVisible())
            continue;
        QAccessibleInterface* root = window->accessibleRoot();
        if (!root || !root->object())
            continue;
        if (type == Qt::Popup) {
            // A menu whose root has no parent, or the application as its parent, stays in the
            // list.
            QAccessibleInterface* parent = root->parent();
            if (parent && parent->role() != QAccessible::Application)
                continue;
        }
        objects.append(root->object());
    }
    return objects;
}

int AccessibleApplication::childCount() const
{
    return int(topLevelObjects().size());
}

int AccessibleApplication::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    return int(topLevelObjects().indexOf(child->object()));
}

QAccessibleInterface* AccessibleApplication::child(int index) const
{
    const QObjectList objects = topLevelObjects();
    // An index taken from an earlier childCount() can be past the end once a menu has closed.
    if (index < 0 || index >= objects.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(objects.at(index));
}
