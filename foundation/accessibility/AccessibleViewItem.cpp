/*
 * Holds what the items of any item view have in common, read live through a guarded view pointer
 * and a persistent index. The index follows its row as the model changes and turns invalid when
 * the row is removed, which isValid() reports. Derived items take itemState() as a base and add
 * what their kind of view knows.
 */
#include "foundation/accessibility/AccessibleViewItem.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QWindow>

AccessibleViewItem::AccessibleViewItem(QAbstractItemView* view, const QModelIndex& index)
    : m_view(view), m_index(index)
{}

bool AccessibleViewItem::isValid() const
{
    return m_view && m_view->model() && m_index.isValid();
}

QWindow* AccessibleViewItem::window() const
{
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleViewItem::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
}

QString AccessibleViewItem::text(QAccessible::Text t) const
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

QRect AccessibleViewItem::rect() const
{
    if (!isValid())
        return QRect();
    const QRect place = m_view->visualRect(m_index);
    // An item the view gives no place has a null rectangle, returned as it is rather than moved to
    // a screen position.
    if (place.isNull())
        return QRect();
    // visualRect() counts from the viewport, not the view, whose frame or headers may shift it.
    return place.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::State AccessibleViewItem::itemState() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const QModelIndex index(m_index);
    // A row partly in sight counts as visible: in a viewport 200 high, a row from 190 to 210 does,
    // one starting at 200 doesn't.
    if (!m_view->viewport()->rect().intersects(m_view->visualRect(index)))
        state.invisible = true;
    const Qt::ItemFlags flags = index.flags();
    if (flags & Qt::ItemIsSelectable) {
        state.selectable = true;
        state.focusable = true;
    }
    if (!(flags & Qt::ItemIsEnabled))
        state.disabled = true;
    const QItemSelectionModel* selection = m_view->selectionModel();
    // A view without a selection model has nothing selected.
    state.selected = selection && selection->isSelected(index);
    return state;
}
