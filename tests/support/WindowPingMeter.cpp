/*
 * Measures how long another program's window takes to answer window manager pings, and how much
 * processor time its main thread used meanwhile. start() launches a thread that sends one ping at
 * a time over its own X connection, matches the answer by sequence number and passes both figures
 * to note(). The results are shared with the calling thread under m_mutex, while m_stop ends the
 * loop. stop() joins the thread, so figures read after it are final.
 */
#include "WindowPingMeter.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// A ping goes out this long after the last one was answered.
constexpr int kPauseMs = 10;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    auto* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

} // namespace

WindowPingMeter::WindowPingMeter(qint64 pid) : m_pid(pid) {}

WindowPingMeter::~WindowPingMeter()
{
    stop();
}

bool WindowPingMeter::start(uint32_t window)
{
    // The earlier thread must be gone before the figures are reset, or its last note() could land
    // in the new run.
    stop();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_longestNs = 0;
        m_longestBusyNs = 0;
        m_answered = 0;
    }
    // run() opens its connection on the thread and can't report a failure, so a short-lived one is
    // tried here first.
    xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
    const bool ok = probe && !xcb_connection_has_error(probe);
    xcb_disconnect(probe);
    if (!ok || window == 0)
        return false;
    m_stop = false;
    m_thread = std::thread([this, window] { run(window); });
    return true;
}

void WindowPingMeter::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

double WindowPingMeter::longestMs() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return double(m_longestNs) / 1e6;
}

double WindowPingMeter::longestBusyMs() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return double(m_longestBusyNs) / 1e6;
}

int WindowPingMeter::answered() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_answered;
}

// The two maxima are kept apart and may come from different pings: waits of 30 ms with 5 busy,
// then 20 ms with 15 busy, give 30 and 15.
void WindowPingMeter::note(qint64 waitNs, qint64 busyNs)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_longestNs = std::max(m_longestNs, waitNs);
    m_longestBusyNs = std::max(m_longestBusyNs, busyNs);
}

qint64 WindowPingMeter::guiThreadCpuNs() const
{
    // The main thread's task has the process's own id.
    QFile file(QStringLiteral("/proc/%1/task/%1/stat").arg(m_pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The program's name stands in parentheses and may itself hold spaces or parentheses, so
    // fields are counted from after the last one. Index 0 is then the state, and 11 and 12 are
    // user and system time.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const qint64 ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    // At 100 ticks a second, 7 ticks become 70,000,000 ns; shorter spells of work than a tick may
    // not show.
    return ticks * 1000000000 / sysconf(_SC_CLK_TCK);
}

void WindowPingMeter::run(uint32_t window)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&roots);
    const xcb_window_t root = roots.data->root;
    const xcb_atom_t protocols = internAtom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = internAtom(c, "_NET_WM_PING");
    // The answer is sent to the root window, to whoever follows its
    // structure (Qt) or its children's (other toolkits).
    const uint32_t events[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, events);
    xcb_flush(c);

    QElapsedTimer clock;
    clock.start();
    uint32_t sequence = 0;
    bool waiting = false;
    qint64 sentNs = 0;
    qint64 sentCpuNs = 0;
    // Set one pause in the past, so the first ping goes out at once.
    qint64 answeredNs = -qint64(kPauseMs) * 1000000;
    const int fd = xcb_get_file_descriptor(c);
    while (!m_stop) {
        const qint64 now = clock.nsecsElapsed();
        if (!waiting && now - answeredNs >= qint64(kPauseMs) * 1000000) {
            xcb_client_message_event_t message;
            std::memset(&message, 0, sizeof message);
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = protocols;
            message.data.data32[0] = ping;
            // Qt hands the message back as it came: the number tells its
            // answer from a late answer to an earlier one.
            message.data.data32[1] = ++sequence;
            message.data.data32[2] = window;
            xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&message));
            xcb_flush(c);
            sentNs = clock.nsecsElapsed();
            sentCpuNs = guiThreadCpuNs();
            waiting = true;
        }
        // The timeout also bounds how long a change of m_stop goes unnoticed: about 5 ms while
        // waiting, 10 ms otherwise.
        pollfd readable{fd, POLLIN, 0};
        ::poll(&readable, 1, waiting ? 5 : kPauseMs);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // The top bit marks events sent by a client rather than the server, as these answers
            // are, so it is masked off before the type is compared.
            if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE && answer->format == 32 &&
                answer->type == protocols && answer->data.data32[0] == ping &&
                answer->data.data32[1] == sequence && waiting) {
                const qint64 at = clock.nsecsElapsed();
                const qint64 cpu = guiThreadCpuNs();
                // If either reading of the processor time failed, the wait still counts, with 0 as
                // its busy time.
                note(at - sentNs, cpu >= 0 && sentCpuNs >= 0 ? cpu - sentCpuNs : 0);
                {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_answered;
                }
                waiting = false;
                answeredNs = at;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c))
            break;
    }
    // A program that hangs until the end never answers, so its pending wait is recorded here; it
    // raises the longest wait but not the answered count.
    if (waiting) {
        const qint64 cpu = guiThreadCpuNs();
        note(clock.nsecsElapsed() - sentNs, cpu >= 0 && sentCpuNs >= 0 ? cpu - sentCpuNs : 0);
    }
    xcb_disconnect(c);
}
