/*
 * Holds a separate connection to the X server and answers questions over it: atoms by name, whole
 * window properties, and which window and which program have the keyboard focus. A request returns
 * a cookie and its reply is waited for later, so several requests can share one round trip when
 * they are sent before the first wait. Replies are held in XcbReply, which frees them, and a
 * failed request shows up as a null reply. After construction the atom cache is the only state
 * that changes, and it has its own lock. The X11Windows functions build on the property and atom
 * helpers, while ownWindows() and focusOwnWindow() use Qt's GUI connection instead.
 */
#include "platform/x11/XcbConnection.h"

#include "platform/x11/XcbReply.h"

#include <QGuiApplication>
#include <QMutexLocker>

#include <xcb/res.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// xcb_connect() returns an object even when it fails, so after an early return m_connection is set
// and m_screen is still null. isValid() is false then, and the destructor still has to release the
// connection.
XcbConnection::XcbConnection(const char* displayName)
{
    m_connection = xcb_connect(displayName, &m_screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    // The setup lists the screens one after another and can't be indexed, so the iterator is
    // stepped to the wanted one. For display ":0.1" m_screenNumber is 1, which takes one step from
    // the first screen.
    auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < m_screenNumber && it.rem > 0; ++i)
        xcb_screen_next(&it);
    m_screen = it.data;
}

XcbConnection::~XcbConnection()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool XcbConnection::isValid() const
{
    // The error state is asked again at each call, so a connection that breaks later becomes
    // invalid even though m_screen stays set.
    return m_connection && !xcb_connection_has_error(m_connection) && m_screen;
}

int XcbConnection::fileDescriptor() const
{
    return xcb_get_file_descriptor(m_connection);
}

xcb_window_t XcbConnection::root() const
{
    return m_screen ? m_screen->root : XCB_WINDOW_NONE;
}

xcb_atom_t XcbConnection::atom(const QByteArray& name) const
{
    {
        // The lock covers the lookup but not the round trip below, so a slow server doesn't hold
        // up other threads' cached lookups. Two threads may both miss the same name and both ask;
        // the server gives them the same atom, so the second insert changes nothing.
        QMutexLocker lock(&m_atomLock);
        const auto found = m_atoms.constFind(name);
        if (found != m_atoms.constEnd())
            return *found;
    }
    if (!isValid())
        return XCB_ATOM_NONE;
    // The 0 (only_if_exists off) makes the server create an atom that doesn't exist yet, so
    // XCB_ATOM_NONE here means that the request failed.
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, name.size(), name.constData()), nullptr));
    const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
    // A failure is not cached, so the next call for the name asks again.
    if (value != XCB_ATOM_NONE) {
        QMutexLocker lock(&m_atomLock);
        m_atoms.insert(name, value);
    }
    return value;
}

QList<xcb_atom_t> XcbConnection::atoms(const QList<QByteArray>& names) const
{
    // result[i] belongs to names[i] throughout; a name that gets no answer keeps XCB_ATOM_NONE in
    // its place.
    QList<xcb_atom_t> result(names.size(), XCB_ATOM_NONE);
    QList<std::pair<qsizetype, xcb_intern_atom_cookie_t>> pending;
    {
        QMutexLocker lock(&m_atomLock);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const auto found = m_atoms.constFind(names.at(i));
            if (found != m_atoms.constEnd())
                result[i] = *found;
        }
    }
    // On a broken connection the atoms already cached are still handed out.
    if (!isValid())
        return result;
    // All requests go out before the first reply is waited for; waiting inside this loop would
    // cost a round trip per name. A name listed twice is asked for twice and gets the same atom.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (result.at(i) == XCB_ATOM_NONE)
            pending.append(
                {i, xcb_intern_atom(m_connection, 0, names.at(i).size(), names.at(i).constData())});
    }
    for (const auto& [index, cookie] : pending) {
        XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(m_connection, cookie, nullptr));
        if (!reply || reply->atom == XCB_ATOM_NONE)
            continue;
        result[index] = reply->atom;
        // Locked per insert, so the lock is not held while the next reply is waited for.
        QMutexLocker lock(&m_atomLock);
        m_atoms.insert(names.at(index), reply->atom);
    }
    return result;
}

QByteArray XcbConnection::atomName(xcb_atom_t atom) const
{
    if (!isValid() || atom == XCB_ATOM_NONE)
        return {};
    XcbReply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
    if (!reply)
        return {};
    // The name in the reply has no terminating zero, so its length must be passed along.
    return QByteArray(xcb_get_atom_name_name(reply.get()),
                      xcb_get_atom_name_name_length(reply.get()));
}

bool XcbConnection::hasExtension(const char* name) const
{
    if (!isValid())
        return false;
    XcbReply<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(
        m_connection, xcb_query_extension(m_connection, std::strlen(name), name), nullptr));
    // The server replies for unknown extensions too; the present field tells them apart.
    return reply && reply->present;
}

// Reads the value in pieces of up to 65536 units of 4 bytes, which is 262144 bytes. A value of
// 300000 bytes takes two rounds: the first leaves bytes_after at 37856 and moves offset to 65536,
// the second fetches the rest. If a later round fails, the bytes gathered so far are returned.
QByteArray XcbConnection::property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
{
    QByteArray value;
    if (!isValid() || window == XCB_WINDOW_NONE)
        return value;
    uint32_t offset = 0; // in 32-bit units
    for (;;) {
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, property, type, offset, 1 << 16), nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE)
            return value;
        const int length = xcb_get_property_value_length(reply.get());
        value.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        // When the property has another type than the one asked for, the server sends no data but
        // a bytes_after above zero. Without the length test the loop would then ask for the same
        // offset forever.
        if (reply->bytes_after == 0 || length == 0)
            return value;
        // A piece that leaves bytes behind is a full one, so its length divides by 4 without a
        // remainder.
        offset += static_cast<uint32_t>(length) / 4;
    }
}

std::optional<uint32_t> XcbConnection::cardinalProperty(xcb_window_t window,
                                                        xcb_atom_t property) const
{
    const QByteArray value = this->property(window, property, XCB_ATOM_CARDINAL);
    if (value.size() < 4)
        return std::nullopt;
    // Copied byte by byte because the array's data need not be aligned for a uint32_t. Further
    // items of a longer list are ignored.
    uint32_t result = 0;
    std::memcpy(&result, value.constData(), 4);
    return result;
}

std::optional<xcb_window_t> XcbConnection::windowProperty(xcb_window_t window,
                                                          xcb_atom_t property) const
{
    const QByteArray value = this->property(window, property, XCB_ATOM_WINDOW);
    if (value.size() < 4)
        return std::nullopt;
    xcb_window_t result = XCB_WINDOW_NONE;
    std::memcpy(&result, value.constData(), 4);
    // An id of 0 is how a property says "no window", so callers get the same answer as for a
    // missing property.
    if (result == XCB_WINDOW_NONE)
        return std::nullopt;
    return result;
}

// Requests without a reply can wait in xcb's buffer until it is flushed or some reply is waited
// for.
void XcbConnection::flush() const
{
    if (m_connection)
        xcb_flush(m_connection);
}

void XcbConnection::sync() const
{
    // The server handles one connection's requests in order, so a reply to this small request
    // means that the earlier ones are done. The answer itself is thrown away.
    if (m_connection)
        XcbReply<xcb_get_input_focus_reply_t> answer(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

namespace X11Windows {

std::optional<xcb_window_t> activeWindow(const XcbConnection& x)
{
    return x.windowProperty(x.root(), x.atom("_NET_ACTIVE_WINDOW"));
}

std::optional<uint32_t> processId(const XcbConnection& x, xcb_window_t window)
{
    return x.cardinalProperty(window, x.atom("_NET_WM_PID"));
}

ClassHint classHint(const XcbConnection& x, xcb_window_t window)
{
    // The value is two strings, each ended by a zero byte: "xterm\0XTerm\0" splits into "xterm",
    // "XTerm" and an empty rest, giving instance "xterm" and class "XTerm".
    const QByteArray value = x.property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    const QList<QByteArray> parts = value.split('\0');
    ClassHint hint;
    if (!parts.isEmpty())
        hint.instance = QString::fromLocal8Bit(parts.at(0));
    if (parts.size() > 1)
        hint.className = QString::fromLocal8Bit(parts.at(1));
    return hint;
}

// Reads the id range of Qt's connection, since an XcbConnection has a range of its own that holds
// none of the GUI's windows. With base 0x3a00000 and mask 0x1fffff, window 0x3a00007 is one of
// ours. Without an X11 GUI the mask stays 0 and owns() answers false.
OwnWindows ownWindows()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* gui = x11 ? x11->connection() : nullptr;
    if (!gui)
        return {};
    const xcb_setup_t* setup = xcb_get_setup(gui);
    return {setup->resource_id_base, setup->resource_id_mask};
}

void focusOwnWindow(xcb_window_t window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* gui = x11 ? x11->connection() : nullptr;
    if (!gui || window == XCB_WINDOW_NONE)
        return;
    xcb_set_input_focus(gui, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    // The focus request has no reply to wait for, so without the flush it could stay in the
    // buffer.
    xcb_flush(gui);
}

namespace {

// The process that made the window, as the server knows it (local clients).
std::optional<uint32_t> processOf(xcb_connection_t* c, xcb_res_query_client_ids_cookie_t cookie)
{
    XcbReply<xcb_res_query_client_ids_reply_t> reply(
        xcb_res_query_client_ids_reply(c, cookie, nullptr));
    if (!reply)
        return std::nullopt;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        // Takes the first entry that carries a process id as a single 32-bit value; other kinds of
        // id in the reply are passed over.
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(it.data) == 1)
            return *xcb_res_client_id_value_value(it.data);
    }
    return std::nullopt;
}

// Sending is kept apart from waiting in processOf(), so that a caller can ask about two windows in
// one round trip. Any resource id, here the window's, stands for the client that made it.
xcb_res_query_client_ids_cookie_t askProcessOf(xcb_connection_t* c, xcb_window_t window)
{
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return xcb_res_query_client_ids(c, 1, &spec);
}

// The windows of one connection share the high bits of their ids.
bool sameConnection(xcb_connection_t* c, xcb_window_t a, xcb_window_t b)
{
    // The mask covers the bits a client chooses itself. With mask 0x1fffff, 0x3a00007 and
    // 0x3a00120 share a connection and 0x3c00007 belongs to another.
    const uint32_t mask = xcb_get_setup(c)->resource_id_mask;
    return (a & ~mask) == (b & ~mask);
}

} // namespace

std::optional<xcb_window_t> focusedProgramWindow(const XcbConnection& x)
{
    xcb_connection_t* c = x.get();
    XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        focus->focus == x.root())
        return std::nullopt;
    // The window manager's own window (its frame, or where it puts the focus
    // while no window has it) is no program's.
    const std::optional<xcb_window_t> manager =
        x.windowProperty(x.root(), x.atom("_NET_SUPPORTING_WM_CHECK"));
    // Connections are compared rather than windows, because the focus may be on a frame and not on
    // the check window itself. When the root has no such property, the focused window counts as a
    // program's.
    if (manager && sameConnection(c, focus->focus, *manager))
        return std::nullopt;
    return focus->focus;
}

WindowMaker makerOf(const XcbConnection& x, xcb_window_t window)
{
    xcb_connection_t* c = x.get();
    if (!c || window == XCB_WINDOW_NONE)
        return {};
    WindowMaker maker;
    maker.connection = window & ~xcb_get_setup(c)->resource_id_mask;
    // This reply belongs to xcb, which caches it per connection, so it must not be put in an
    // XcbReply or freed.
    const xcb_query_extension_reply_t* resources = xcb_get_extension_data(c, &xcb_res_id);
    if (resources && resources->present)
        maker.process = processOf(c, askProcessOf(c, window)).value_or(0);
    return maker;
}

std::optional<xcb_window_t> focusedTopLevel(const XcbConnection& x)
{
    std::optional<xcb_window_t> window = focusedProgramWindow(x);
    // Windows nest a few levels deep at most.
    constexpr int kMostLevels = 16;
    // Climbs from the focused window to the child of the root. With the focus in a text field
    // inside a client window inside a frame, the steps go field, client window, frame, and the
    // frame is returned because its parent is the root. If a window vanishes on the way, or the
    // bound is reached, there is no answer.
    for (int level = 0; window && level < kMostLevels; ++level) {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), *window), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == x.root() || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
    return std::nullopt;
}

bool madeByFocusedProgram(const XcbConnection& x, xcb_window_t window)
{
    const std::optional<xcb_window_t> focus = focusedProgramWindow(x);
    return !focus || madeBySameProgram(x, *focus, window);
}

bool madeBySameProgram(const XcbConnection& x, xcb_window_t a, xcb_window_t b)
{
    xcb_connection_t* c = x.get();
    // Needs no round trip, so it comes before the process lookup.
    if (sameConnection(c, a, b))
        return true;
    const xcb_query_extension_reply_t* resources = xcb_get_extension_data(c, &xcb_res_id);
    if (!resources || !resources->present)
        return true;
    // Both questions are sent before either answer is waited for.
    const xcb_res_query_client_ids_cookie_t first = askProcessOf(c, a);
    const xcb_res_query_client_ids_cookie_t second = askProcessOf(c, b);
    const std::optional<uint32_t> firstProcess = processOf(c, first);
    const std::optional<uint32_t> secondProcess = processOf(c, second);
    return !firstProcess || !secondProcess || *firstProcess == *secondProcess;
}

std::optional<QRect> rootGeometry(xcb_connection_t* connection, xcb_window_t root,
                                  xcb_window_t window)
{
    const xcb_get_geometry_cookie_t size = xcb_get_geometry(connection, window);
    // Translates the window's own corner to the root, because the geometry reply's x and y are
    // relative to the parent, often a frame. A window at 4,24 in a borderless frame at 100,200
    // gives 104,224.
    const xcb_translate_coordinates_cookie_t place =
        xcb_translate_coordinates(connection, window, root, 0, 0);
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, size, nullptr));
    // Both replies are collected before either is tested; one left behind would be kept by xcb.
    const XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection, place, nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

bool focusIsOwn(const XcbConnection& x, const OwnWindows& own)
{
    // With no GUI windows the answer is known without asking the server.
    if (!own.mask)
        return false;
    XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
    return focus && own.owns(focus->focus);
}

} // namespace X11Windows
