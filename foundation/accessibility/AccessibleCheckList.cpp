/*
 * Shows a CheckListTable to the accessibility bus as a grid of child interfaces, with one extra
 * row and one extra column in front for headers. A child's place is a single number: childIndex()
 * computes it, child() turns it back into row and column, and the cache holds each interface under
 * it from the first request on. That number depends on the column count, so modelChange() must
 * empty the cache whenever the table's shape changes. Cells read their state live from the model
 * and selection. A toggle request goes to the table, and changed boxes are announced through
 * boxesChanged().
 */
#include "foundation/accessibility/AccessibleCheckList.h"

#include "foundation/accessibility/AccessibleViewItem.h"
#include "foundation/controls/CheckListTable.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {

// The name a screen reader knows a cell's box by (what the desktop's other
// toolkits call it).
const QString kToggle = QStringLiteral("toggle");

// A header of the table, or its corner: a column header named by the
// model's header text, a row header (hidden: the table shows none).
class CheckListHeader : public QAccessibleInterface {
public:
    // A row or column of -1 means "outside the cells": row -1 with column 2 is the header of
    // column 2, and -1 for both is the corner.
    CheckListHeader(CheckListTable* table, int row, int column)
        : m_table(table), m_row(row), m_column(column)
    {}

    // The guarded pointer becomes null when the table is destroyed, so a header that outlives its
    // table turns invalid instead of dangling.
    bool isValid() const override { return m_table && m_table->model(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_table ? m_table->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_table);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        // Only column headers have a name; the corner and the row headers answer with an empty
        // string, as does any text other than the name.
        if (!isValid() || t != QAccessible::Name || m_column < 0 || m_row >= 0)
            return QString();
        return m_table->model()->headerData(m_column, Qt::Horizontal).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid() || m_row >= 0 || m_column < 0)
            return QRect();
        QHeaderView* header = m_table->horizontalHeader();
        const QPoint origin = header->mapToGlobal(QPoint(0, 0));
        // The section's position is relative to the header's viewport and already includes
        // horizontal scrolling, so adding the header's global origin gives screen coordinates.
        return QRect(origin.x() + header->sectionViewportPosition(m_column), origin.y(),
                     header->sectionSize(m_column), header->height());
    }
    QAccessible::Role role() const override
    {
        if (m_row < 0 && m_column >= 0)
            return QAccessible::ColumnHeader;
        // With the column headers handled above, a row header is what has a row but no column; the
        // corner is left as a plain pane.
        return m_column < 0 && m_row >= 0 ? QAccessible::RowHeader : QAccessible::Pane;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const bool shown =
            m_table && m_row < 0 && m_column >= 0 && m_table->horizontalHeader()->isVisible();
        // Row headers and the corner are reported invisible at all times, column headers only
        // while the table hides its header.
        state.invisible = !shown;
        return state;
    }

private:
    QPointer<CheckListTable> m_table;
    int m_row;
    int m_column;
};

// One cell of the table; a cell of the box column is checkable.
class CheckListCell : public AccessibleViewItem,
                      public QAccessibleTableCellInterface,
                      public QAccessibleActionInterface {
public:
    CheckListCell(CheckListTable* table, const QModelIndex& index)
        : AccessibleViewItem(table, index)
    {}

    QAccessible::Role role() const override { return QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State state = itemState();
        // An invalid item has no index worth asking, so the selection and the box are left alone.
        if (state.invalid)
            return state;
        QItemSelectionModel* selection = view()->selectionModel();
        // Follows the view's current index, which is one cell even when a whole row is selected.
        state.focused = selection && selection->currentIndex() == index();
        if (isBox()) {
            state.checkable = true;
            // Only Qt::Checked counts as checked; a partial tick or a missing value reads as
            // cleared.
            state.checked = index().data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller gets an untyped pointer, and with several base classes each base sits at its
        // own address, so the cast to the exact interface must happen here.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        auto* owner = static_cast<AccessibleCheckList*>(parent());
        if (!owner || !isValid())
            return {};
        // Row -1 addresses the header row, so the cell in column 1 gets the header made for column
        // 1, created now if nobody asked for it before.
        return {owner->child(owner->childIndex(-1, index().column()))};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return index().column(); }
    int rowIndex() const override { return index().row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    QStringList actionNames() const override
    {
        // A disabled box offers no action, and neither does a cell outside the box column.
        return isBox() && state().disabled == false ? QStringList{kToggle} : QStringList();
    }
    void doAction(const QString& actionName) override
    {
        if (actionName != kToggle || !isBox())
            return;
        // Once the request is answered: ticking may store a setting, or ask.
        QPointer<CheckListTable> table(static_cast<CheckListTable*>(view()));
        // The row number is copied because this cell may be deleted from the cache before the
        // timer fires. The table is the timer's context, so its destruction cancels the call.
        const int row = index().row();
        QTimer::singleShot(0, table, [table, row] {
            if (table)
                table->toggleRow(row);
        });
    }
    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        return actionName == kToggle ? QStringList{QStringLiteral("Space")} : QStringList();
    }

private:
    bool isBox() const
    {
        // Validity is tested first so that a stale index is never asked for its column or flags.
        // Being in the box column is not enough: the model must also let the user tick the item.
        return isValid() && index().column() == CheckListTable::kBoxColumn &&
               (index().flags() & Qt::ItemIsUserCheckable);
    }
};

} // namespace

AccessibleCheckList::AccessibleCheckList(CheckListTable* table)
    : QAccessibleWidget(table, QAccessible::Table)
{}

CheckListTable* AccessibleCheckList::table() const
{
    return static_cast<CheckListTable*>(widget());
}

int AccessibleCheckList::columnCount() const
{
    return table()->model() ? table()->model()->columnCount() : 0;
}

int AccessibleCheckList::rowCount() const
{
    return table()->model() ? table()->model()->rowCount() : 0;
}

// Places run row by row, each row columnCount() + 1 wide. With two columns the corner is 0, the
// column headers are 1 and 2, the first row's header is 3 and its first cell is (0 + 1) * 3 + 0 +
// 1 = 4.
int AccessibleCheckList::childIndex(int row, int column) const
{
    return (row + 1) * (columnCount() + 1) + column + 1;
}

int AccessibleCheckList::childCount() const
{
    // Without a model both counts are 0 and the product would still be 1, for the corner, so that
    // case is answered separately.
    return table()->model() ? (rowCount() + 1) * (columnCount() + 1) : 0;
}

QAccessibleInterface* AccessibleCheckList::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // The function runs only when the cache has nothing under this place; afterwards the cache
    // owns the interface, and callers must not delete it.
    return m_children.child(index, [this, index]() -> QAccessibleInterface* {
        const int width = columnCount() + 1;
        // Reverses childIndex(): with two columns, place 5 gives row 5 / 3 - 1 = 0 and column 5 %
        // 3 - 1 = 1.
        const int row = index / width - 1;
        const int column = index % width - 1;
        if (row >= 0 && column >= 0)
            return new CheckListCell(table(), table()->model()->index(row, column));
        return new CheckListHeader(table(), row, column);
    });
}

int AccessibleCheckList::indexOfChild(const QAccessibleInterface* child) const
{
    // Searches only the children already made, so an interface from elsewhere gives -1.
    return m_children.keyOf(child, -1);
}

QAccessibleInterface* AccessibleCheckList::childAt(int x, int y) const
{
    // indexAt() expects viewport coordinates, while the bus asks in screen coordinates.
    const QPoint inside = table()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = table()->indexAt(inside);
    return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
}

QAccessibleInterface* AccessibleCheckList::focusChild() const
{
    const QModelIndex current = table()->currentIndex();
    // The current item stands for the focus; with no current item there is no focused child.
    return current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
}

void* AccessibleCheckList::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* AccessibleCheckList::caption() const
{
    return nullptr;
}

QAccessibleInterface* AccessibleCheckList::summary() const
{
    return nullptr;
}

QAccessibleInterface* AccessibleCheckList::cellAt(int row, int column) const
{
    // The range check keeps a bad column from wrapping into another row: with two columns, row 0
    // and column 2 would give place 6, the header of row 1. It also keeps -1 from returning a
    // header as a cell.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    return child(childIndex(row, column));
}

int AccessibleCheckList::selectedCellCount() const
{
    QItemSelectionModel* selection = table()->selectionModel();
    return selection ? int(selection->selectedIndexes().size()) : 0;
}

QList<QAccessibleInterface*> AccessibleCheckList::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    if (QItemSelectionModel* selection = table()->selectionModel()) {
        const QModelIndexList chosen = selection->selectedIndexes();
        // Goes through cellAt(), so selected cells come from the cache, and those not met before
        // are made here.
        for (const QModelIndex& index : chosen)
            cells << cellAt(index.row(), index.column());
    }
    return cells;
}

QString AccessibleCheckList::columnDescription(int column) const
{
    return table()->model() ? table()->model()->headerData(column, Qt::Horizontal).toString()
                            : QString();
}

QString AccessibleCheckList::rowDescription(int) const
{
    return QString();
}

// Column selection is not offered: this count, the list, the test and both column requests answer
// zero, empty or false.
int AccessibleCheckList::selectedColumnCount() const
{
    return 0;
}

int AccessibleCheckList::selectedRowCount() const
{
    return int(selectedRows().size());
}

QList<int> AccessibleCheckList::selectedColumns() const
{
    return {};
}

QList<int> AccessibleCheckList::selectedRows() const
{
    QList<int> rows;
    if (QItemSelectionModel* selection = table()->selectionModel()) {
        // The selection model lists a row here only when all its columns are selected, so a row
        // with a single selected cell is left out.
        const QModelIndexList chosen = selection->selectedRows();
        for (const QModelIndex& index : chosen)
            rows << index.row();
    }
    return rows;
}

bool AccessibleCheckList::isColumnSelected(int) const
{
    return false;
}

bool AccessibleCheckList::isRowSelected(int row) const
{
    QItemSelectionModel* selection = table()->selectionModel();
    return selection && selection->isRowSelected(row, QModelIndex());
}

bool AccessibleCheckList::selectRow(int row)
{
    QItemSelectionModel* selection = table()->selectionModel();
    if (!selection || row < 0 || row >= rowCount())
        return false;
    // Moves the current index as well as the selection, so focusChild() then answers with this
    // row's box cell. Any earlier selection is replaced.
    selection->setCurrentIndex(table()->model()->index(row, CheckListTable::kBoxColumn),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

bool AccessibleCheckList::selectColumn(int)
{
    return false;
}

bool AccessibleCheckList::unselectRow(int row)
{
    QItemSelectionModel* selection = table()->selectionModel();
    if (!selection || row < 0 || row >= rowCount())
        return false;
    // Takes the whole row out of the selection but leaves the current index where it is. The
    // result is true even if the row was not selected.
    selection->select(table()->model()->index(row, CheckListTable::kBoxColumn),
                      QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

bool AccessibleCheckList::unselectColumn(int)
{
    return false;
}

void AccessibleCheckList::modelChange(QAccessibleTableModelChangeEvent* event)
{
    // Rows came or went (or all changed): the cells stand elsewhere now.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
        m_children.clear();
}

void AccessibleCheckList::boxesChanged(CheckListTable* table, int firstRow, int lastRow)
{
    // With no assistive client listening, the query below would build an interface for nothing.
    if (!QAccessible::isActive())
        return;
    // The query returns whatever interface the table has, so the cast is checked; another kind, or
    // none, is passed over.
    if (auto* list =
            dynamic_cast<AccessibleCheckList*>(QAccessible::queryAccessibleInterface(table)))
        list->tellBoxesChanged(firstRow, lastRow);
}

void AccessibleCheckList::tellBoxesChanged(int firstRow, int lastRow)
{
    // Only cells the bus has met: a screen reader knows no other.
    for (int row = firstRow; row <= lastRow; ++row) {
        QAccessibleInterface* box = m_children.made(childIndex(row, CheckListTable::kBoxColumn));
        if (!box)
            continue;
        QAccessible::State changed;
        // Marks which state changed, not its new value: the flag is set for clearing a box too,
        // and the listener reads the value from the cell's state().
        changed.checked = true;
        QAccessibleStateChangeEvent event(box, changed);
        QAccessible::updateAccessibility(&event);
    }
}
