#pragma once

#include <QList>

class QAction;
class QMenu;

// The items a menu can highlight, in menu order: not separators, enabled,
// visible, and with a tag of 0 or more.
QList<QAction*> highlightableItems(const QMenu* menu);
