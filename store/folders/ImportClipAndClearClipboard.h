#pragma once

#include <QVariantMap>

class ClipImporter;
class SystemClipboard;

// Stores one converted clip of the previous generation in the clip set
// chosen for the import (GUI thread), then empties the scratch pasteboard
// the conversion used, if any. Only a private pasteboard of this process is
// ever emptied: the user's clipboard is never cleared. True when the store
// took the clip.
bool importClipAndClearClipboard(ClipImporter& store, const QVariantMap& clip,
                                 SystemClipboard* scratch = nullptr);
