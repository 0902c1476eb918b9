#include "foundation/controls/KeyboardTreeView.h"

#include "foundation/accessibility/FocusedRow.h"

#include <QFocusEvent>
#include <QScopedValueRollback>
#include <QTimer>

KeyboardTreeView::KeyboardTreeView(QWidget* parent) : QTreeView(parent) {}

void KeyboardTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (hasFocus() && !m_takingFocus)
        QTreeView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

void KeyboardTreeView::focusInEvent(QFocusEvent* event)
{
    {
        // The toolkit makes the first row current in a tree without one.
        const QScopedValueRollback<bool> taking(m_takingFocus, true);
        QTreeView::focusInEvent(event);
    }
    // A click says the row it reaches. The toolkit tells the bus that the
    // tree has the focus once the tree has taken it: the row is told after
    // that, and a screen reader says the tree, then the row.
    if (event->reason() != Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] { tellFocusedRow(this); });
}
