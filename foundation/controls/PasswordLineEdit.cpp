#include "foundation/controls/PasswordLineEdit.h"

#include "foundation/controls/EditingShortcuts.h"

#include <QKeyEvent>

SecureCustomTextField::SecureCustomTextField(QWidget* parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
}

bool SecureCustomTextField::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride &&
        editingShortcutFor(static_cast<QKeyEvent*>(event)) != EditingShortcut::None) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void SecureCustomTextField::keyPressEvent(QKeyEvent* event)
{
    if (performEditingShortcut(this, editingShortcutFor(event))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
