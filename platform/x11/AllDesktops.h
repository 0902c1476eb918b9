#pragma once

class QWindow;

// Asks the window manager to show a top-level window on every desktop
// (EWMH: _NET_WM_DESKTOP "all" and the sticky state). Call it after the
// window is shown; it does nothing off X11 or before the window exists.
void showOnAllDesktops(QWindow* window);
