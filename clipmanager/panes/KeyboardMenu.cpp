/*
 * Opens menus for the keyboard, placing them under a view's current row and highlighting the first
 * item once they are up.
 */
#include "clipmanager/panes/KeyboardMenu.h"

#include "menus/common/AccessibleClipRow.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QPointer>
#include <QTimer>

void execFromKeyboard(QMenu& menu, const QPoint& at)
{
    // Once the menu shows, inside its own event loop.
    QPointer<QMenu> shown(&menu);
    // Queued before exec, which blocks until the menu closes; the zero timer fires inside exec's
    // loop.
    QTimer::singleShot(0, &menu, [shown] { AccessibleClipRow::highlightFirstItem(shown); });
    menu.exec(at);
}

void execUnderCurrentRow(QMenu& menu, const QAbstractItemView& view)
{
    const QModelIndex current = view.currentIndex();
    const QRect row = current.isValid() ? view.visualRect(current) : QRect();
    execFromKeyboard(menu,
                     view.viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint(0, 0)));
}
