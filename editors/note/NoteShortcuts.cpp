#include "editors/note/NoteShortcuts.h"

std::optional<EditorAction> noteShortcut(Qt::KeyboardModifiers modifiers, int key)
{
    if (!(modifiers & Qt::ControlModifier))
        return std::nullopt;
    switch (key) {
    case Qt::Key_X:
        return EditorAction::cut;
    case Qt::Key_C:
        return EditorAction::copy;
    case Qt::Key_V:
        return EditorAction::paste;
    case Qt::Key_A:
        return EditorAction::selectAll;
    case Qt::Key_Z:
        return (modifiers & Qt::ShiftModifier) ? EditorAction::redo : EditorAction::undo;
    default:
        return std::nullopt;
    }
}
