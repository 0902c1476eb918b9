/*
 * Offers the rows a searchable list shows as accessible list items, turning between two
 * numberings: a child's place among the shown rows, and its row in the model. With model rows 0, 2
 * and 3 shown, place 1 stands for row 2. Lookups by place, by screen point and by keyboard focus
 * all end in rowItem(), which keeps the items in a cache keyed by persistent index, so an item
 * stays with its row when rows above it come or go.
 */
#include "foundation/accessibility/AccessibleShownRows.h"

#include "foundation/accessibility/AccessibleViewItem.h"
#include "foundation/controls/SearchableListView.h"

#include <QItemSelectionModel>

namespace {

// One shown row of the list.
class ShownRow : public AccessibleViewItem, public QAccessibleActionInterface {
public:
    ShownRow(SearchableListView* list, const QModelIndex& index) : AccessibleViewItem(list, index)
    {}

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        // An invalid item returns at once: its view may be gone, and the lines below call through
        // list().
        QAccessible::State state = itemState();
        if (state.invalid)
            return state;
        // itemState() tells only whether the row lies inside the viewport; a row taken out by the
        // search is marked here.
        if (list()->isRowHidden(index().row()))
            state.invisible = true;
        // The row has the keyboard while its list has it.
        state.focused = list()->hasFocus() && list()->currentIndex() == index();
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // Pressed, the row becomes the list's current and selected row, as a
    // click makes it.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override
    {
        // A screen reader may hold the item after its row or list is gone, so validity is tested
        // before list() is used.
        if (actionName != pressAction() || !isValid() || !list()->selectionModel())
            return;
        // One call moves the current row and replaces the selection, so the two can't part.
        list()->selectionModel()->setCurrentIndex(index(), QItemSelectionModel::ClearAndSelect);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The cast holds because the constructor takes nothing but a SearchableListView.
    SearchableListView* list() const { return static_cast<SearchableListView*>(view()); }
};

} // namespace

AccessibleShownRows::AccessibleShownRows(SearchableListView* list)
    : QAccessibleWidget(list, QAccessible::List)
{}

SearchableListView* AccessibleShownRows::list() const
{
    return static_cast<SearchableListView*>(widget());
}

QAccessibleInterface* AccessibleShownRows::rowItem(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    // The items of rows that are gone go with them.
    m_rows.forgetIf([](const QPersistentModelIndex& row) { return !row.isValid(); });
    // The maker captures `index` by reference, so it must run before this call returns and can't
    // be stored.
    return m_rows.child(QPersistentModelIndex(index),
                        [this, &index] { return new ShownRow(list(), index); });
}

int AccessibleShownRows::childCount() const
{
    return list()->shownRowCount();
}

QAccessibleInterface* AccessibleShownRows::child(int index) const
{
    // A negative row means that no shown row has this place.
    const int row = list()->shownRow(index);
    if (row < 0)
        return nullptr;
    const SearchableListView* view = list();
    // Built with the view's own column and root, so the item speaks for the cell the list
    // displays.
    return rowItem(view->model()->index(row, view->modelColumn(), view->rootIndex()));
}

int AccessibleShownRows::indexOfChild(const QAccessibleInterface* child) const
{
    // Another kind of interface, a dead row or a row of another list has no place here and gets
    // -1.
    const auto* item = dynamic_cast<const ShownRow*>(child);
    if (!item || !item->isValid() || item->parent() != this)
        return -1;
    return list()->placeOfRow(item->index().row());
}

QAccessibleInterface* AccessibleShownRows::childAt(int x, int y) const
{
    const SearchableListView* view = list();
    // The bus gives screen coordinates, while indexAt() wants those of the viewport.
    const QModelIndex index = view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() && !view->isRowHidden(index.row()) ? rowItem(index) : nullptr;
}

QAccessibleInterface* AccessibleShownRows::focusChild() const
{
    const QModelIndex current = list()->currentIndex();
    // A row can stay current while it is hidden; it is then not given as the focus.
    if (!current.isValid() || list()->isRowHidden(current.row()))
        return nullptr;
    return rowItem(current);
}
