/*
 * Asks an X server, through xcb, about the window manager, the tray host and the windows of a
 * given process. Each query opens its own Connection, checks it with ok() before sending requests,
 * and lets the destructor close it on every return path. The window queries walk the tree from the
 * root with collect, which matches windows by their _NET_WM_PID property, and then filter that
 * list by map state, size and tray membership. Replies are snapshots: a window may vanish between
 * two requests, so the helpers turn a null reply into an empty or false result.
 */
#include "X11Probe.h"

#include <xcb/xcb.h>

#include <memory>
#include <unistd.h>

namespace {

struct Connection {
    Connection() : c(xcb_connect(nullptr, &screenNumber)) {}
    // Closing belongs to this object, so helpers take a Connection by reference; a copy would
    // disconnect the same connection twice.
    ~Connection() { xcb_disconnect(c); }
    bool ok() const { return c && !xcb_connection_has_error(c); }
    xcb_screen_t* screen() const
    {
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&it);
        return it.data;
    }
    xcb_atom_t atom(const char* name) const
    {
        // The 0 is only_if_exists: an unknown name is created, so XCB_ATOM_NONE comes back just
        // for a failed request.
        auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
        free(reply);
        return atom;
    }
    xcb_connection_t* c;
    int screenNumber = 0;
};

// Returns the raw bytes, empty alike for a missing property, one of another type and a failed
// request. The length 4096 counts 32-bit units, so at most 16384 bytes are read.
QByteArray property(const Connection& x, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    auto* reply =
        xcb_get_property_reply(x.c, xcb_get_property(x.c, 0, window, name, type, 0, 4096), nullptr);
    QByteArray value;
    if (reply && reply->type != XCB_ATOM_NONE)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    free(reply);
    return value;
}

// The windows of the process below `window`, each the outermost of its
// own: the native child windows of a window (Qt gives its widgets their own
// when one of them hosts another program's window) are part of it, not
// windows of their own.
void collect(const Connection& x, xcb_window_t window, xcb_atom_t pidAtom, qint64 pid,
             QVector<X11Probe::Window>& found)
{
    // A window destroyed since its parent was listed gives no tree and is skipped.
    auto* tree = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, window), nullptr);
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    for (int i = 0; i < count; ++i) {
        const QByteArray pidValue = property(x, children[i], pidAtom, XCB_ATOM_CARDINAL);
        // The size check comes first, so an empty value is not read as a number.
        if (pidValue.size() == 4 && *reinterpret_cast<const uint32_t*>(pidValue.data()) == pid) {
            auto* geometry =
                xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, children[i]), nullptr);
            // The geometry reply is relative to the parent, which may be a window manager's frame;
            // translating the window's own 0,0 gives root coordinates.
            auto* translated = xcb_translate_coordinates_reply(
                x.c, xcb_translate_coordinates(x.c, children[i], x.screen()->root, 0, 0), nullptr);
            X11Probe::Window entry;
            entry.id = children[i];
            // If either reply failed, the rectangle stays null, and both callers drop the window
            // for its size.
            if (geometry && translated)
                entry.geometry =
                    QRect(translated->dst_x, translated->dst_y, geometry->width, geometry->height);
            // WM_CLASS holds two strings, each ended by a zero byte: "xterm\0XTerm\0" becomes
            // "xterm XTerm ", with a trailing space.
            entry.wmClass = QString::fromLatin1(
                property(x, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).replace('\0', ' '));
            free(geometry);
            free(translated);
            found.push_back(entry);
            continue;
        }
        // Windows that don't match are searched too, since a frame or tray panel of another
        // process may hold the one wanted.
        collect(x, children[i], pidAtom, pid, found);
    }
    free(tree);
}

// Whether a tray host holds this screen's system-tray selection.
bool trayOwned(const Connection& x)
{
    // For screen number 0 the selection is named _NET_SYSTEM_TRAY_S0.
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(x.screenNumber);
    auto* reply = xcb_get_selection_owner_reply(
        x.c, xcb_get_selection_owner(x.c, x.atom(name.constData())), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    free(reply);
    return owned;
}

// Viewable means that the window and all its ancestors are mapped; a mapped window inside an
// unmapped parent gives false.
bool isViewable(const Connection& x, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    return viewable;
}

} // namespace

namespace X11Probe {

bool windowManagerRunning()
{
    Connection x;
    if (!x.ok())
        return false;
    const QByteArray check =
        property(x, x.screen()->root, x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    // Four bytes are exactly one window id.
    return check.size() == 4;
}

bool windowManagerManagesNewWindows(int timeoutMs)
{
    Connection x;
    if (!x.ok())
        return false;
    const xcb_window_t window = xcb_generate_id(x.c);
    // The value mask 0 leaves override-redirect off, so mapping the window is a request the window
    // manager can take up.
    xcb_create_window(x.c, XCB_COPY_FROM_PARENT, window, x.screen()->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(x.c, window);
    xcb_flush(x.c);
    const xcb_atom_t clientList = x.atom("_NET_CLIENT_LIST");
    bool managed = false;
    // With a timeout of 100 the list is read up to six times, at 0, 20, 40, 60, 80 and 100 ms of
    // sleep; with 0 it is read once. Time spent on the requests isn't counted.
    for (int waited = 0; !managed && waited <= timeoutMs; waited += 20) {
        const QByteArray clients = property(x, x.screen()->root, clientList, XCB_ATOM_WINDOW);
        const auto* ids = reinterpret_cast<const uint32_t*>(clients.constData());
        // Each id takes four bytes, so a 12-byte value holds three windows.
        for (int i = 0; i < clients.size() / 4; ++i)
            managed = managed || ids[i] == window;
        if (!managed)
            usleep(20000);
    }
    xcb_destroy_window(x.c, window);
    xcb_flush(x.c);
    return managed;
}

bool trayHostRunning()
{
    Connection x;
    return x.ok() && trayOwned(x);
}

QVector<Window> trayIconsOf(qint64 pid)
{
    QVector<Window> found;
    Connection x;
    if (!x.ok() || !trayOwned(x))
        return found;
    QVector<Window> all;
    collect(x, x.screen()->root, x.atom("_NET_WM_PID"), pid, all);
    for (const Window& window : all) {
        // An embedded icon has the tray host's panel among its ancestors.
        bool embedded = false;
        xcb_window_t current = window.id;
        // The first step already moves to the parent, so the icon's own class isn't tested. The
        // climb ends at a match, at the root or at a failed reply.
        while (current != XCB_WINDOW_NONE && current != x.screen()->root && !embedded) {
            auto* tree = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, current), nullptr);
            current = tree ? tree->parent : XCB_WINDOW_NONE;
            free(tree);
            if (current != XCB_WINDOW_NONE)
                embedded =
                    property(x, current, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).contains("trayer");
        }
        const bool viewable = isViewable(x, window.id);
        if (embedded && viewable && !window.geometry.isEmpty())
            found.push_back(window);
    }
    return found;
}

QVector<Window> visibleWindowsOf(qint64 pid)
{
    QVector<Window> found;
    Connection x;
    if (!x.ok())
        return found;
    QVector<Window> all;
    collect(x, x.screen()->root, x.atom("_NET_WM_PID"), pid, all);
    for (const Window& window : all) {
        const bool viewable = isViewable(x, window.id);
        // The size test drops windows one pixel wide or high. The tray lookup, which uses a second
        // connection, comes last and so runs just for windows that passed the rest; ids are
        // server-wide, so they compare across connections.
        if (viewable && window.geometry.width() > 1 && window.geometry.height() > 1 &&
            !trayIconsOf(pid).contains(window))
            found.push_back(window);
    }
    return found;
}

} // namespace X11Probe
