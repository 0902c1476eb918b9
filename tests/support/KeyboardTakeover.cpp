/*
 * Connects to the X server as a client, counts raw key presses and, once enough have come, grabs
 * the keyboard for a set time. The constructor selects the events on the calling thread and only
 * then starts the worker, which uses the connection alone until it is joined. The worker reports
 * through held and done under the mutex, where waitUntilDone reads them, while the atomic stop
 * ends its loops early. The destructor joins before it disconnects, so the connection outlives the
 * worker's last request.
 */
#include "KeyboardTakeover.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How long it waits for the presses, and asks for the keyboard at most.
constexpr auto kWatchTime = std::chrono::seconds(30);
constexpr auto kAskTime = std::chrono::seconds(1);

// Each try is a full round trip to the server. No reply and any status but success, such as
// another client's grab, both count as not grabbed, and run() simply asks again.
bool grabKeyboard(xcb_connection_t* c, xcb_window_t root)
{
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        c,
        xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return grabbed;
}

} // namespace

struct KeyboardTakeover::Impl {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    uint8_t inputOpcode = 0;
    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    bool held = false;
    std::atomic<bool> stop{false};

    // Raw key presses reach every client that asks for them on the root
    // window, whoever grabs the keyboard.
    bool watchPresses()
    {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c))
            return false;
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
        if (!input || !input->present)
            return false;
        inputOpcode = input->major_opcode;
        std::free(
            xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
        // The request is a header followed directly by its mask words; the 1 in the header says
        // that one 32-bit word follows.
        struct {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } mask = {{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS};
        xcb_generic_error_t* error =
            xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 1, &mask.head));
        std::free(error);
        return !error;
    }

    bool waitForPresses(int presses)
    {
        const Clock::time_point end = Clock::now() + kWatchTime;
        int seen = 0;
        while (seen < presses && !stop && Clock::now() < end) {
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&fd, 1, 50);
            // One read from the socket can bring several events into xcb's own queue, where poll()
            // no longer sees them, so the queue is emptied each round.
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                const auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
                // The top bit only marks events sent by another client. Event numbers repeat
                // between extensions, so the opcode has to match too.
                if ((event->response_type & 0x7f) == XCB_GE_GENERIC &&
                    generic->extension == inputOpcode &&
                    generic->event_type == XCB_INPUT_RAW_KEY_PRESS)
                    ++seen;
                std::free(event);
            }
        }
        return seen >= presses;
    }

    void run(int presses, int holdMs)
    {
        bool grabbed = false;
        if (waitForPresses(presses)) {
            const Clock::time_point end = Clock::now() + kAskTime;
            while (!grabbed && !stop && Clock::now() < end)
                grabbed = grabKeyboard(c, root);
        }
        if (grabbed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
            // The ungrab has no reply and may still be buffered. This round trip sends it and
            // waits until the server is past it, so done is not set while the keyboard is still
            // held.
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
        std::lock_guard<std::mutex> guard(lock);
        held = grabbed;
        done = true;
        changed.notify_all();
    }
};

KeyboardTakeover::KeyboardTakeover(int presses, int holdMs) : d(std::make_unique<Impl>())
{
    // Watching before the constructor returns: no press after it is missed.
    if (!d->watchPresses()) {
        // No thread exists yet, so no lock is needed; held stays false and waitUntilDone() returns
        // false at once.
        d->done = true;
        return;
    }
    d->thread = std::thread([this, presses, holdMs] { d->run(presses, holdMs); });
}

KeyboardTakeover::~KeyboardTakeover()
{
    d->stop = true;
    if (d->thread.joinable())
        d->thread.join();
    if (d->c)
        xcb_disconnect(d->c);
}

bool KeyboardTakeover::waitUntilDone(int timeoutMs)
{
    std::unique_lock<std::mutex> guard(d->lock);
    d->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return d->done; });
    return d->done && d->held;
}
