/*
 * Builds a fresh list by testing each action of the menu in turn; it is empty when none passes.
 */
#include "menus/tray/HighlightableItems.h"

#include "app/tray/MenuTags.h"

#include <QAction>
#include <QMenu>

QList<QAction*> highlightableItems(const QMenu* menu)
{
    QList<QAction*> items;
    for (QAction* item : menu->actions()) {
        if (!item->isSeparator() && item->isEnabled() && item->isVisible() && menuTag(item) >= 0)
            items.append(item);
    }
    return items;
}
