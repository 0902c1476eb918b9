#pragma once

// Internal to the platform layer: a connection to the X server of our own,
// with the small property and atom helpers the X11 backends share. Code above
// platform/ never includes this header.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <optional>

class XcbConnection {
public:
    // Opens its own connection to $DISPLAY (or the given display).
    explicit XcbConnection(const char* displayName = nullptr);
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;
    ~XcbConnection();

    bool isValid() const;
    xcb_connection_t* get() const { return m_connection; }
    int fileDescriptor() const;
    xcb_screen_t* screen() const { return m_screen; }
    // The number of the display's default screen.
    int screenNumber() const { return m_screenNumber; }
    xcb_window_t root() const;

    // Interned once and cached; safe from any thread.
    xcb_atom_t atom(const QByteArray& name) const;
    // Several at once, in one round trip for those not cached yet.
    QList<xcb_atom_t> atoms(const QList<QByteArray>& names) const;
    QByteArray atomName(xcb_atom_t atom) const;
    bool hasExtension(const char* name) const;

    // The whole value of a window property (empty when absent).
    QByteArray property(xcb_window_t window, xcb_atom_t property,
                        xcb_atom_t type = XCB_ATOM_ANY) const;
    std::optional<uint32_t> cardinalProperty(xcb_window_t window, xcb_atom_t property) const;
    std::optional<xcb_window_t> windowProperty(xcb_window_t window, xcb_atom_t property) const;

    void flush() const;
    // Sends what was asked and returns once the server has handled all of
    // it (a round trip).
    void sync() const;

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    int m_screenNumber = 0;
    mutable QMutex m_atomLock;
    mutable QHash<QByteArray, xcb_atom_t> m_atoms;
};

// Facts about top-level windows that several services read.
namespace X11Windows {

// The window manager's active window (_NET_ACTIVE_WINDOW), if any.
std::optional<xcb_window_t> activeWindow(const XcbConnection& x);
// _NET_WM_PID of the window, if it sets one.
std::optional<uint32_t> processId(const XcbConnection& x, xcb_window_t window);
// WM_CLASS: instance and class names (either may be empty).
struct ClassHint {
    QString instance;
    QString className;
};
ClassHint classHint(const XcbConnection& x, xcb_window_t window);

// The windows of this process's GUI connection: the windows of one X client
// share the high bits of their ids.
struct OwnWindows {
    uint32_t base = 0;
    uint32_t mask = 0;
    bool owns(xcb_window_t window) const
    {
        return mask && window != XCB_WINDOW_NONE && (window & ~mask) == base;
    }
};
// None without a GUI connection.
OwnWindows ownWindows();
// Gives the keyboard to a viewable window of the GUI connection now, as a
// click into it asks: a window manager that offered it the keyboard on the
// click and was refused (i3, to a window that took no keyboard then) offers
// it no more.
void focusOwnWindow(xcb_window_t window);
// Where the window's own area is, in pixels of `root`, as the server has it
// now; none for a window it doesn't know.
std::optional<QRect> rootGeometry(xcb_connection_t* connection, xcb_window_t root,
                                  xcb_window_t window);
// Whether the window with the input focus, asked on `x`, is one of them.
bool focusIsOwn(const XcbConnection& x, const OwnWindows& own);

// The window with the keyboard focus when a program's window has it: none
// when no window, the root window or the window manager's has it.
std::optional<xcb_window_t> focusedProgramWindow(const XcbConnection& x);

// The program that made the window: the connection it made it through (the
// high bits its windows' ids share; 0 for none, or for the server's own) and
// its process, where the server tells it (local clients; 0 when it doesn't,
// or when the window is gone).
struct WindowMaker {
    uint32_t connection = 0;
    uint32_t process = 0;
};
WindowMaker makerOf(const XcbConnection& x, xcb_window_t window);

// The top-level window (the window manager's frame, where it puts one) of
// the window with the keyboard focus when a program's window has it (see
// focusedProgramWindow()); none otherwise. Keys typed now go into it; it
// stays the same while a program moves the focus inside one of its windows.
std::optional<xcb_window_t> focusedTopLevel(const XcbConnection& x);

// Whether the program with the keyboard focus made the window: through the
// same X connection, or through another connection of the same process (a
// program may read the clipboard through a connection of its own). True
// when that can't be told: no window or the window manager has the focus,
// or the server does not say which process a connection is.
bool madeByFocusedProgram(const XcbConnection& x, xcb_window_t window);
// Whether one program made both windows, told as above (true when that
// can't be told).
bool madeBySameProgram(const XcbConnection& x, xcb_window_t a, xcb_window_t b);

} // namespace X11Windows
