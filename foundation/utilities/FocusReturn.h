#pragma once

#include <functional>

class QObject;
class DesktopApplications;

// How long a paste waits at most for the focus to come back, in ms.
inline constexpr int kFocusReturnTimeoutMs = 1000;

// Gives the keyboard focus back to the application that was in front before
// one of our windows took it, and runs the paste once an application other
// than this one is in front again, or after timeoutMs at most (the window
// manager may refuse). A paste key sent while the window manager is still
// moving the focus would reach no application. Nothing runs when the context
// object is gone by then.
void pasteWhenFocusIsBack(DesktopApplications& desktopApps, QObject* context,
                          std::function<void()> paste, int timeoutMs = kFocusReturnTimeoutMs);
