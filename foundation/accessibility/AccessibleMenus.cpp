/*
 * Registers the factory that chooses an accessible interface for the application, its menus and
 * their items, and installs MenuHoldsKeyboard beside it.
 */
#include "foundation/accessibility/AccessibleMenus.h"

#include "foundation/accessibility/AccessibleApplication.h"
#include "foundation/accessibility/AccessibleMenu.h"
#include "foundation/accessibility/AccessibleMenuItem.h"
#include "foundation/accessibility/MenuHoldsKeyboard.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

QAccessibleInterface* menuInterface(const QString&, QObject* object)
{
    if (!object)
        return nullptr;
    if (object == qApp)
        return new AccessibleApplication;
    if (auto* menu = qobject_cast<QMenu*>(object))
        return new AccessibleMenu(menu);
    // An action that is in no menu, such as a tool bar's, is left to the other factories, as null
    // means no answer from this one.
    if (auto* action = qobject_cast<QAction*>(object); action && AccessibleMenuItem::menuOf(action))
        return new AccessibleMenuItem(action);
    return nullptr;
}

} // namespace

void installAccessibleMenus()
{
    QAccessible::installFactory(menuInterface);
    MenuHoldsKeyboard::install();
}
