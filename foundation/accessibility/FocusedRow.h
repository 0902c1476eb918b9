#pragma once

class QAbstractItemView;

// Tells the accessibility bus that the view's current row has the focus, as
// the view itself does when the row moves: a screen reader then says the
// row, not only the list. Nothing while the view hasn't the keyboard or has
// no current row.
void tellFocusedRow(QAbstractItemView* view);
