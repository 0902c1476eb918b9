#pragma once

class QAbstractButton;

// Return (and Enter) press the button while it has the keyboard, as Space
// does: the toolkit lets Return press only a dialog's default button, so a
// screen reader user on a window's button pressed Return and nothing
// happened. Return with a modifier held is left to the window.
void pressOnReturn(QAbstractButton* button);
