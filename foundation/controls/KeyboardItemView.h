#pragma once

#include "foundation/accessibility/FocusedRow.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QScopedValueRollback>
#include <QTimer>

// An item view (QListView, QTreeView) as a screen reader should hear it: its
// current row is told as the focus while the view has the keyboard, never
// while it is moved for the window, and again as the view takes the
// keyboard from the keyboard, after the view itself.
template <class View> class KeyboardItemView : public View {
public:
    using View::View;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        // The toolkit tells the bus that the new row has the focus whether
        // or not the view has it: a row the window moves to (the first clip
        // of the set just chosen) was read out as if the user had gone
        // there, while the keys went elsewhere. A row made current as the
        // view takes the keyboard (the toolkit makes one in a view without
        // one) is told after the view.
        if (this->hasFocus() && !m_takingFocus)
            View::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        {
            const QScopedValueRollback<bool> taking(m_takingFocus, true);
            View::focusInEvent(event);
            keyboardTaken(event);
        }
        // A click says the row it reaches. The toolkit tells the bus that the
        // view has the focus once the view has taken it: the row is told
        // after that, and a screen reader says the view, then the row.
        if (event->reason() != Qt::MouseFocusReason)
            QTimer::singleShot(0, this, [this] { tellFocusedRow(this); });
    }

    // As the view takes the keyboard, before its current row is told: the
    // row may still be moved then.
    virtual void keyboardTaken(QFocusEvent*) {}

private:
    bool m_takingFocus = false;
};
