#pragma once

#include "foundation/controls/KeyboardItemView.h"

#include <QListView>

// A list whose rows a search hides, as a screen reader should hear it. On the
// accessibility bus it holds the rows it shows, no others
// (AccessibleShownRows). Its current row is told as a KeyboardItemView tells
// it; a list without a shown current row makes its first shown row current
// as it takes the keyboard from the keyboard.
class SearchableListView : public KeyboardItemView<QListView> {
    Q_OBJECT
public:
    explicit SearchableListView(QWidget* parent = nullptr);

    // The rows shown: the model's rows under the list's root, without the
    // hidden ones, in order.
    int shownRowCount() const;
    // The model row shown at that place; -1 outside.
    int shownRow(int place) const;
    // The place of the model row among the shown rows; -1 when it is hidden
    // or no row.
    int placeOfRow(int row) const;

protected:
    void keyboardTaken(QFocusEvent* event) override;
};
