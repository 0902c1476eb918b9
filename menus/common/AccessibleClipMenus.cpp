/*
 * Registers one factory with Qt that picks the accessible interface by the row's actual class.
 */
#include "menus/common/AccessibleClipMenus.h"

#include "menus/popup/AccessiblePopupClipRow.h"
#include "menus/popup/PopupClipRowView.h"
#include "menus/rows/AccessibleTrayClipRow.h"
#include "menus/rows/TrayClipRowView.h"

namespace {

QAccessibleInterface* clipRowInterface(const QString&, QObject* object)
{
    if (auto* statusRow = qobject_cast<TrayClipRowView*>(object))
        return new AccessibleTrayClipRow(statusRow);
    if (auto* pasteRow = qobject_cast<PopupClipRowView*>(object))
        return new AccessiblePopupClipRow(pasteRow);
    // Null for another kind of object lets Qt go on to the other installed factories.
    return nullptr;
}

} // namespace

void installAccessibleClipMenus()
{
    QAccessible::installFactory(clipRowInterface);
}
