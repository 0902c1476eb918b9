/*
 * Splits shortcut handling in two: editingShortcutFor() maps a key event to a shortcut without
 * touching any field, and performEditingShortcut() carries one out. A caller can thus ask whether
 * a key is a shortcut before acting on it, and can pass None straight on, which does nothing and
 * returns false.
 */
#include "foundation/controls/EditingShortcuts.h"

#include <QKeyEvent>
#include <QLineEdit>

EditingShortcut editingShortcutFor(const QKeyEvent* event)
{
    if (!event)
        return EditingShortcut::None;
    const Qt::KeyboardModifiers relevant = Qt::ShiftModifier | Qt::ControlModifier |
                                           Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier |
                                           Qt::GroupSwitchModifier;
    // All six modifiers stay in the comparison, so Ctrl+Alt+C leaves Control and Alt, equals
    // neither accepted combination and gives None.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & relevant;
    if (modifiers == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_X:
            return EditingShortcut::Cut;
        case Qt::Key_C:
            return EditingShortcut::Copy;
        case Qt::Key_V:
            return EditingShortcut::Paste;
        case Qt::Key_Z:
            return EditingShortcut::Undo;
        case Qt::Key_A:
            return EditingShortcut::SelectAll;
        default:
            return EditingShortcut::None;
        }
    }
    // Ctrl+Shift+Z skips the switch above, because its modifiers are not Control alone.
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_Z)
        return EditingShortcut::Redo;
    return EditingShortcut::None;
}

// True means that the shortcut was handed to the field, not that its text changed: Undo with
// nothing to undo still returns true. A null field gives false.
bool performEditingShortcut(QLineEdit* field, EditingShortcut shortcut)
{
    if (!field)
        return false;
    switch (shortcut) {
    case EditingShortcut::Cut:
        field->cut();
        return true;
    case EditingShortcut::Copy:
        field->copy();
        return true;
    case EditingShortcut::Paste:
        field->paste();
        return true;
    case EditingShortcut::Undo:
        field->undo();
        return true;
    case EditingShortcut::SelectAll:
        field->selectAll();
        return true;
    case EditingShortcut::Redo:
        field->redo();
        return true;
    case EditingShortcut::None:
        break;
    }
    return false;
}
