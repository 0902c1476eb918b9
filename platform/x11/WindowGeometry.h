#pragma once

#include <QRect>
#include <QWindow>

#include <optional>

// Where the window's own area (without the window manager's frame) is on the
// screen now, as the display server has it, in the coordinates of
// QWidget::geometry(). A move by the window manager reaches the toolkit as
// an event on its own time: until that event is read, geometry() still says
// where the window was. Asked on the toolkit's own connection; none off X11
// or for a window the server doesn't know.
std::optional<QRect> windowGeometryOnScreen(WId window);
