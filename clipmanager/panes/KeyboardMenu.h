#pragma once

class QAbstractItemView;
class QMenu;
class QPoint;

// Shows the menu at `at` (on the screen) until it closes, as a menu opened
// from the keyboard shows: its first item highlighted, which a screen reader
// says after the menu's name.
void execFromKeyboard(QMenu& menu, const QPoint& at);
// The same under the view's current row (the Menu key on a list): at the
// view's top left corner when no row is current.
void execUnderCurrentRow(QMenu& menu, const QAbstractItemView& view);
