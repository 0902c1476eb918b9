// A clipboard owner for the tests, with behaviours real programs show now and
// then: it can stall on a format (never answer), take its time over one,
// send a large format in slow parts, log what it is asked for, and exit in
// the middle of a transfer in parts.
//
//   pasteboard_test_owner [--data TARGET=FILE]... [--text TARGET=VALUE]...
//                         [--stall TARGET|*] [--delay TARGET=MS]...
//                         [--part-delay-ms N] [--parts-after-other-writes]
//                         [--stay-after-clear] [--log FILE] [--exit-mid-transfer]
//                         [--exit-after-ms N] [--clear-after-ms N]
//   pasteboard_test_owner --burst N --interval-ms M [--prefix TEXT]
//
// Prints "ready" once it owns CLIPBOARD. --delay answers a request for that
// target only MS ms after it came (as a program that makes a picture on
// request), serving other requests meanwhile. Formats over 64 KB go in parts
// (INCR); --part-delay-ms waits that long before each part, and
// --parts-after-other-writes sends each part only once another program has
// written into the requestor's property after it was emptied (as a busy
// program does, whose part lands on whatever the requestor reads there by
// then). With --stay-after-clear it keeps running, and answering what it was
// asked before, when another program takes the clipboard. With --burst it
// copies the texts "copy 00", "copy 01", ... (or TEXT00, TEXT01, ...) M ms
// apart, each from a window of its own, as that many programs copying in
// turn would: a window that has lost the clipboard answers nothing more (as
// a program that then exits). It prints "done" after the last copy and
// serves that one until it is ended.

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <poll.h>
#include <set>
#include <string>
#include <vector>

namespace {

xcb_connection_t* c = nullptr;

xcb_atom_t atom(const std::string& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr);
    const xcb_atom_t value = reply ? reply->atom : 0;
    std::free(reply);
    return value;
}

std::string atomName(xcb_atom_t value)
{
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(c, xcb_get_atom_name(c, value), nullptr);
    std::string name;
    if (reply)
        name.assign(xcb_get_atom_name_name(reply), size_t(xcb_get_atom_name_name_length(reply)));
    std::free(reply);
    return name;
}

using Clock = std::chrono::steady_clock;

struct Transfer {
    xcb_window_t requestor;
    xcb_atom_t property;
    xcb_atom_t type;
    std::string data;
    size_t offset;
    // A part is asked for (the property was emptied); it goes at `due`, or
    // after another program's write when parts wait for one.
    bool asked = false;
    bool otherWrote = false;
    Clock::time_point due{};
    // Our own part's write, still to come back as a property change.
    int ownWrites = 0;
};

struct DelayedRequest {
    xcb_selection_request_event_t request;
    Clock::time_point due;
};

int burst(int count, long intervalMs, const std::string& prefix)
{
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    const xcb_atom_t targetsAtom = atom("TARGETS");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    std::map<xcb_window_t, std::string> serving;
    std::printf("ready\n");
    std::fflush(stdout);
    int made = 0;
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (made < count && now >= next) {
            const xcb_window_t window = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
            char number[16];
            std::snprintf(number, sizeof number, "%02d", made);
            serving[window] = prefix + number;
            xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
            xcb_flush(c);
            ++made;
            next += std::chrono::milliseconds(intervalMs);
            if (made == count) {
                std::printf("done\n");
                std::fflush(stdout);
            }
        }
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                return 0;
            const long wait =
                made < count
                    ? std::max<long>(
                          0, long(std::chrono::duration_cast<std::chrono::milliseconds>(next - now)
                                      .count()))
                    : 100;
            pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&descriptor, 1, int(wait));
            continue;
        }
        const int type = event->response_type & ~0x80;
        if (type == XCB_SELECTION_CLEAR) {
            auto* clear = reinterpret_cast<xcb_selection_clear_event_t*>(event);
            serving.erase(clear->owner);
            xcb_destroy_window(c, clear->owner);
            xcb_flush(c);
        } else if (type == XCB_SELECTION_REQUEST) {
            auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = XCB_ATOM_NONE;
            const auto owner = serving.find(request->owner);
            if (owner != serving.end() && request->target == targetsAtom) {
                const xcb_atom_t atoms[] = {targetsAtom, utf8};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                    XCB_ATOM_ATOM, 32, 2, atoms);
                notify.property = request->property;
            } else if (owner != serving.end() && request->target == utf8) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                    utf8, 8, uint32_t(owner->second.size()), owner->second.data());
                notify.property = request->property;
            }
            xcb_send_event(c, 0, request->requestor, 0, reinterpret_cast<const char*>(&notify));
            xcb_flush(c);
        }
        std::free(event);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::string> formats; // target -> data, in name order
    std::vector<std::string> order;
    std::set<std::string> stalled;
    std::map<std::string, long> delays;
    std::string logPath;
    bool exitMidTransfer = false;
    bool stayAfterClear = false;
    bool partsAfterOtherWrites = false;
    long partDelayMs = 0;
    long exitAfterMs = -1;
    long clearAfterMs = -1;
    int burstCount = 0;
    long burstIntervalMs = 10;
    std::string burstPrefix = "copy ";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--data" || arg == "--text") {
            ++i;
            const size_t equals = value.find('=');
            const std::string target = value.substr(0, equals);
            std::string data = value.substr(equals + 1);
            if (arg == "--data") {
                std::ifstream file(data, std::ios::binary);
                data.assign(std::istreambuf_iterator<char>(file), {});
            }
            formats[target] = data;
            order.push_back(target);
        } else if (arg == "--stall") {
            stalled.insert(value);
            ++i;
        } else if (arg == "--delay") {
            const size_t equals = value.find('=');
            delays[value.substr(0, equals)] = std::atol(value.substr(equals + 1).c_str());
            ++i;
        } else if (arg == "--part-delay-ms") {
            partDelayMs = std::atol(value.c_str());
            ++i;
        } else if (arg == "--parts-after-other-writes") {
            partsAfterOtherWrites = true;
        } else if (arg == "--stay-after-clear") {
            stayAfterClear = true;
        } else if (arg == "--log") {
            logPath = value;
            ++i;
        } else if (arg == "--exit-mid-transfer") {
            exitMidTransfer = true;
        } else if (arg == "--exit-after-ms") {
            exitAfterMs = std::atol(value.c_str());
            ++i;
        } else if (arg == "--clear-after-ms") {
            clearAfterMs = std::atol(value.c_str());
            ++i;
        } else if (arg == "--burst") {
            burstCount = std::atoi(value.c_str());
            ++i;
        } else if (arg == "--interval-ms") {
            burstIntervalMs = std::atol(value.c_str());
            ++i;
        } else if (arg == "--prefix") {
            burstPrefix = value;
            ++i;
        }
    }

    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    if (burstCount > 0)
        return burst(burstCount, burstIntervalMs, burstPrefix);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    const xcb_atom_t targetsAtom = atom("TARGETS");
    const xcb_atom_t incr = atom("INCR");
    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    if (!owner || owner->owner != window)
        return 3;
    std::free(owner);
    std::printf("ready\n");
    std::fflush(stdout);

    const size_t chunk = 64 * 1024;
    std::vector<Transfer> transfers;
    std::vector<DelayedRequest> delayed;
    const auto start = Clock::now();

    // Answers a request now (a requestor that has gone away makes the
    // writes fail; the errors are passed over).
    auto answer = [&](const xcb_selection_request_event_t* request) {
        const std::string target = atomName(request->target);
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = XCB_ATOM_NONE;
        if (request->target == targetsAtom) {
            std::vector<xcb_atom_t> atoms{targetsAtom};
            for (const std::string& name : order)
                atoms.push_back(atom(name));
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.data());
            notify.property = request->property;
        } else if (formats.count(target)) {
            const std::string& data = formats[target];
            if (data.size() > chunk) {
                const uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
                xcb_change_window_attributes(c, request->requestor, XCB_CW_EVENT_MASK, events);
                const uint32_t size = uint32_t(data.size());
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                    incr, 32, 1, &size);
                Transfer transfer{request->requestor, request->property, request->target, data, 0};
                transfer.ownWrites = 1;
                transfers.push_back(transfer);
            } else {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property,
                                    request->target, 8, uint32_t(data.size()), data.data());
            }
            notify.property = request->property;
        }
        xcb_send_event(c, 0, request->requestor, 0, reinterpret_cast<const char*>(&notify));
        xcb_flush(c);
    };
    // Sends the next part of a transfer; false once its last (empty) part
    // is gone.
    auto sendPart = [&](Transfer& transfer) {
        const size_t length = std::min(chunk, transfer.data.size() - transfer.offset);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property,
                            transfer.type, 8, uint32_t(length),
                            transfer.data.data() + transfer.offset);
        xcb_flush(c);
        transfer.offset += length;
        transfer.asked = false;
        transfer.otherWrote = false;
        ++transfer.ownWrites;
        return length > 0;
    };

    for (;;) {
        const auto now = Clock::now();
        if (exitAfterMs >= 0 && now - start > std::chrono::milliseconds(exitAfterMs))
            return 0;
        if (clearAfterMs >= 0 && now - start > std::chrono::milliseconds(clearAfterMs)) {
            // A deliberate clear: the clipboard is left without an owner.
            xcb_set_selection_owner(c, XCB_WINDOW_NONE, clipboard, XCB_CURRENT_TIME);
            xcb_flush(c);
            clearAfterMs = -1;
            std::printf("cleared\n");
            std::fflush(stdout);
        }
        for (size_t i = 0; i < delayed.size();) {
            if (delayed[i].due > now) {
                ++i;
                continue;
            }
            const xcb_selection_request_event_t request = delayed[i].request;
            delayed.erase(delayed.begin() + long(i));
            answer(&request);
        }
        for (size_t i = 0; i < transfers.size();) {
            Transfer& transfer = transfers[i];
            const bool ready = transfer.asked && now >= transfer.due &&
                               (!partsAfterOtherWrites || transfer.otherWrote);
            if (ready && !sendPart(transfer)) {
                transfers.erase(transfers.begin() + long(i));
                continue;
            }
            ++i;
        }

        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                return 0;
            pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&descriptor, 1, delayed.empty() && transfers.empty() ? 20 : 5);
            continue;
        }
        const int type = event->response_type & ~0x80;
        if (type == XCB_SELECTION_CLEAR) {
            if (!stayAfterClear)
                return 0;
        } else if (type == XCB_SELECTION_REQUEST) {
            auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            const std::string target = atomName(request->target);
            if (!logPath.empty()) {
                std::ofstream log(logPath, std::ios::app);
                log << target << "\n";
            }
            if (stalled.count("*") || stalled.count(target)) {
                std::free(event);
                continue; // never answers
            }
            const auto delay = delays.find(target);
            if (delay != delays.end())
                delayed.push_back(
                    {*request, Clock::now() + std::chrono::milliseconds(delay->second)});
            else
                answer(request);
        } else if (type == XCB_PROPERTY_NOTIFY) {
            auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            for (Transfer& transfer : transfers) {
                if (notify->window != transfer.requestor || notify->atom != transfer.property)
                    continue;
                if (notify->state == XCB_PROPERTY_DELETE) {
                    if (exitMidTransfer && transfer.offset > 0)
                        return 0; // vanishes with the transfer half done
                    transfer.asked = true;
                    transfer.otherWrote = false;
                    transfer.due = Clock::now() + std::chrono::milliseconds(partDelayMs);
                } else if (transfer.ownWrites > 0) {
                    --transfer.ownWrites;
                } else {
                    transfer.otherWrote = true;
                }
                break;
            }
        }
        std::free(event);
    }
}
