#pragma once

class QMenu;
class QPoint;

// Shows the menu at `at` (on the screen) until it closes, as a menu opened
// from the keyboard shows: its first item highlighted, which a screen reader
// says after the menu's name.
void execFromKeyboard(QMenu& menu, const QPoint& at);
