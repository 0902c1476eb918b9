/*
 * Sends a focus event for the item that the view's own accessible interface names as its focus
 * child.
 */
#include "foundation/accessibility/FocusedRow.h"

#include <QAbstractItemView>
#include <QAccessible>

void tellFocusedRow(QAbstractItemView* view)
{
    if (!QAccessible::isActive() || !view->hasFocus() || !view->currentIndex().isValid())
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    QAccessibleInterface* row = list ? list->focusChild() : nullptr;
    // Without a distinct row there is nothing to add.
    if (!row || row == list)
        return;
    QAccessibleEvent focus(row, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}
