#pragma once

#include "clipmanager/editor/EditorShortcuts.h"

#include <Qt>

#include <optional>

// The editing keys of the note window: Ctrl among the modifiers (others may
// be held too) with X, C, V, A or Z; with Shift also held, Z redoes.
std::optional<EditorAction> noteShortcut(Qt::KeyboardModifiers modifiers, int key);
