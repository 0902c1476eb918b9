#pragma once

#include <Qt>

#include <optional>

// The editing shortcuts the clip text editor handles itself: Ctrl alone with
// X, C, V, Z or A, and Ctrl+Shift with Z. Any other key held with them (Alt,
// Super, a second Shift) leaves the key to the text view's own handling.
enum class EditorAction { cut, copy, paste, undo, selectAll, redo };

std::optional<EditorAction> editorShortcut(Qt::KeyboardModifiers modifiers, int key);

// The formatting keys of the clip text editor, Ctrl alone with B, I or U:
// each turns its style on or off for the selection (the caret's typing
// without one), as the formatting bar's buttons do.
enum class TextStyle { bold, italic, underline };

std::optional<TextStyle> formattingShortcut(Qt::KeyboardModifiers modifiers, int key);
