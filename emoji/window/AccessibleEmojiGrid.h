#pragma once

#include "foundation/accessibility/AccessibleChildCache.h"

#include <QAccessibleWidget>

class EmojiGridView;

// The emoji grid on the accessibility bus: a list named "Emoji" of its
// sections' titles (headings) and emoji (list items named by the emoji's
// Unicode name), in the order the grid shows them (AccessibleEmojiItem).
// The items are made when a screen reader asks for them, and let go when the
// grid's content is replaced (a search).
class AccessibleEmojiGrid : public QAccessibleWidget {
public:
    explicit AccessibleEmojiGrid(EmojiGridView* grid);

    EmojiGridView* grid() const;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    void forgetItemsOfOtherContent() const;

    mutable AccessibleChildCache<int> m_items;
    mutable quint64 m_generation = 0;
};

// Gives the emoji grid its accessible interface; called once, after the
// QApplication is made.
void installAccessibleEmojiGrid();
