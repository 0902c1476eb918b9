#pragma once

#include "foundation/accessibility/AccessibleLeaf.h"

#include <QPersistentModelIndex>
#include <QPointer>

class QAbstractItemView;

// One item of an item view (a row of a list, a cell of a table) on the
// accessibility bus, made by the view's own interface as its child: named
// by the item's accessible text, else its text, described by its accessible
// description, placed where the view shows it, without children. What kind
// of item it is, and what it tells of its state beside itemState(), is the
// view's to say.
class AccessibleViewItem : public AccessibleLeaf {
public:
    AccessibleViewItem(QAbstractItemView* view, const QModelIndex& index);

    // While the view and the item's row live.
    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;

    QModelIndex index() const { return m_index; }

protected:
    QAbstractItemView* view() const { return m_view; }
    // What every item tells of itself: invalid once gone; invisible outside
    // the view's viewport; selectable and focusable, or disabled, as its
    // flags say; selected as the view's selection has it.
    QAccessible::State itemState() const;

private:
    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_index;
};
