/*
 * Keeps the skip-taskbar and skip-pager states of the program's windows in line with one choice.
 * An application-wide event filter catches windows as they are shown, while a change of the choice
 * goes through the windows that already exist. Both paths end in apply(), which sends the window
 * manager a message for a mapped window and edits the property directly for an unmapped one. The
 * choice is the only state kept here; the window states live on the X server.
 */
#include "platform/x11/TaskbarVisibility.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr quint32 kNetWmStateRemove = 0;
constexpr quint32 kNetWmStateAdd = 1;
constexpr quint32 kSourceApplication = 1;

xcb_connection_t* x11Connection()
{
    if (!qGuiApp)
        return nullptr;
    // Null on a platform other than X11, which turns the callers into no-ops.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Reads the atoms in the window's state property; empty when the property is absent or the request
// fails.
std::vector<xcb_atom_t> stateOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state)
{
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 1024),
        nullptr);
    if (reply && reply->format == 32) {
        const auto* begin = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The reply's length is in bytes, four to an atom.
        atoms.assign(begin, begin + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return atoms;
}

bool isMapped(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    // A mapped window below an unmapped ancestor counts as mapped too. Without a reply the window
    // counts as unmapped.
    const bool mapped = reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(reply);
    return mapped;
}

} // namespace

// Installed on the application, the filter sees the events of all widgets, so no window has to
// register. Qt drops the filter when this object is destroyed.
TaskbarVisibility::TaskbarVisibility(bool shown, QObject* parent) : QObject(parent), m_shown(shown)
{
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
}

TaskbarVisibility::~TaskbarVisibility() = default;

void TaskbarVisibility::setShownInTaskbar(bool shown)
{
    // Stored before the loop, so that windows shown from now on follow the new choice.
    m_shown = shown;
    // A window without a platform window has no X window to change yet; if it belongs to a widget,
    // the event filter deals with it when it is shown.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->handle())
            apply(window, shown);
}

bool TaskbarVisibility::eventFilter(QObject* watched, QEvent* event)
{
    // A widget's show event comes once its native window exists and before
    // it is mapped: the window manager reads the state when it maps it.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Menus, tooltips and the like never show in a taskbar; the utility
        // windows (the clip browser, notes, pinned clips) follow the choice.
        const Qt::WindowType type = widget->windowType();
        // The type is compared as a whole, so popups, tooltips and splash screens don't match.
        if ((type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) &&
            widget->windowHandle())
            apply(widget->windowHandle(), m_shown);
    }
    // The show event goes on to its widget; nothing is swallowed here.
    return QObject::eventFilter(watched, event);
}

// Under EWMH the window manager looks after the state of a mapped window and expects requests for
// changes, whereas before mapping the program writes the property itself. So the route depends on
// whether the window is mapped at this moment.
void TaskbarVisibility::apply(QWindow* window, bool shown)
{
    xcb_connection_t* connection = x11Connection();
    if (!window || !connection || !window->handle())
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = internAtom(connection, "_NET_WM_STATE_SKIP_PAGER");
    // Without all three atoms, neither the message nor the property could be put together.
    if (!state || !skipTaskbar || !skipPager)
        return;
    if (isMapped(connection, id)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        if (!screen)
            return;
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        // The states say "skip", so the sense is reversed: showing the window removes them and
        // hiding it adds them. One message carries both states, so hiding sends add, skip taskbar,
        // skip pager, source, 0.
        const quint32 data[5] = {shown ? kNetWmStateRemove : kNetWmStateAdd, skipTaskbar, skipPager,
                                 kSourceApplication, 0};
        std::memcpy(message.data.data32, data, sizeof data);
        xcb_send_event(connection, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    } else {
        // Unmapped: the property itself, keeping the other states.
        std::vector<xcb_atom_t> atoms = stateOf(connection, id, state);
        // Both atoms are taken out first, so applying the same choice twice leaves no duplicates.
        // If the list held "above" and "skip taskbar", hiding ends with "above", "skip taskbar"
        // and "skip pager", and showing ends with "above" alone.
        std::erase_if(atoms,
                      [&](xcb_atom_t atom) { return atom == skipTaskbar || atom == skipPager; });
        if (!shown) {
            atoms.push_back(skipTaskbar);
            atoms.push_back(skipPager);
        }
        // Replaces the whole property, which is why the other states had to be read first.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            quint32(atoms.size()), atoms.data());
    }
    // Requests wait in xcb's buffer until flushed.
    xcb_flush(connection);
}

// Reads the state from the server, not the stored choice. Just after apply() on a mapped window
// the answer may still be the old one, until the window manager has acted on the message.
bool TaskbarVisibility::skipsTaskbar(QWindow* window)
{
    xcb_connection_t* connection = x11Connection();
    if (!window || !connection || !window->handle())
        return false;
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const std::vector<xcb_atom_t> atoms =
        stateOf(connection, xcb_window_t(window->winId()), internAtom(connection, "_NET_WM_STATE"));
    return std::find(atoms.begin(), atoms.end(), skipTaskbar) != atoms.end();
}
