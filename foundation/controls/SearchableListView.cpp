#include "foundation/controls/SearchableListView.h"

#include "foundation/accessibility/FocusedRow.h"

#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTimer>

SearchableListView::SearchableListView(QWidget* parent) : QListView(parent) {}

int SearchableListView::shownRowCount() const
{
    if (!model())
        return 0;
    const int rows = model()->rowCount(rootIndex());
    int shown = 0;
    for (int row = 0; row < rows; ++row) {
        if (!isRowHidden(row))
            ++shown;
    }
    return shown;
}

int SearchableListView::shownRow(int place) const
{
    if (!model() || place < 0)
        return -1;
    const int rows = model()->rowCount(rootIndex());
    for (int row = 0; row < rows; ++row) {
        if (!isRowHidden(row) && place-- == 0)
            return row;
    }
    return -1;
}

int SearchableListView::placeOfRow(int row) const
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()) || isRowHidden(row))
        return -1;
    int place = 0;
    for (int before = 0; before < row; ++before) {
        if (!isRowHidden(before))
            ++place;
    }
    return place;
}

void SearchableListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The toolkit tells the bus that the new row has the focus whether or
    // not the list has it: a row the window moves to (the first clip of the
    // set just chosen) was read out as if the user had gone there. A row
    // made current as the list takes the keyboard is told after the list.
    if (hasFocus() && !m_takingFocus)
        QListView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

void SearchableListView::focusInEvent(QFocusEvent* event)
{
    {
        const QScopedValueRollback<bool> taking(m_takingFocus, true);
        QListView::focusInEvent(event);
        // The row the keyboard stands on is one the user can see (the
        // toolkit makes one current only in a list that never had one, and
        // not for a click, which chooses its own).
        const QModelIndex current = currentIndex();
        const int first = shownRow(0);
        if (event->reason() != Qt::MouseFocusReason && selectionModel() && first >= 0 &&
            (!current.isValid() || isRowHidden(current.row())))
            selectionModel()->setCurrentIndex(model()->index(first, modelColumn(), rootIndex()),
                                              QItemSelectionModel::ClearAndSelect);
    }
    if (event->reason() == Qt::MouseFocusReason)
        return;
    // The toolkit tells the bus that the list has the focus once the list
    // has taken it: the row is told after that, and a screen reader says
    // the list, then the row.
    QTimer::singleShot(0, this, [this] { tellFocusedRow(this); });
}
