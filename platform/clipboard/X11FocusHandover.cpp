/*
 * Learns how far the program with the keyboard has come in its events by sending it a _NET_WM_PING
 * and matching the answer. Two pings can be out at once, one after a takeover of the selection and
 * one after a paste. judge() picks the window that ping() then uses, so it has to run first;
 * pingAfterPaste() finds its own. Events go through pong(), which turns an answer into a result,
 * while requestFrom() notes requests that arrive before the paste's answer.
 */
#include "platform/clipboard/X11FocusHandover.h"

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <cstring>
#include <utility>

namespace {

// A ping not answered in this long is forgotten; a paste waits far less.
constexpr int kPingLifeMs = 20000;
// How far up from the focused window its top-level is looked for.
constexpr int kMostParents = 8;

bool listsPing(const XcbConnection& x, xcb_window_t window, xcb_atom_t ping)
{
    const QByteArray protocols = x.property(window, x.atom("WM_PROTOCOLS"), XCB_ATOM_ATOM);
    // The property is a packed list of 4-byte atoms: 12 bytes are read at 0, 4 and 8. A remainder
    // shorter than 4 bytes is skipped, and an empty value gives false.
    for (qsizetype at = 0; at + 4 <= protocols.size(); at += 4) {
        xcb_atom_t protocol = XCB_ATOM_NONE;
        std::memcpy(&protocol, protocols.constData() + at, 4);
        if (protocol == ping)
            return true;
    }
    return false;
}

// The window that answers pings for the focused one: that window, or the
// top-level it belongs to (a toolkit may focus a window of its own inside).
std::optional<xcb_window_t> pingedWindowFor(const XcbConnection& x, xcb_window_t focus)
{
    xcb_connection_t* c = x.get();
    const xcb_atom_t ping = x.atom("_NET_WM_PING");
    const xcb_atom_t state = x.atom("WM_STATE");
    xcb_window_t window = focus;
    for (int i = 0; i < kMostParents && window != XCB_WINDOW_NONE && window != x.root(); ++i) {
        if (listsPing(x, window, ping))
            return window;
        // A program's top-level ends the search: what is above is the
        // window manager's.
        if (!x.property(window, state).isEmpty())
            return std::nullopt;
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        // No reply means the request failed, for instance because the window was destroyed during
        // the walk.
        if (!tree)
            return std::nullopt;
        window = tree->parent;
    }
    return std::nullopt;
}

} // namespace

X11FocusHandover::X11FocusHandover(const XcbConnection& x) : m_x(x) {}

X11FocusHandover::Takeover X11FocusHandover::judge(xcb_window_t previous)
{
    // Cleared first, so that after any result but Pinged a following ping() sends nothing.
    m_toPing = XCB_WINDOW_NONE;
    if (previous == XCB_WINDOW_NONE)
        return Takeover::Other;
    const std::optional<xcb_window_t> focus = X11Windows::focusedProgramWindow(m_x);
    if (!focus || !X11Windows::madeByFocusedProgram(m_x, previous))
        return Takeover::Other;
    const std::optional<xcb_window_t> pinged = pingedWindowFor(m_x, *focus);
    if (!pinged)
        return Takeover::Unpingable;
    m_toPing = *pinged;
    return Takeover::Pinged;
}

void X11FocusHandover::ping(qint64 changeCount, xcb_timestamp_t time)
{
    if (m_toPing == XCB_WINDOW_NONE)
        return;
    // An earlier ping's answer is of no use any more.
    stopWaiting(m_letGo);
    // Taking the window out makes each judgement good for one ping: a second ping() without a new
    // judge() returns early.
    send(m_letGo, std::exchange(m_toPing, XCB_WINDOW_NONE), changeCount, time);
}

// False means that no ping went out, so no answer will come for this paste. The wait for an
// earlier paste is dropped in either case.
bool X11FocusHandover::pingAfterPaste(qint64 changeCount, xcb_timestamp_t time)
{
    stopWaiting(m_pasted);
    const std::optional<xcb_window_t> focus = X11Windows::focusedProgramWindow(m_x);
    if (!focus)
        return false;
    const std::optional<xcb_window_t> pinged = pingedWindowFor(m_x, *focus);
    if (!pinged)
        return false;
    // Each answer is told apart by its window and time.
    if (*pinged == m_letGo.window && time == m_letGo.time)
        ++time;
    send(m_pasted, *pinged, changeCount, time);
    return true;
}

// Compares programs, not windows, since the requestor need not be the window that was pinged. One
// request is enough, so later ones skip the lookup.
void X11FocusHandover::requestFrom(xcb_window_t requestor)
{
    if (m_pasted.window == XCB_WINDOW_NONE || m_pasted.requested)
        return;
    if (X11Windows::madeBySameProgram(m_x, m_pasted.window, requestor))
        m_pasted.requested = true;
}

void X11FocusHandover::send(Ping& ping, xcb_window_t window, qint64 changeCount,
                            xcb_timestamp_t time)
{
    // Before the ping goes out, or a quick answer could reach the root window unseen.
    followRoot();
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = m_x.atom("WM_PROTOCOLS");
    message.data.data32[0] = m_x.atom("_NET_WM_PING");
    // The answer carries these fields back unchanged; answers() recognises a ping by this time and
    // window.
    message.data.data32[1] = time;
    message.data.data32[2] = window;
    xcb_send_event(m_x.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // xcb buffers requests; unflushed, the ping could stay here while its deadline runs.
    xcb_flush(m_x.get());
    ping.window = window;
    ping.time = time;
    ping.changeCount = changeCount;
    ping.requested = false;
    ping.deadline = QDeadlineTimer(kPingLifeMs);
}

bool X11FocusHandover::answers(const Ping& ping, const xcb_client_message_event_t* message) const
{
    return ping.window != XCB_WINDOW_NONE && message->data.data32[1] == ping.time &&
           message->data.data32[2] == ping.window;
}

std::optional<X11FocusHandover::Answer> X11FocusHandover::pong(const xcb_generic_event_t* event)
{
    // The top bit marks an event made with SendEvent, as an answer is, so it is masked off before
    // comparing.
    if (!waiting() || (event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
        return std::nullopt;
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (message->window != m_x.root() || message->format != 32 ||
        message->type != m_x.atom("WM_PROTOCOLS") ||
        message->data.data32[0] != m_x.atom("_NET_WM_PING"))
        return std::nullopt;
    // Tested first, so a paste ping with equal window and time would be taken for this one; hence
    // pingAfterPaste() turns 5000 into 5001.
    if (answers(m_letGo, message)) {
        const qint64 count = m_letGo.changeCount;
        stopWaiting(m_letGo);
        return Answer{Answer::Kind::LetGo, count};
    }
    if (answers(m_pasted, message)) {
        const qint64 count = m_pasted.changeCount;
        // Copied before stopWaiting() resets it. If a request came, the wait ends without a
        // result.
        const bool requested = m_pasted.requested;
        stopWaiting(m_pasted);
        if (!requested)
            return Answer{Answer::Kind::PasteNotFetched, count};
    }
    return std::nullopt;
}

bool X11FocusHandover::waiting() const
{
    return m_letGo.window != XCB_WINDOW_NONE || m_pasted.window != XCB_WINDOW_NONE;
}

void X11FocusHandover::expire()
{
    for (Ping* ping : {&m_letGo, &m_pasted})
        if (ping->window != XCB_WINDOW_NONE && ping->deadline.hasExpired())
            stopWaiting(*ping);
}

void X11FocusHandover::followRoot()
{
    if (m_followsRoot)
        return;
    // The answer goes to the root window, for those who follow the changes
    // of its children.
    const uint32_t events[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    // This replaces the whole mask this connection has on the root window; other clients' masks
    // are unaffected.
    xcb_change_window_attributes(m_x.get(), m_x.root(), XCB_CW_EVENT_MASK, events);
    m_followsRoot = true;
}

void X11FocusHandover::stopWaiting(Ping& ping)
{
    if (ping.window == XCB_WINDOW_NONE)
        return;
    // Cleared before waiting() is asked, or this ping would count itself and the root window would
    // stay followed. The other ping, if still out, keeps it followed.
    ping.window = XCB_WINDOW_NONE;
    ping.requested = false;
    if (waiting() || !m_followsRoot)
        return;
    m_followsRoot = false;
    const uint32_t events[] = {XCB_EVENT_MASK_NO_EVENT};
    xcb_change_window_attributes(m_x.get(), m_x.root(), XCB_CW_EVENT_MASK, events);
}
