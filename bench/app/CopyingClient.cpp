/*
 * Keeps an X selection on a thread of its own while callers hand it texts and wait for the
 * outcome. A copy is left in pending and the thread woken through wakeFd; the thread changes a
 * property of its window, takes the time from the event this causes, claims the clipboard with
 * that time and reports back through finishCopy(). Requests from other programs are answered in
 * the same loop, from the text last claimed successfully. The mutex guards what both sides touch;
 * the rest belongs to the thread once it has started.
 */
#include "CopyingClient.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Waits for the server's reply, so each name costs a round trip. The 0 has the server create an
// atom that doesn't exist yet; a failed request gives XCB_ATOM_NONE.
xcb_atom_t intern(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

} // namespace

struct CopyingClient::Impl {
    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0;
    xcb_atom_t clipboard = 0, targets = 0, timestamp = 0, utf8 = 0, plainUtf8 = 0, text = 0,
               stamp = 0;
    // An eventfd, so that poll() can wait for a caller and for the X server at once.
    int wakeFd = -1;

    // Between the caller and the client's thread.
    std::mutex lock;
    std::condition_variable done;
    // Holds a value until finishCopy() clears it, which is the sign copy() waits for.
    std::optional<QByteArray> pending; // a copy asked for
    bool copied = false;               // its answer
    bool finished = false;
    // Atomic because textsServed() reads it from other threads without the lock.
    std::atomic<int> served{0};

    // The client's thread only.
    QByteArray current;
    QByteArray next; // until the selection is taken with it
    xcb_timestamp_t ownedSince = 0;
    // Keeps one property change under way at a time; without it each turn of the loop would ask
    // for another time for the same copy.
    bool awaitingStamp = false;
    std::thread thread;

    void run();
    void handle(xcb_generic_event_t* event);
    void takeSelection(xcb_timestamp_t time);
    void answer(const xcb_selection_request_event_t* request);
    // The answer is set and pending cleared under one lock, so a caller that sees pending empty
    // also sees the answer that belongs to it.
    void finishCopy(bool ok)
    {
        std::lock_guard guard(lock);
        copied = ok;
        pending.reset();
        done.notify_all();
    }
};

// Without a connection it returns before the thread is started, which is what isValid() tests. The
// atoms and wakeFd are set before the thread exists, so it can read them without the lock.
CopyingClient::CopyingClient() : d(std::make_unique<Impl>())
{
    d->c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(d->c))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(d->c)).data;
    d->window = xcb_generate_id(d->c);
    // Asks for the window's property events; without them the time for a copy would not arrive.
    // The window is never mapped and serves as owner and as holder of that property.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(d->c, XCB_COPY_FROM_PARENT, d->window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    d->clipboard = intern(d->c, "CLIPBOARD");
    d->targets = intern(d->c, "TARGETS");
    d->timestamp = intern(d->c, "TIMESTAMP");
    d->utf8 = intern(d->c, "UTF8_STRING");
    d->plainUtf8 = intern(d->c, "text/plain;charset=utf-8");
    d->text = intern(d->c, "TEXT");
    d->stamp = intern(d->c, "_COPYING_CLIENT_TIME");
    xcb_flush(d->c);
    // Non-blocking, because run() reads it after every poll(), also when an X event or the timeout
    // ended the wait.
    d->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    d->thread = std::thread([impl = d.get()] { impl->run(); });
}

// The flag is set before the wake-up, so the thread finds it when it comes round. The descriptor
// and the connection are closed after the join, since the thread uses both until it returns.
CopyingClient::~CopyingClient()
{
    if (d->thread.joinable()) {
        {
            std::lock_guard guard(d->lock);
            d->finished = true;
        }
        const uint64_t one = 1;
        (void)::write(d->wakeFd, &one, sizeof one);
        d->thread.join();
    }
    if (d->wakeFd >= 0)
        ::close(d->wakeFd);
    xcb_disconnect(d->c);
}

bool CopyingClient::isValid() const
{
    return d->thread.joinable();
}

int CopyingClient::textsServed() const
{
    return d->served.load();
}

bool CopyingClient::copy(const QByteArray& text)
{
    if (!isValid())
        return false;
    std::unique_lock guard(d->lock);
    d->pending = text;
    d->copied = false;
    const uint64_t one = 1;
    (void)::write(d->wakeFd, &one, sizeof one);
    // Waiting releases the lock, which lets the thread pick up the text and later answer. The
    // condition is tested again on each wake-up, so a spurious one doesn't end the wait.
    const bool answered = d->done.wait_for(guard, std::chrono::seconds(1),
                                           [this] { return !d->pending.has_value(); });
    return answered && d->copied;
}

void CopyingClient::Impl::run()
{
    for (;;) {
        // Emptied before the poll: while takeSelection() waits for a reply, xcb may read events
        // into its own queue, where the descriptor no longer shows them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            handle(event);
            std::free(event);
        }
        xcb_flush(c);
        if (xcb_connection_has_error(c)) {
            // Releases a caller already waiting, which would otherwise sit out its full second.
            finishCopy(false);
            return;
        }
        {
            std::lock_guard guard(lock);
            if (finished)
                return;
            if (pending && !awaitingStamp) {
                // The copy's time: the server's, from a change of a
                // property of our own window (as toolkits get it).
                next = *pending;
                awaitingStamp = true;
                // Appending zero bytes leaves the property's content as it is, yet the server
                // still sends a PropertyNotify with its current time.
                xcb_change_property(c, XCB_PROP_MODE_APPEND, window, stamp, XCB_ATOM_STRING, 8, 0,
                                    nullptr);
                xcb_flush(c);
            }
        }
        std::array<pollfd, 2> fds{{{xcb_get_file_descriptor(c), POLLIN, 0}, {wakeFd, POLLIN, 0}}};
        ::poll(fds.data(), fds.size(), 1000);
        // Reading sets the eventfd back to zero, however many wake-ups have gathered; left unread,
        // it would end every later poll() at once.
        uint64_t wakes = 0;
        (void)::read(wakeFd, &wakes, sizeof wakes);
    }
}

void CopyingClient::Impl::handle(xcb_generic_event_t* event)
{
    // The top bit marks events sent by another client and is masked off so that both kinds reach
    // the same case.
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (notify->window == window && notify->atom == stamp && awaitingStamp) {
            awaitingStamp = false;
            takeSelection(notify->time);
        }
        break;
    }
    case XCB_SELECTION_REQUEST:
        answer(reinterpret_cast<xcb_selection_request_event_t*>(event));
        break;
    default:
        break; // losing the selection needs nothing: the next copy takes it
    }
}

// Setting the owner has no reply, and the server ignores a time older than the last change of
// owner, so the owner is asked for afterwards. If the claim failed, current and ownedSince stay
// those of the copy before.
void CopyingClient::Impl::takeSelection(xcb_timestamp_t time)
{
    xcb_set_selection_owner(c, window, clipboard, time);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const bool ok = owner && owner->owner == window;
    std::free(owner);
    if (ok) {
        ownedSince = time;
        current = next;
    }
    finishCopy(ok);
}

void CopyingClient::Impl::answer(const xcb_selection_request_event_t* request)
{
    // Older clients may leave the property out; the target's name then serves as the property, as
    // the X conventions have it.
    const xcb_atom_t property =
        request->property != XCB_ATOM_NONE ? request->property : request->target;
    // With ownedSince at 5000, a request of time 4990 is refused and one of 5000 answered.
    // XCB_CURRENT_TIME carries no time to compare and is accepted.
    bool ok = request->selection == clipboard && request->owner == window &&
              (request->time == XCB_CURRENT_TIME || request->time >= ownedSince);
    if (ok) {
        if (request->target == targets) {
            const xcb_atom_t offered[] = {targets,   timestamp,       utf8,
                                          plainUtf8, XCB_ATOM_STRING, text};
            // In format 32 the length counts items, here the six atoms; the text further down uses
            // format 8, where it counts bytes.
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                XCB_ATOM_ATOM, 32, std::size(offered), offered);
        } else if (request->target == timestamp) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                XCB_ATOM_INTEGER, 32, 1, &ownedSince);
        } else if (request->target == utf8 || request->target == plainUtf8 ||
                   request->target == XCB_ATOM_STRING || request->target == text) {
            // The texts are ASCII: the same bytes for every text target.
            const xcb_atom_t type = request->target == text ? utf8 : request->target;
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property, type, 8,
                                uint32_t(current.size()), current.constData());
            ++served;
        } else {
            ok = false;
        }
    }
    xcb_selection_notify_event_t reply{};
    reply.response_type = XCB_SELECTION_NOTIFY;
    reply.time = request->time;
    reply.requestor = request->requestor;
    reply.selection = request->selection;
    reply.target = request->target;
    // The data is already in the property when this notice goes out, as the requestor reads it on
    // receiving the notice. XCB_ATOM_NONE tells it that the request was refused.
    reply.property = ok ? property : XCB_ATOM_NONE;
    xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&reply));
    xcb_flush(c);
}
