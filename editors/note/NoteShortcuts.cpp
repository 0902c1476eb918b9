#include "editors/note/NoteShortcuts.h"

std::optional<EditorAction> noteShortcut(Qt::KeyboardModifiers modifiers, int key)
{
    // Ctrl among the modifiers is enough here; the keys are the editor's.
    if (!(modifiers & Qt::ControlModifier))
        return std::nullopt;
    if (key == Qt::Key_Z && (modifiers & Qt::ShiftModifier))
        return EditorAction::redo;
    return editorShortcut(Qt::ControlModifier, key);
}
