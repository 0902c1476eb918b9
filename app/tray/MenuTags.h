#pragma once

class QAction;

// The tag of a status-menu item: negative for the fixed items (-1 the
// application item, -2 its separator, ...), the row's number from 0 for a
// clip row. Items without a tag read as 0.
void setMenuTag(QAction* item, int tag);
int menuTag(const QAction* item);
bool hasMenuTag(const QAction* item);
