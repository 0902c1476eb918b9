/*
 * Makes the rows of the status menus and works on them through plain QAction pointers. The methods
 * that take a row cast it back to ClipsMenuItem, so a null pointer or another kind of item gives
 * an empty answer or no change.
 */
#include "menus/status/StatusClipMenuRows.h"

#include "app/status/MenuTags.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/rows/ClipsMenuItem.h"
#include "menus/rows/ClipsMenuItemView.h"
#include "menus/status/CustomInfiniteMenu.h"
#include "menus/status/FilterMenuItemView.h"
#include "menus/status/SubMenu.h"

StatusClipMenuRows::StatusClipMenuRows(ClipMenuServices& services) : m_services(services) {}

QAction* StatusClipMenuRows::makeRow(const ClipsDB& clip, int tag, const QColor& colour,
                                     QMenu* menu)
{
    return new ClipsMenuItem(clip, tag, colour, m_services, menu);
}

void StatusClipMenuRows::setNumberLabel(QAction* row, const QString& label)
{
    // A row may have no view, and then the label is dropped.
    if (auto* item = qobject_cast<ClipsMenuItem*>(row); item && item->view())
        item->view()->setHotkeyLabel(label);
}

QString StatusClipMenuRows::clipTitle(const QAction* row) const
{
    const auto* item = qobject_cast<const ClipsMenuItem*>(row);
    return item ? item->clipTitle : QString();
}

bool StatusClipMenuRows::isClipRow(const QAction* item) const
{
    return qobject_cast<const ClipsMenuItem*>(item) != nullptr;
}

QMenu* StatusClipMenuRows::makeContextSubmenu(QAction* row, QMenu* parent)
{
    auto* item = qobject_cast<ClipsMenuItem*>(row);
    return item ? item->makeContextSubmenu(parent) : nullptr;
}

QAction* StatusClipMenuRows::makeFilterItem(QMenu* menu)
{
    // A CustomInfiniteMenu adds its own filter item; for another menu one is built here, tagged -3
    // and appended at the end.
    if (auto* clipMenu = qobject_cast<CustomInfiniteMenu*>(menu))
        return clipMenu->addFilterItem();
    auto* item = new FilterMenuItem(new FilterMenuItemView, menu);
    setMenuTag(item, -3);
    menu->addAction(item);
    return item;
}

QString StatusClipMenuRows::fittedTitle(const QAction* row) const
{
    const auto* item = qobject_cast<const ClipsMenuItem*>(row);
    return item ? item->fittedTitle() : QString();
}

// Sets one width on the clip rows of a menu and of the submenus below it.
void StatusClipMenuRows::applyClipsMaxWidth(QMenu* menu, int width)
{
    if (!menu)
        return;
    for (QAction* item : menu->actions()) {
        auto* row = qobject_cast<ClipsMenuItem*>(item);
        // Rows tagged 0 or lower keep their width.
        if (row && menuTag(row) > 0 && row->view())
            row->view()->setRowWidth(width);
        // Submenus are followed from every item, clip row or not, so rows nested two levels down
        // get the same width too.
        if (item->menu())
            applyClipsMaxWidth(item->menu(), width);
    }
}
