/*
 * Describes one position of the emoji grid to assistive technology and carries out its actions. An
 * item stores only the grid, a position and the content generation it was made for, and looks up
 * the title or emoji afresh for each query. Queries that read the grid's content check isValid()
 * first, because the position means nothing after the content is replaced. Actions are handed to
 * the grid through the event loop.
 */
#include "emoji/window/AccessibleEmojiItem.h"

#include "emoji/window/EmojiGridModel.h"
#include "emoji/window/EmojiGridView.h"

#include <QTimer>
#include <QWindow>

AccessibleEmojiItem::AccessibleEmojiItem(EmojiGridView* grid, int position)
    : m_grid(grid), m_position(position), m_generation(grid->contentGeneration())
{}

bool AccessibleEmojiItem::isValid() const
{
    // The order matters: m_grid becomes null when the view is destroyed, so it is tested before
    // anything is called on it.
    return m_grid && m_grid->model() && m_generation == m_grid->contentGeneration() &&
           m_position < m_grid->listLength();
}

bool AccessibleEmojiItem::isHeading() const
{
    // A negative item number marks a section title. There is no check here, so callers must have
    // tested isValid().
    return m_grid->listEntry(m_position).item < 0;
}

QWindow* AccessibleEmojiItem::window() const
{
    return m_grid ? m_grid->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleEmojiItem::parent() const
{
    return QAccessible::queryAccessibleInterface(m_grid.data());
}

QString AccessibleEmojiItem::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    const EmojiGridView::ListEntry entry = m_grid->listEntry(m_position);
    const EmojiGridModel::Section& section = m_grid->model()->sections().at(entry.section);
    if (entry.item < 0)
        return t == QAccessible::Name ? section.title : QString();
    const Emoji& emoji = section.emoji.at(entry.item);
    switch (t) {
    case QAccessible::Name:
        // An emoji without a name is announced by its own characters, so that it isn't left
        // nameless.
        return emoji.metadata.isEmpty() ? emoji.string : emoji.metadata;
    case QAccessible::Description:
        return emoji.skinToneVariants.isEmpty()
                   ? emoji.string
                   : QStringLiteral("%1, with skin tones").arg(emoji.string);
    default:
        return QString();
    }
}

QRect AccessibleEmojiItem::rect() const
{
    if (!isValid())
        return QRect();
    const EmojiGridView::ListEntry entry = m_grid->listEntry(m_position);
    // Titles have no item index of their own to measure, so the view supplies their rectangle.
    // Emoji are children of their section's row: section 2, item 5 is row 5 under top-level row 2.
    const QRect inViewport = entry.item < 0
                                 ? m_grid->headerRect(entry.section)
                                 : m_grid->visualRect(m_grid->model()->index(
                                       entry.item, 0, m_grid->model()->index(entry.section, 0)));
    return inViewport.translated(m_grid->viewport()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role AccessibleEmojiItem::role() const
{
    // A stale item answers ListItem, as its entry can no longer be looked up.
    return isValid() && isHeading() ? QAccessible::Heading : QAccessible::ListItem;
}

QAccessible::State AccessibleEmojiItem::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    // Only what the grid shows now is on screen.
    const QRect shown = m_grid->viewport()->rect();
    // rect() is in screen coordinates; this takes it back to the viewport's. An entry that is only
    // partly visible still counts as on screen.
    const QRect place = rect().translated(-m_grid->viewport()->mapToGlobal(QPoint(0, 0)));
    if (!m_grid->isVisible() || !shown.intersects(place))
        state.offscreen = true;
    if (isHeading())
        return state;
    state.selectable = true;
    state.focusable = true;
    const int selected = m_grid->listPosition(m_grid->selectedIndex());
    state.selected = selected == m_position;
    state.focused = state.selected && m_grid->hasFocus();
    return state;
}

void* AccessibleEmojiItem::interface_cast(QAccessible::InterfaceType type)
{
    // The cast is needed because the class has two bases: the caller gets a void pointer and reads
    // it as the action interface, which need not start at the same address as this.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList AccessibleEmojiItem::actionNames() const
{
    if (!isValid() || isHeading())
        return {};
    return {pressAction(), showMenuAction()};
}

void AccessibleEmojiItem::doAction(const QString& actionName)
{
    if (!isValid() || isHeading())
        return;
    // Press maps to 2 clicks and ShowMenu to 1; 0 marks an unknown action, which is ignored.
    const int clicks = actionName == pressAction() ? 2 : actionName == showMenuAction() ? 1 : 0;
    if (clicks == 0)
        return;
    const EmojiGridView::ListEntry entry = m_grid->listEntry(m_position);
    // A persistent index follows its row through model changes until the timer fires, and turns
    // invalid if the row is removed or the model is reset.
    const QPersistentModelIndex index(
        m_grid->model()->index(entry.item, 0, m_grid->model()->index(entry.section, 0)));
    // The callback captures the grid and not this item, which may be deleted when the grid's
    // content changes. As the timer's context, the grid also cancels the call if it is destroyed
    // first.
    QPointer<EmojiGridView> grid(m_grid);
    // After the screen reader's request is answered: picking gives the focus
    // away and may show a notice.
    QTimer::singleShot(0, grid, [grid, index, clicks] {
        if (grid && index.isValid())
            grid->pressEmoji(index, clicks);
    });
}

QStringList AccessibleEmojiItem::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction())
        return {QStringLiteral("Return")};
    if (actionName == showMenuAction())
        return {QStringLiteral("Space")};
    return {};
}
