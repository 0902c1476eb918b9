#pragma once

#include <QString>

// Why the program can't run on this session's display, or an empty string
// when an X11 display is reachable. Called before any window system is up.
QString x11DisplayProblem();
