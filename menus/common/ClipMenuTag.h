#pragma once

class QAction;

// The tag of a clip-menu item: negative for the fixed items at the top of a
// menu, the row's number from 0 for a clip row. An item without a tag reads
// as 0.
void setClipMenuTag(QAction* item, int tag);
int clipMenuTag(const QAction* item);
