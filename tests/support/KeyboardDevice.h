#pragma once

// Presses or releases a key on the X server's own keyboard device, as the
// user's hand would (xdotool presses through XTEST, a device of its own,
// which the server treats apart from the user's keyboard). False when the
// server has no such device or refused the event.
bool pressOnKeyboardDevice(unsigned keycode, bool press);
