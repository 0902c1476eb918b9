#include "foundation/accessibility/AccessibleShownRows.h"

#include "foundation/controls/SearchableListView.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QWindow>

namespace {

// One shown row of the list.
class ShownRow : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ShownRow(SearchableListView* list, const QModelIndex& index) : m_list(list), m_index(index) {}

    bool isValid() const override { return m_list && m_index.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_list ? QAccessible::queryAccessibleInterface(m_list) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        const QModelIndex index(m_index);
        switch (t) {
        case QAccessible::Name: {
            const QString own = index.data(Qt::AccessibleTextRole).toString();
            return own.isEmpty() ? index.data(Qt::DisplayRole).toString() : own;
        }
        case QAccessible::Description:
            return index.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect place = m_list->visualRect(m_index);
        if (place.isNull())
            return QRect();
        return place.translated(m_list->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const QModelIndex index(m_index);
        if (m_list->isRowHidden(index.row()) ||
            !m_list->viewport()->rect().intersects(m_list->visualRect(index)))
            state.invisible = true;
        const Qt::ItemFlags flags = index.flags();
        if (flags & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
        }
        if (!(flags & Qt::ItemIsEnabled))
            state.disabled = true;
        const QItemSelectionModel* selection = m_list->selectionModel();
        state.selected = selection && selection->isSelected(index);
        // The row has the keyboard while its list has it.
        state.focused = m_list->hasFocus() && m_list->currentIndex() == index;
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
        if (actionName != pressAction() || !isValid() || !m_list->selectionModel())
            return;
        m_list->selectionModel()->setCurrentIndex(m_index, QItemSelectionModel::ClearAndSelect);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QModelIndex index() const { return m_index; }

private:
    QPointer<SearchableListView> m_list;
    QPersistentModelIndex m_index;
};

} // namespace

AccessibleShownRows::AccessibleShownRows(SearchableListView* list)
    : QAccessibleWidget(list, QAccessible::List)
{}

AccessibleShownRows::~AccessibleShownRows()
{
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

SearchableListView* AccessibleShownRows::list() const
{
    return static_cast<SearchableListView*>(widget());
}

void AccessibleShownRows::forgetGoneRows() const
{
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (it.key().isValid()) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(it.value());
        it = m_rows.erase(it);
    }
}

QAccessibleInterface* AccessibleShownRows::rowItem(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    forgetGoneRows();
    const QPersistentModelIndex key(index);
    if (const auto known = m_rows.constFind(key); known != m_rows.constEnd())
        return QAccessible::accessibleInterface(*known);
    auto* item = new ShownRow(list(), index);
    m_rows.insert(key, QAccessible::registerAccessibleInterface(item));
    return item;
}

int AccessibleShownRows::childCount() const
{
    return list()->shownRowCount();
}

QAccessibleInterface* AccessibleShownRows::child(int index) const
{
    const int row = list()->shownRow(index);
    if (row < 0)
        return nullptr;
    const SearchableListView* view = list();
    return rowItem(view->model()->index(row, view->modelColumn(), view->rootIndex()));
}

int AccessibleShownRows::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* item = dynamic_cast<const ShownRow*>(child);
    if (!item || !item->isValid() || item->parent() != this)
        return -1;
    return list()->placeOfRow(item->index().row());
}

QAccessibleInterface* AccessibleShownRows::childAt(int x, int y) const
{
    const SearchableListView* view = list();
    const QModelIndex index = view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() && !view->isRowHidden(index.row()) ? rowItem(index) : nullptr;
}

QAccessibleInterface* AccessibleShownRows::focusChild() const
{
    const QModelIndex current = list()->currentIndex();
    if (!current.isValid() || list()->isRowHidden(current.row()))
        return nullptr;
    return rowItem(current);
}
