/*
 * Maps a pressed key and its modifiers to an editing action or a text style, or to nothing.
 * Neither lookup keeps state, and both compare the whole modifier set for equality once the keypad
 * flag is dropped, so a single extra modifier means no match.
 */
#include "clipmanager/editor/EditorShortcuts.h"

std::optional<EditorAction> editorShortcut(Qt::KeyboardModifiers modifiers, int key)
{
    // The keypad flag says where a key is, not what is held.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_X:
            return EditorAction::cut;
        case Qt::Key_C:
            return EditorAction::copy;
        case Qt::Key_V:
            return EditorAction::paste;
        case Qt::Key_Z:
            return EditorAction::undo;
        case Qt::Key_A:
            return EditorAction::selectAll;
        default:
            return std::nullopt;
        }
    }
    // Ctrl+Shift+X gets this far and fails on the key; plain Ctrl+Z has already returned from the
    // switch above.
    if (held == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_Z)
        return EditorAction::redo;
    return std::nullopt;
}

std::optional<TextStyle> formattingShortcut(Qt::KeyboardModifiers modifiers, int key)
{
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return std::nullopt;
    switch (key) {
    case Qt::Key_B:
        return TextStyle::bold;
    case Qt::Key_I:
        return TextStyle::italic;
    case Qt::Key_U:
        return TextStyle::underline;
    default:
        return std::nullopt;
    }
}
