#pragma once

#include <QTreeView>

// A tree as a screen reader should hear it: its current row is told as the
// focus while the tree has the keyboard, never while it is moved for the
// window (the toolkit told it either way, and the screen reader said the
// tree had the keyboard while the keys went elsewhere), and again as the
// tree takes the keyboard from the keyboard.
class KeyboardTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit KeyboardTreeView(QWidget* parent = nullptr);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool m_takingFocus = false;
};
