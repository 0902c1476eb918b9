#pragma once

#include "foundation/accessibility/AccessibleChildCache.h"

#include <QAccessibleWidget>

class CheckListTable;

// A CheckListTable on the accessibility bus: a table of cells under a row of
// column headers, as the toolkit lays a table out (the same children at the
// same places, so that what the view tells of its current and selected
// cells reaches them), whose box cells are checkable. A box cell is checked
// while its box is ticked, has the action "toggle" (the name a screen reader
// reads a cell's box by) and tells the bus when its box is ticked or
// cleared, by the keyboard, the pointer or the action (boxesChanged()).
class AccessibleCheckList : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit AccessibleCheckList(CheckListTable* table);

    CheckListTable* table() const;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // Tells the bus that the boxes of these rows were ticked or cleared
    // (the table calls it for every change of its boxes).
    static void boxesChanged(CheckListTable* table, int firstRow, int lastRow);

    // The place of a cell among the children: row -1 is the column headers,
    // column -1 the row headers (the toolkit's layout).
    int childIndex(int row, int column) const;

private:
    void tellBoxesChanged(int firstRow, int lastRow);

    mutable AccessibleChildCache<int> m_children;
};
