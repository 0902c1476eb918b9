#pragma once

class ClipManagerState;
class ClipReader;
class ClipWriter;

// Writes the text being edited back into the clip it was loaded from, found
// by its stored id (never by a place in the list): its plain text and, when
// it has one, its RTF are replaced. Only a changed text is written; the flag
// is lowered first. The store's write reloads every window (re-entering the
// content's handler before it returns), so nothing of the view model is held
// across it. A clip that is gone, or a text that is only the start of the
// clip's (EditedText::part), leaves one console line. True when written.
bool saveClipText(ClipManagerState& state, ClipReader& clips, ClipWriter& store);
