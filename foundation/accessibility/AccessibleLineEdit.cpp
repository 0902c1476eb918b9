/*
 * Tells the accessibility bridge what a QLineEdit holds, and carries out its edits, caret moves
 * and selections on that field. No text, caret or selection is kept here: each answer is read from
 * the widget when it is asked for. Offsets count QString characters from 0, and the end of a range
 * is not part of it. showsText() decides whether the text may be read; the value, the ranges and
 * the lookups by boundary go by it. Those lookups pass through textAround() to the toolkit's
 * default search, which reads the text back through this class.
 */
#include "foundation/accessibility/AccessibleLineEdit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

AccessibleLineEdit::AccessibleLineEdit(QLineEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QLineEdit* AccessibleLineEdit::field() const
{
    // The constructor takes nothing but a QLineEdit, so the cast needs no check.
    return static_cast<QLineEdit*>(widget());
}

bool AccessibleLineEdit::showsText() const
{
    // Password, PasswordEchoOnEdit and NoEcho all count as hidden.
    return field()->echoMode() == QLineEdit::Normal;
}

void* AccessibleLineEdit::interface_cast(QAccessible::InterfaceType type)
{
    // Each base sits at its own address in the object, so the pointer must become that base before
    // it turns into void*; the caller casts it straight back to the same type.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleLineEdit::text(QAccessible::Text t) const
{
    QString told;
    // A password "abc" is told as "***"; with NoEcho nothing is filled in here.
    if (t == QAccessible::Value) {
        if (showsText())
            told = field()->text();
        else if (field()->echoMode() != QLineEdit::NoEcho)
            told = QString(field()->text().size(), QLatin1Char('*'));
    }
    if (told.isEmpty())
        told = QAccessibleWidget::text(t);
    // The placeholder serves only when the base class has no description to give.
    if (told.isEmpty() && t == QAccessible::Description)
        told = field()->placeholderText();
    return told;
}

void AccessibleLineEdit::setText(QAccessible::Text t, const QString& text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    // As typed, the text must be one the field's validator takes.
    QString wanted = text;
    // The validator may change the text it is given, and the changed text is what gets set.
    // Intermediate is refused too: 5 for a range of 10 to 99 leaves the field as it was.
    if (const QValidator* validator = field()->validator()) {
        int position = 0;
        if (validator->validate(wanted, position) != QValidator::Acceptable)
            return;
    }
    field()->setText(wanted);
}

QAccessible::State AccessibleLineEdit::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    if (field()->isReadOnly())
        state.readOnly = true;
    if (!showsText())
        state.passwordEdit = true;
    state.selectableText = true;
    return state;
}

void AccessibleLineEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // A line edit has one selection at most, so 0 is the only index that means anything.
    if (selectionIndex != 0)
        return;
    *startOffset = field()->selectionStart();
    *endOffset = *startOffset + int(field()->selectedText().size());
}

int AccessibleLineEdit::selectionCount() const
{
    return field()->hasSelectedText() ? 1 : 0;
}

void AccessibleLineEdit::addSelection(int startOffset, int endOffset)
{
    // With a single selection to hold, adding one replaces the one before.
    setSelection(0, startOffset, endOffset);
}

void AccessibleLineEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        field()->deselect();
}

void AccessibleLineEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The field wants a length, not an end: 2 to 5 is passed as start 2, length 3.
    if (selectionIndex == 0)
        field()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleLineEdit::cursorPosition() const
{
    return field()->cursorPosition();
}

void AccessibleLineEdit::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

QString AccessibleLineEdit::text(int startOffset, int endOffset) const
{
    // For "rocket", 1 to 4 gives "ock". Hidden text ends here, and characterRect() relies on that
    // too.
    if (startOffset > endOffset || !showsText())
        return QString();
    return field()->text().mid(startOffset, endOffset - startOffset);
}

QString AccessibleLineEdit::textAround(int offset, int* startOffset, int* endOffset,
                                       const std::function<QString(int at)>& read) const
{
    if (!showsText()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    // -2 stands for the caret.
    return read(offset == -2 ? cursorPosition() : offset);
}

QString AccessibleLineEdit::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const
{
    return textAround(offset, startOffset, endOffset, [&](int at) {
        // The class name is needed: a plain call would come back to this override and never end.
        return QAccessibleTextInterface::textBeforeOffset(at, boundaryType, startOffset, endOffset);
    });
}

QString AccessibleLineEdit::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const
{
    return textAround(offset, startOffset, endOffset, [&](int at) {
        return QAccessibleTextInterface::textAfterOffset(at, boundaryType, startOffset, endOffset);
    });
}

QString AccessibleLineEdit::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const
{
    return textAround(offset, startOffset, endOffset, [&](int at) {
        return QAccessibleTextInterface::textAtOffset(at, boundaryType, startOffset, endOffset);
    });
}

int AccessibleLineEdit::characterCount() const
{
    // The true length, also for hidden text; it matches the number of stars told as the value.
    return int(field()->text().size());
}

QRect AccessibleLineEdit::characterRect(int offset) const
{
    // Empty for hidden text and for an offset at or past the end, which then have no place.
    const QString character = text(offset, offset + 1);
    if (character.isEmpty())
        return QRect();
    const QLineEdit* edit = field();
    // The caret's place is known; a character's is that far from it as the
    // text between them is wide.
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics metrics(edit->font());
    const QString shown = edit->text();
    // Both widths are measured from the start of the text, so the shift is negative for a
    // character before the caret. With the caret at x 60 after 30 pixels of text, a character that
    // begins after 6 pixels lies at 60 + 6 - 30 = 36.
    const int x = caret.x() + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(edit->cursorPosition()));
    QRect place(x, caret.y(), metrics.horizontalAdvance(character), metrics.height());
    // The caret's rectangle is in the field's coordinates, the bus wants the screen's; only the
    // corner moves, the size stays.
    place.moveTopLeft(edit->mapToGlobal(place.topLeft()));
    return place;
}

int AccessibleLineEdit::offsetAtPoint(const QPoint& point) const
{
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

void AccessibleLineEdit::scrollToSubstring(int startIndex, int endIndex)
{
    // The field scrolls to show its caret: to the end first, then the start.
    field()->setCursorPosition(endIndex);
    // This call must be the last: it decides what stays in view, and the caret remains at
    // startIndex.
    field()->setCursorPosition(startIndex);
}

QString AccessibleLineEdit::attributes(int offset, int* startOffset, int* endOffset) const
{
    Q_UNUSED(offset);
    // One look for the whole text, and so one run.
    *startOffset = 0;
    *endOffset = characterCount();
    // No attributes, but the run still matters: "rocket" gives 0 to 6, which takes in the last
    // letter at 5.
    return QString();
}

void AccessibleLineEdit::deleteText(int startOffset, int endOffset)
{
    // Taking 1 to 4 out of "rocket" leaves "ret".
    field()->setText(field()->text().remove(startOffset, endOffset - startOffset));
}

void AccessibleLineEdit::insertText(int offset, const QString& text)
{
    field()->setText(field()->text().insert(offset, text));
}

void AccessibleLineEdit::replaceText(int startOffset, int endOffset, const QString& text)
{
    // Done in one step, so that listeners see one change and not a removal followed by an
    // insertion.
    field()->setText(field()->text().replace(startOffset, endOffset - startOffset, text));
}
