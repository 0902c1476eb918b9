/*
 * An event filter sees a key before the menu does; when handleRowKey() returns true, the menu
 * never gets it.
 */
#include "menus/rows/ClipRowKeys.h"

#include "menus/rows/TrayClipRow.h"

#include <QKeyEvent>
#include <QMenu>

ClipRowKeys::ClipRowKeys(QMenu* menu) : QObject(menu)
{
    menu->installEventFilter(this);
}

void ClipRowKeys::installOn(QMenu* menu)
{
    // The child object itself marks a menu as watched; a submenu's own filter, lying deeper,
    // doesn't count.
    if (menu && !menu->findChild<ClipRowKeys*>(QString(), Qt::FindDirectChildrenOnly))
        new ClipRowKeys(menu);
}

bool ClipRowKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* menu = qobject_cast<QMenu*>(watched);
    return menu && TrayClipRow::handleRowKey(menu, static_cast<QKeyEvent*>(event));
}
