#pragma once

#include <QRect>
#include <QString>
#include <QVector>

#include <cstdint>

// Looks at the test X server from the outside, on a connection of its own.
namespace X11Probe {

bool windowManagerRunning();
// Maps a window of its own and sees whether the window manager takes it on
// (at start-up a window manager may miss windows mapped too early).
bool windowManagerManagesNewWindows(int timeoutMs);
bool trayHostRunning();

struct Window {
    uint32_t id = 0;
    QRect geometry; // in root coordinates
    QString wmClass;
    bool operator==(const Window& other) const { return id == other.id; }
};

// Windows embedded in the tray host whose client has the given process id.
QVector<Window> trayIconsOf(qint64 pid);

// Mapped top-level windows (menus, dialogs, windows) of that process, outside
// the tray host.
QVector<Window> visibleWindowsOf(qint64 pid);

} // namespace X11Probe
