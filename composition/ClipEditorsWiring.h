#pragma once

class Appearance;
class ClipWriter;
struct ClipEditorHooks;

// Plugs the editors' clip view and clip editor window into the clip
// manager's hooks. The editor windows write into `store`; `appearance` (may
// be null: the palette decides) tells the clip view when to draw for a dark
// interface. Both must outlive the hooks.
void wireClipEditors(ClipEditorHooks& hooks, ClipWriter& store, const Appearance* appearance);
