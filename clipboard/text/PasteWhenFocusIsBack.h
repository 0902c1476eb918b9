#pragma once

#include <functional>

class QObject;
class Workspace;

// Gives the focus back to the application that was in front before one of
// our windows, waits until it has it (the window manager moves the focus a
// moment later, and a paste key sent meanwhile would reach no application),
// then runs `paste`. After timeoutMs without the focus coming back it pastes
// anyway. Nothing runs once `context` is gone.
void pasteWhenFocusIsBack(Workspace& workspace, QObject* context, std::function<void()> paste,
                          int timeoutMs = 1000);
