#pragma once

// Return (and Enter) press the button that has the keyboard, in every window
// of the program, as Space does: push buttons, tool buttons and the buttons
// that draw themselves. The toolkit lets Return press only a dialog's
// default button, so a screen reader user on any other button pressed
// Return and nothing happened (in a dialog, Return on a tool button pressed
// the default button instead). Check boxes and radio buttons keep Return for
// their dialog's default button; Return with a modifier held, a key held
// down and a disabled button are left alone.
//
// Installed once on the application, after it is made; installing it again
// changes nothing.
void pressButtonsOnReturn();
