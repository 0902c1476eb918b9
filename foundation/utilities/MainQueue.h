#pragma once

#include <functional>

class QScreen;

// Runs work once on the GUI thread after a delay in seconds (truncated to whole
// milliseconds). Callable from any thread; nothing cancels it. A delay that is
// negative or not finite runs at the next turn of the event loop.
void runOnMainAfter(double seconds, std::function<void()> work);

// The first screen, in the system's order, whose area contains the mouse
// pointer; none when no screen does.
QScreen* screenWithMouse();
