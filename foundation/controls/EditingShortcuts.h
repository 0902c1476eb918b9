#pragma once

class QKeyEvent;
class QLineEdit;

// The standard editing shortcuts of a text field, handled by the field itself
// so that they work without menu items that carry them: Ctrl+X, Ctrl+C,
// Ctrl+V, Ctrl+Z, Ctrl+A and Ctrl+Shift+Z. The modifiers must match exactly:
// with Alt, Super or a keypad key added the event is not taken.
enum class EditingShortcut { None, Cut, Copy, Paste, Undo, SelectAll, Redo };

EditingShortcut editingShortcutFor(const QKeyEvent* event);

// Performs the shortcut on the field; false for None.
bool performEditingShortcut(QLineEdit* field, EditingShortcut shortcut);
