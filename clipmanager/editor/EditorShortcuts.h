#pragma once

#include <Qt>

#include <optional>

// The editing shortcuts the clip text editor handles itself: Ctrl alone with
// X, C, V, Z or A, and Ctrl+Shift with Z. Any other key held with them (Alt,
// Super, a second Shift) leaves the key to the text view's own handling.
enum class EditorAction { cut, copy, paste, undo, selectAll, redo };

std::optional<EditorAction> editorShortcut(Qt::KeyboardModifiers modifiers, int key);
