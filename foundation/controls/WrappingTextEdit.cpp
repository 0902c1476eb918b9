/*
 * Passes Return and the arrival of the focus on to the owning field and leaves other keys to the
 * base class. The view is stripped of frame, margins and scroll bars, so only its text shows.
 */
#include "foundation/controls/WrappingTextEdit.h"

#include "foundation/controls/WrappingTextField.h"

#include <QKeyEvent>

WrappingTextEdit::WrappingTextEdit(WrappingTextField* field) : QPlainTextEdit(field), m_field(field)
{
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    // Without margins the first character sits in the top left corner, where the field lays its
    // placeholder.
    document()->setDocumentMargin(0);
    setViewportMargins(0, 0, 0, 0);
}

void WrappingTextEdit::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && !(event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        m_field->commit();
        return;
    }
    // The base class would insert a Unicode line separator here; "\n" starts a new text block
    // instead.
    if (isReturn) {
        // Shift+Return: a plain line break.
        insertPlainText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void WrappingTextEdit::focusInEvent(QFocusEvent* event)
{
    m_field->textViewFocused();
    selectAll();
    QPlainTextEdit::focusInEvent(event);
}
