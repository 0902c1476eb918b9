/*
 * Presents the emoji grid to assistive technology as a flat list in which section titles and emoji
 * share one run of positions. The view translates between those positions and its model indexes,
 * and child items are created on demand and cached. The cache belongs to one content generation of
 * the grid, and the factory at the end connects the interface to the widget.
 */
#include "emoji/window/AccessibleEmojiGrid.h"

#include "emoji/window/AccessibleEmojiItem.h"
#include "emoji/window/EmojiGridView.h"

AccessibleEmojiGrid::AccessibleEmojiGrid(EmojiGridView* grid)
    : QAccessibleWidget(grid, QAccessible::List), m_generation(grid->contentGeneration())
{}

EmojiGridView* AccessibleEmojiGrid::grid() const
{
    return static_cast<EmojiGridView*>(widget());
}

// The members are mutable because this runs from const queries. It compares generations on demand,
// so the grid need not notify this object of new content.
void AccessibleEmojiGrid::forgetItemsOfOtherContent() const
{
    if (m_generation == grid()->contentGeneration())
        return;
    m_generation = grid()->contentGeneration();
    m_items.clear();
}

QString AccessibleEmojiGrid::text(QAccessible::Text t) const
{
    const QString own = QAccessibleWidget::text(t);
    if (own.isEmpty() && t == QAccessible::Name)
        return QStringLiteral("Emoji");
    return own;
}

int AccessibleEmojiGrid::childCount() const
{
    return grid()->listLength();
}

QAccessibleInterface* AccessibleEmojiGrid::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Must come before the lookup, or an index could return an item made for earlier content.
    forgetItemsOfOtherContent();
    return m_items.child(index, [this, index] { return new AccessibleEmojiItem(grid(), index); });
}

int AccessibleEmojiGrid::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* item = dynamic_cast<const AccessibleEmojiItem*>(child);
    // A stale item has no index, even if its old position still exists in the new content.
    if (!item || !item->isValid())
        return -1;
    return item->parent() == this ? item->position() : -1;
}

QAccessibleInterface* AccessibleEmojiGrid::childAt(int x, int y) const
{
    // The query comes in screen coordinates, while indexAt() expects viewport coordinates.
    const QPoint inViewport = grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const int position = grid()->listPosition(grid()->indexAt(inViewport));
    return position >= 0 ? child(position) : nullptr;
}

QAccessibleInterface* AccessibleEmojiGrid::focusChild() const
{
    if (!grid()->hasFocus())
        return nullptr;
    // The highlighted emoji stands for the focus, since the keyboard focus itself belongs to the
    // grid widget.
    const int position = grid()->listPosition(grid()->selectedIndex());
    return position >= 0 ? child(position) : nullptr;
}

namespace {

QAccessibleInterface* emojiGridInterface(const QString&, QObject* object)
{
    if (auto* grid = qobject_cast<EmojiGridView*>(object))
        return new AccessibleEmojiGrid(grid);
    // Null tells Qt that this factory doesn't handle the object, so it can try others.
    return nullptr;
}

} // namespace

void installAccessibleEmojiGrid()
{
    QAccessible::installFactory(emojiGridInterface);
}
