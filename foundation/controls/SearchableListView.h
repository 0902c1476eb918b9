#pragma once

#include <QListView>

// A list whose rows a search hides, as a screen reader should hear it. On the
// accessibility bus it holds the rows it shows, no others
// (AccessibleShownRows). Its current row is told as the focus while the list
// has the keyboard, never while it is moved for the window (the toolkit told
// it either way), and again as the list takes the keyboard from the
// keyboard; a list without a shown current row then makes its first shown
// row current.
class SearchableListView : public QListView {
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
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_takingFocus = false;
};
