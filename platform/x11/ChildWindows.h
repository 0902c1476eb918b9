#pragma once

#include <QWindow>

// Unmaps every window inside `parent` and moves it to the root window, so
// that destroying `parent` leaves them to the program they belong to (the
// page another process drew inside one of our windows). Sent on the
// toolkit's own connection, so it reaches the server before the toolkit
// destroys `parent`. Does nothing off X11.
void releaseChildWindows(WId parent);
