#pragma once

// Puts the program's menus on the accessibility bus as menus a screen
// reader can walk and work: the open menus as children of the application,
// each item named by the text it shows, with its state and its default
// action (AccessibleApplication, AccessibleMenu, AccessibleMenuItem); and
// while a menu holds the keyboard, no window behind it says it is active
// (MenuHoldsKeyboard).
//
// Called once, after the QApplication is made (its own widget interfaces
// must come first, so that these are asked before them). Nothing is made or
// done until the accessibility bridge is active (a screen reader, or
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON) and asks.
void installAccessibleMenus();
