#pragma once

#include <QTableView>

// A table whose first column holds a box in each row: a list of things to
// tick. The keyboard moves through it with the arrow keys and leaves it with
// Tab and Shift+Tab, as it leaves a list; Space ticks or clears the box of
// the current row, whichever of its cells is current. On the accessibility
// bus it is a table whose box cells are checkable (AccessibleCheckList).
class CheckListTable : public QTableView {
    Q_OBJECT
public:
    explicit CheckListTable(QWidget* parent = nullptr);

    // The column of the boxes.
    static constexpr int kBoxColumn = 0;

    // Ticks the box of the row when it is clear, clears it when it is
    // ticked; false when the row has no box the user may change.
    bool toggleRow(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
};
