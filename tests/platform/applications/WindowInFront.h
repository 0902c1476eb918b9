#pragma once

#include <QProcess>

#include <functional>
#include <memory>

class DesktopApplications;
struct RunningApplication;

// A program a test started; it is ended when the test lets it go.
struct ProgramEnder {
    void operator()(QProcess* process) const;
};
using Program = std::unique_ptr<QProcess, ProgramEnder>;

// Waits until a window of a running application that `matches` shows, then
// until it is in front. The window manager doesn't always give a new window
// the focus (focus-stealing prevention, or a busy machine), so it is asked
// again now and then. False when the window never came to the front.
bool bringToFront(DesktopApplications& desktopApps,
                  const std::function<bool(const RunningApplication&)>& matches);
