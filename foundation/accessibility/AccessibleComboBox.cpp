/*
 * Presents a non-editable combo box as read-only text holding its current item, with the pop-up's
 * list as its one child. Queries are answered live from the box, so the interface itself stores
 * nothing. Announcements come from a separate helper object, created with the first interface and
 * owned by the box, which listens to text changes and to the list's events. Work that depends on
 * the list opening, closing or taking focus is put off to the next turn of the event loop.
 */
#include "foundation/accessibility/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Tells the bus of a pop-up's changes: its new item as new text, and the
// highlighted item as the focus once its list has the keyboard. An item
// chosen in the open list is not told as text: the pop-up takes the focus
// back with it, and is read whole then.
class ComboBoxSpeaker : public QObject {
public:
    // A child of the box, so it dies with it and can hold a plain pointer. The starting text is
    // remembered so that the first change has something to be compared with.
    explicit ComboBoxSpeaker(QComboBox* box) : QObject(box), m_box(box), m_shown(box->currentText())
    {
        connect(box, &QComboBox::currentTextChanged, this, &ComboBoxSpeaker::currentChanged);
        box->view()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched == m_box->view()) {
            // Choosing an item hides the list and changes the text in the same turn of the event
            // loop. The flag covers that turn and the timer clears it afterwards.
            m_closing = true;
            QTimer::singleShot(0, this, [this] { m_closing = false; });
        }
        // A filter sees the event before the list does, so the announcement waits until the list
        // has handled its focus.
        if (event->type() == QEvent::FocusIn && watched == m_box->view())
            QTimer::singleShot(0, this, &ComboBoxSpeaker::highlightedItemFocused);
        // Events are only observed; they still reach the list.
        return QObject::eventFilter(watched, event);
    }

private:
    void currentChanged(const QString& text)
    {
        const QString old = m_shown;
        // Stored before the early return, so that changes passed over in silence still count as
        // the old text next time.
        m_shown = text;
        if (old == text || m_closing || !QAccessible::isActive())
            return;
        // Only the new text: its whole is selected, which is what makes a
        // screen reader speak it (a removal of the old would be read as
        // "selection deleted").
        QAccessibleTextInsertEvent changed(m_box, 0, text);
        QAccessible::updateAccessibility(&changed);
    }

    void highlightedItemFocused()
    {
        QAbstractItemView* list = m_box->view();
        // Asked again because the list may have closed or lost the focus since the timer was
        // started.
        if (!QAccessible::isActive() || !list->hasFocus())
            return;
        const QModelIndex current = list->currentIndex();
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(list);
        if (!current.isValid() || !shown)
            return;
        // The list's children are its rows, in order (one column).
        QAccessibleEvent focused(list, QAccessible::Focus);
        // The event is sent for the list but names a child by number, so row 3 is told as child 3.
        focused.setChild(current.row());
        QAccessible::updateAccessibility(&focused);
    }

    QComboBox* m_box;
    QString m_shown;
    bool m_closing = false;
};

} // namespace

AccessibleComboBox::AccessibleComboBox(QComboBox* box)
    : QAccessibleWidget(box, QAccessible::ComboBox)
{
    // An interface can be made more than once for the same box, and a second speaker would
    // announce every change twice. The helper class has no meta-object of its own, so it is found
    // by object name.
    if (!box->findChild<QObject*>(QStringLiteral("ComboBoxSpeaker"), Qt::FindDirectChildrenOnly))
        (new ComboBoxSpeaker(box))->setObjectName(QStringLiteral("ComboBoxSpeaker"));
}

QComboBox* AccessibleComboBox::box() const
{
    return static_cast<QComboBox*>(widget());
}

QString AccessibleComboBox::value() const
{
    return box()->currentText();
}

QString AccessibleComboBox::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name: {
        const QString own = widget()->accessibleName();
        // A name set on the widget wins; the current item is only the fallback.
        return own.isEmpty() ? value() : own;
    }
    case QAccessible::Value:
        return value();
    case QAccessible::Accelerator:
        return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State AccessibleComboBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    // The list's visibility is the only source for both flags, so exactly one of them is set.
    const bool open = box()->view()->isVisible();
    state.expanded = open;
    state.collapsed = !open;
    state.editable = false;
    return state;
}

int AccessibleComboBox::childCount() const
{
    return 1;
}

QAccessibleInterface* AccessibleComboBox::child(int index) const
{
    return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
}

int AccessibleComboBox::indexOfChild(const QAccessibleInterface* child) const
{
    // Compares the widget behind the interface, so any interface of the list is recognised as
    // child 0.
    return child && child->object() == box()->view() ? 0 : -1;
}

QAccessibleInterface* AccessibleComboBox::childAt(int, int) const
{
    return nullptr;
}

void* AccessibleComboBox::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QStringList AccessibleComboBox::actionNames() const
{
    // Both names lead to the same toggling in doAction(), followed by what the base class offers.
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void AccessibleComboBox::doAction(const QString& actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    QPointer<QComboBox> target(box());
    // Once the request is answered: the open list holds the event loop.
    QTimer::singleShot(0, target, [target] {
        if (!target)
            return;
        // Visibility is read when the timer fires, not when the request came in, so the action
        // reverses whatever the list is doing by then.
        if (target->view()->isVisible())
            target->hidePopup();
        else
            target->showPopup();
    });
}

QStringList AccessibleComboBox::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == showMenuAction())
        return {QKeySequence(Qt::ALT | Qt::Key_Down).toString()};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

// Only selection 0 exists and it covers the whole text: "Large" gives 0 to 5. Any other number
// gives an empty range at 0.
void AccessibleComboBox::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = selectionIndex == 0 ? characterCount() : 0;
}

int AccessibleComboBox::selectionCount() const
{
    // An empty text has nothing to select, so it reports no selection instead of an empty one.
    return characterCount() > 0 ? 1 : 0;
}

// The selection and the caret are derived from the current item, so requests to change them do
// nothing.
void AccessibleComboBox::addSelection(int, int) {}

void AccessibleComboBox::removeSelection(int) {}

void AccessibleComboBox::setSelection(int, int, int) {}

int AccessibleComboBox::cursorPosition() const
{
    return 0;
}

void AccessibleComboBox::setCursorPosition(int) {}

QString AccessibleComboBox::text(int startOffset, int endOffset) const
{
    const QString shown = value();
    // A start equal to the length is allowed and gives an empty string. An end past the text is
    // cut by mid(): for "Large", 3 to 9 gives "ge".
    if (startOffset < 0 || endOffset < startOffset || startOffset > shown.size())
        return QString();
    return shown.mid(startOffset, endOffset - startOffset);
}

int AccessibleComboBox::characterCount() const
{
    return int(value().size());
}

QRect AccessibleComboBox::characterRect(int) const
{
    return QRect();
}

// No character positions are offered, so a point matches no offset, just as characterRect() is
// empty.
int AccessibleComboBox::offsetAtPoint(const QPoint&) const
{
    return -1;
}

void AccessibleComboBox::scrollToSubstring(int, int) {}

// The whole text is a single run without attributes, whichever offset is asked for.
QString AccessibleComboBox::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
