/*
 * Masks the typed text and handles the editing shortcuts in two steps: event() claims the key,
 * then keyPressEvent() carries it out.
 */
#include "foundation/controls/PasswordLineEdit.h"

#include "foundation/controls/EditingShortcuts.h"

#include <QKeyEvent>

PasswordLineEdit::PasswordLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
}

bool PasswordLineEdit::event(QEvent* event)
{
    // Accepting a ShortcutOverride makes Qt send the key here as an ordinary key press instead of
    // triggering a matching shortcut elsewhere.
    if (event->type() == QEvent::ShortcutOverride &&
        editingShortcutFor(static_cast<QKeyEvent*>(event)) != EditingShortcut::None) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void PasswordLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (performEditingShortcut(this, editingShortcutFor(event))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
