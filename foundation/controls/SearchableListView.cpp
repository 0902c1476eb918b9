#include "foundation/controls/SearchableListView.h"

#include <QFocusEvent>
#include <QItemSelectionModel>

SearchableListView::SearchableListView(QWidget* parent) : KeyboardItemView<QListView>(parent) {}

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

void SearchableListView::keyboardTaken(QFocusEvent* event)
{
    // The row the keyboard stands on is one the user can see (the toolkit
    // makes one current only in a list that never had one, and not for a
    // click, which chooses its own).
    const QModelIndex current = currentIndex();
    const int first = shownRow(0);
    if (event->reason() != Qt::MouseFocusReason && selectionModel() && first >= 0 &&
        (!current.isValid() || isRowHidden(current.row())))
        selectionModel()->setCurrentIndex(model()->index(first, modelColumn(), rootIndex()),
                                          QItemSelectionModel::ClearAndSelect);
}
