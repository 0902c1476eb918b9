/*
 * Claims editing keys in two steps: event() accepts the ShortcutOverride, and keyPressEvent() then
 * performs the edit.
 */
#include "foundation/controls/ShortcutLineEdit.h"

#include "foundation/controls/EditingShortcuts.h"

#include <QKeyEvent>

ShortcutLineEdit::ShortcutLineEdit(QWidget* parent) : QLineEdit(parent) {}

bool ShortcutLineEdit::event(QEvent* event)
{
    // Claim the shortcut keys before menus and actions see them.
    if (event->type() == QEvent::ShortcutOverride &&
        editingShortcutFor(static_cast<QKeyEvent*>(event)) != EditingShortcut::None) {
        // Acceptance makes Qt send the key here as an ordinary key press instead of triggering a
        // matching shortcut.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void ShortcutLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (performEditingShortcut(this, editingShortcutFor(event))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
