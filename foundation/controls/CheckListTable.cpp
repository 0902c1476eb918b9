/*
 * Turns a key press into a change of the model's check state, and a change of the model into word
 * for the accessibility bus. The table keeps no ticks of its own: toggleRow() writes to the model,
 * and dataChanged() reports the boxes whoever changed them.
 */
#include "foundation/controls/CheckListTable.h"

#include "foundation/accessibility/AccessibleCheckList.h"

#include <QKeyEvent>

CheckListTable::CheckListTable(QWidget* parent) : QTableView(parent)
{
    // With this on, Qt's table would use Tab to step from cell to cell.
    setTabKeyNavigation(false);
}

bool CheckListTable::toggleRow(int row)
{
    QAbstractItemModel* rows = model();
    if (!rows || row < 0 || row >= rows->rowCount())
        return false;
    const QModelIndex box = rows->index(row, kBoxColumn);
    const Qt::ItemFlags flags = rows->flags(box);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    // A partly checked box counts as not ticked, so it becomes checked.
    const bool ticked = rows->data(box, Qt::CheckStateRole).toInt() == Qt::Checked;
    return rows->setData(box, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void CheckListTable::keyPressEvent(QKeyEvent* event)
{
    const bool space = event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
    // The keypad modifier is ignored. When toggleRow() returns false, also because the model
    // refused the value, the key goes on to the table's own handling.
    if (space && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        currentIndex().isValid() && toggleRow(currentIndex().row())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CheckListTable::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                 const QList<int>& roles)
{
    QTableView::dataChanged(topLeft, bottomRight, roles);
    // An empty role list means in Qt that any role may have changed. The column test asks whether
    // the changed range takes in the box column.
    if ((roles.isEmpty() || roles.contains(Qt::CheckStateRole)) && topLeft.column() <= kBoxColumn &&
        bottomRight.column() >= kBoxColumn)
        AccessibleCheckList::boxesChanged(this, topLeft.row(), bottomRight.row());
}
