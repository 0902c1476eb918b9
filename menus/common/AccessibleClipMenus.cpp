#include "menus/common/AccessibleClipMenus.h"

#include "menus/popup/AccessiblePasteClipRow.h"
#include "menus/popup/ClipMenuItemView.h"
#include "menus/rows/AccessibleStatusClipRow.h"
#include "menus/rows/ClipsMenuItemView.h"

namespace {

QAccessibleInterface* clipRowInterface(const QString&, QObject* object)
{
    if (auto* statusRow = qobject_cast<ClipsMenuItemView*>(object))
        return new AccessibleStatusClipRow(statusRow);
    if (auto* pasteRow = qobject_cast<ClipMenuItemView*>(object))
        return new AccessiblePasteClipRow(pasteRow);
    return nullptr;
}

} // namespace

void installAccessibleClipMenus()
{
    QAccessible::installFactory(clipRowInterface);
}
