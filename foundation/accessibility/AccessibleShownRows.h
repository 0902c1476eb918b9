#pragma once

#include "foundation/accessibility/AccessibleChildCache.h"

#include <QAccessibleWidget>
#include <QPersistentModelIndex>

class SearchableListView;

// A SearchableListView on the accessibility bus: a list of the rows it shows
// (list items named by the row's accessible text, else its text), in order;
// the rows a search hides are not there, so that a screen reader counts and
// reads what shows. A row's place is the one the toolkit's list tells the
// bus as it moves its current and selected rows. The items are made when a
// screen reader asks for them and let go with their rows.
class AccessibleShownRows : public QAccessibleWidget {
public:
    explicit AccessibleShownRows(SearchableListView* list);

    SearchableListView* list() const;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    // The current row, while it shows.
    QAccessibleInterface* focusChild() const override;

private:
    QAccessibleInterface* rowItem(const QModelIndex& index) const;

    mutable AccessibleChildCache<QPersistentModelIndex> m_rows;
};
